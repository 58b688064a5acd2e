// One word the player is asked to find on the play screen, and whether it was found.
#pragma once

#include <string>

struct Question {
    std::string text;
    bool found = false;

    Question() = default;
    explicit Question(const std::string& word) : text(word) {}
};
