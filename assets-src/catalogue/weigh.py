#!/usr/bin/env python3
"""Rewrites the alphabet line of each word list in assets/common/subjects/ from its
words: every letter of the language's alphabet (ALPHABETS below) with the number of
times it occurs in the words, so the grid's filler letters are drawn as often as the
language's words use them. Also says which words would not fit a 13 x 13 grid, which
letters fall outside the alphabet and which categories have fewer than 40 words.

  assets-src/catalogue/weigh.py        rewrite the alphabet lines and report
"""
import collections
import os
import re
import sys
import unicodedata

LATIN = [chr(c) for c in range(ord('A'), ord('Z') + 1)]
ALPHABETS = {
    'de': LATIN + list('ÄÖÜß'),
    'fr': LATIN + list('ÀÂÆÇÈÉÊËÎÏÔŒÙÛÜŸ'),
    'es': LATIN + list('ÁÉÍÑÓÚÜ'),
    'it': LATIN + list('ÀÈÉÌÍÒÓÙ'),
    'ru': [chr(c) for c in range(0x0410, 0x0430)] + ['Ё'],
}
SEPARATORS = " -'\u2019"
LONGEST = 13
FEWEST = 40

here = os.path.dirname(os.path.abspath(__file__))
folder = os.path.join(here, '..', '..', 'assets', 'common', 'subjects')
problems = 0
for name in sorted(os.listdir(folder)):
    if not name.endswith('.txt'):
        continue
    path = os.path.join(folder, name)
    lines = open(path, encoding='utf-8').read().split('\n')
    code = None
    counts = collections.Counter()
    for line in lines:
        m = re.match(r'language:\s*(\S+)', line)
        if m:
            code = m.group(1)
        m = re.match(r'(\d+) ([^:]+):(.*)', line)
        if not m:
            continue
        words = [w.strip() for w in m.group(3).split(',') if w.strip()]
        if len(words) < FEWEST:
            print('%s: %s has %d words' % (name, m.group(2), len(words)))
            problems += 1
        seen = set()
        for word in words:
            form = ''.join(c for c in unicodedata.normalize('NFC', word) if c not in SEPARATORS)
            if len(form) > LONGEST:
                print('%s: %s: %s has %d letters' % (name, m.group(2), word, len(form)))
                problems += 1
            if form in seen:
                print('%s: %s: %s twice' % (name, m.group(2), word))
                problems += 1
            seen.add(form)
            counts.update(form)
    alphabet = ALPHABETS[code]
    outside = set(counts) - set(alphabet)
    if outside:
        print('%s: letters outside the alphabet: %s' % (name, ' '.join(sorted(outside))))
        problems += 1
    weights = ' '.join('%s %d' % (letter, counts[letter]) for letter in alphabet)
    lines = [('alphabet: ' + weights) if l.startswith('alphabet:') else l for l in lines]
    open(path, 'w', encoding='utf-8').write('\n'.join(lines))
sys.exit(1 if problems else 0)
