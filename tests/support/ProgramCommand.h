// How a test starts another program of this build (the headless host, a tool, the
// development server). A cross build's programs run under an emulator (qemu-user):
// ctest puts it in front of each test program, and the kernel cannot run the others
// itself, so a test puts the same emulator words (WORDSEARCH_TEST_EMULATOR, empty in a
// native build) in front of the program it starts. Shared by every test folder.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#ifndef WORDSEARCH_TEST_EMULATOR
#define WORDSEARCH_TEST_EMULATOR ""
#endif

namespace support {

// True when this build's programs run under an emulator.
inline bool underEmulator() {
    return WORDSEARCH_TEST_EMULATOR[0] != '\0';
}

// The words of the command that runs `program` with `args`: the emulator's words, if
// any, then the program and its arguments. The first word is an absolute path.
inline std::vector<std::string> programCommand(const std::string& program,
                                               const std::vector<std::string>& args = {}) {
    std::vector<std::string> words;
    std::istringstream emulator(WORDSEARCH_TEST_EMULATOR);
    for (std::string word; emulator >> word;) words.push_back(word);
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

// The same words as the start of a shell command line, each one single-quoted.
inline std::string programCommandLine(const std::string& program) {
    std::string line;
    for (const std::string& word : programCommand(program)) {
        std::string quoted;
        for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += (line.empty() ? "'" : " '") + quoted + "'";
    }
    return line;
}

// An argv array over `words` (which must outlive it), ending with the null pointer.
inline std::vector<char*> argvOf(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace support
