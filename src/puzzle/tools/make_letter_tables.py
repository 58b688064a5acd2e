#!/usr/bin/env python3
"""Writes LetterTables.h beside this folder: the Unicode facts the grid letters need for
the scripts the game draws (Latin, Greek, Cyrillic and the combining marks they use),
taken from Python's unicodedata so the tables follow one Unicode version:

  kLetterRanges     code points that are letters (categories L*) of those scripts
  kMarkClasses      combining marks with their canonical combining class (0 for marks
                    of class 0, such as the enclosing ones)
  kDecompositions   canonical decompositions, one or two code points each
  kCompositions     the pairs that canonical composition joins (exclusions left out)

Run it again after a Unicode upgrade: src/puzzle/tools/make_letter_tables.py
"""
import os
import unicodedata as ud

BLOCKS = [
    (0x0041, 0x024F),  # Basic Latin letters, Latin-1, Latin Extended-A and -B
    (0x0250, 0x02AF),  # IPA extensions
    (0x0300, 0x036F),  # combining diacritical marks
    (0x0370, 0x03FF),  # Greek and Coptic
    (0x0400, 0x052F),  # Cyrillic and its supplement
    (0x1AB0, 0x1AFF),  # combining diacritical marks extended
    (0x1C80, 0x1C8F),  # Cyrillic Extended-C
    (0x1DC0, 0x1DFF),  # combining diacritical marks supplement
    (0x1E00, 0x1EFF),  # Latin Extended Additional
    (0x1F00, 0x1FFF),  # Greek Extended
    (0x20D0, 0x20FF),  # combining marks for symbols
    (0x2C60, 0x2C7F),  # Latin Extended-C
    (0x2DE0, 0x2DFF),  # Cyrillic Extended-A (marks)
    (0xA640, 0xA69F),  # Cyrillic Extended-B
    (0xA720, 0xA7FF),  # Latin Extended-D
    (0xAB30, 0xAB6F),  # Latin Extended-E
    (0xFB00, 0xFB06),  # Latin ligatures
    (0xFE20, 0xFE2F),  # combining half marks
]


def points():
    for lo, hi in BLOCKS:
        yield from range(lo, hi + 1)


def ranges(codes):
    out = []
    for c in sorted(codes):
        if out and out[-1][1] + 1 == c:
            out[-1][1] = c
        else:
            out.append([c, c])
    return out


letters = [c for c in points() if ud.category(chr(c)).startswith('L')]
marks = [c for c in points() if ud.category(chr(c)) in ('Mn', 'Me', 'Mc')]
decomp = []
compose = []
for c in points():
    d = ud.decomposition(chr(c))
    if not d or d.startswith('<'):
        continue
    parts = [int(p, 16) for p in d.split()]
    decomp.append((c, parts[0], parts[1] if len(parts) > 1 else 0))
    if len(parts) == 2 and ud.normalize('NFC', chr(parts[0]) + chr(parts[1])) == chr(c):
        compose.append((parts[0], parts[1], c))
compose.sort()

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, '..', 'LetterTables.h'), 'w') as f:
    f.write('// Written by tools/make_letter_tables.py from Unicode %s; do not edit.\n' %
            ud.unidata_version)
    f.write('// The Unicode facts behind Letters.cpp, sorted for binary search.\n')
    f.write('#pragma once\n\n')
    f.write('// clang-format off\n')
    f.write('namespace letters {\nnamespace tables {\n\n')
    f.write('struct CodeRange { char32_t first, last; };\n')
    f.write('struct MarkClass { char32_t codePoint; unsigned char combiningClass; };\n')
    f.write('// second 0: a single code point\n')
    f.write('struct Decomposition { char32_t composite, first, second; };\n')
    f.write('struct Composition { char32_t first, second, composite; };\n\n')
    f.write('inline constexpr CodeRange kLetterRanges[] = {\n')
    for lo, hi in ranges(letters):
        f.write('    {0x%04X, 0x%04X},\n' % (lo, hi))
    f.write('};\n')
    f.write('inline constexpr MarkClass kMarkClasses[] = {\n')
    for c in marks:
        f.write('    {0x%04X, %d},\n' % (c, ud.combining(chr(c))))
    f.write('};\n')
    f.write('inline constexpr Decomposition kDecompositions[] = {\n')
    for c, a, b in decomp:
        f.write('    {0x%04X, 0x%04X, 0x%04X},\n' % (c, a, b))
    f.write('};\n')
    f.write('inline constexpr Composition kCompositions[] = {\n')
    for a, b, c in compose:
        f.write('    {0x%04X, 0x%04X, 0x%04X},\n' % (a, b, c))
    f.write('};\n')
    f.write('\n}  // namespace tables\n}  // namespace letters\n')
    f.write('// clang-format on\n')
