// The word lists of one language in their compact text form, one category a line:
//
//   # a comment
//   language: de Deutsch
//   alphabet: A 471 B 163 ... Ä 33 ß 10
//   1 Tiere: BÄR, LÖWE, ...
//
// The language line gives its code and its own name; the alphabet line the filler
// letters, each with how often it is drawn; each category line its id (the same subject
// in every language), its name and its words, separated by commas. No engine.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "puzzle/GameConfigs.h"

struct LanguageCatalogue {
    std::string code;  // "de"
    std::string name;  // "Deutsch"
    // The filler letters and their weights; empty for the capitals A-Z drawn evenly.
    std::vector<std::string> alphabet;
    std::vector<double> weights;
    std::map<int32_t, Subject> subjects;
};

// Reads one language's word lists. False when the text is not UTF-8 or names no
// language; otherwise every line that can be read is kept, and each one that cannot (a
// malformed line, an id outside 0-kMaxSubjectId, an alphabet entry that is not one
// letter and a weight, a word the grids cannot hold, a word listed twice) is noted in
// problems, when given, and left out.
bool parseCatalogueText(const std::string& text, LanguageCatalogue& out,
                        std::vector<std::string>* problems = nullptr);

// The words of `words` a puzzle can deal, in their order: each one splitLetters accepts
// and whose grid form is not already there. Each one left out is noted in skipped as
// `category: "word" (reason)`.
std::vector<std::string> playableWords(const std::string& category,
                                       const std::vector<std::string>& words,
                                       std::vector<std::string>* skipped);
