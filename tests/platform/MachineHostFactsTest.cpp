// The device facts a host without a Java VM answers from the machine.
#include "platform/MachineHostFacts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// The framework builds a new fixture for each test, so each starts with a TempDir of its own, and
// an id made by one test is not there for the next.
class MachineHostFactsTest : public ::testing::Test {
protected:
    // With an empty path idFile() would be a bare name in the working directory. A fatal failure
    // here keeps the test body from running.
    void SetUp() override { ASSERT_FALSE(dir.empty()); }

    std::string idFile() const {
        return (fs::path(dir) / MachineHostFacts::kDeviceIdFile).string();
    }
    // Reads byte by byte through the stream buffer, so blanks and line ends are kept for exact
    // comparison. A file that cannot be opened gives "".
    std::string fileText() const {
        std::ifstream in(idFile());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir temp;
    // Initialised from temp, so it must stay declared after it: members are built in order of
    // declaration.
    const std::string dir = temp.path();
};

TEST_F(MachineHostFactsTest, DeviceIdIsMadeOnceAndReadBackOnLaterRuns) {
    std::string first = MachineHostFacts::deviceId(dir);
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
    EXPECT_EQ(fileText(), first + "\n");
    // The word struct is needed because the function stat has the same name.
    struct stat before {};
    ASSERT_EQ(::stat(idFile().c_str(), &before), 0);

    // A later run finds the file and answers the same id without writing it again.
    EXPECT_EQ(MachineHostFacts::deviceId(dir), first);
    struct stat after {};
    ASSERT_EQ(::stat(idFile().c_str(), &after), 0);
    // A file renamed into place brings its own inode, so an equal number shows that the second
    // call did not swap in a new file.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(fs::directory_iterator(dir)->path().filename(), MachineHostFacts::kDeviceIdFile)
        << "no temporary file is left behind";
}

TEST_F(MachineHostFactsTest, SeparateDirectoriesGetDifferentIds) {
    std::string other = dir + "/other";
    fs::create_directory(other);
    // Both calls run in one process on one machine, so an id cached per process or derived from
    // the machine alone would fail here.
    EXPECT_NE(MachineHostFacts::deviceId(dir), MachineHostFacts::deviceId(other));
}

TEST_F(MachineHostFactsTest, AnIdWrittenByAnEarlierRunIsKept) {
    const std::string kept = "0123456789abcdef0123456789abcdef";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before deviceId reads it.
    std::ofstream(idFile()) << kept << "\n";
    EXPECT_EQ(MachineHostFacts::deviceId(dir), kept);
}

// The id is the records' key: a file rewritten by another tool must still give it.
TEST_F(MachineHostFactsTest, AnIdFileRewrittenWithOtherBlanksOrCaseGivesTheSameId) {
    const std::string kept = "0123456789abcdef0123456789abcdef";
    for (const char* text :
         {"0123456789abcdef0123456789abcdef\r\n", "0123456789ABCDEF0123456789ABCDEF\n",
          " 0123456789abcdef0123456789abcdef", "\t0123456789abcdef0123456789ABCDEF \n\n",
          "0123456789abcdef0123456789abcdef"}) {
        // Truncating drops the text of the round before, which may have been longer.
        std::ofstream(idFile(), std::ios::trunc | std::ios::binary) << text;
        EXPECT_EQ(MachineHostFacts::deviceId(dir), kept) << text;
        EXPECT_EQ(fileText(), text) << "the file is read, not rewritten";
    }
}

// Editors and other tools save text with a byte-order mark, as UTF-16 or quoted.
TEST_F(MachineHostFactsTest, AnIdFileInAnotherEncodingOrQuotedGivesTheSameId) {
    const std::string kept = "0123456789abcdef0123456789abcdef";
    // Widens ASCII text to UTF-16 bytes: '0' (0x30) becomes 30 00 in little-endian order and 00 30
    // in big-endian order.
    const auto utf16 = [](const std::string& text, bool littleEndian, bool mark) {
        std::string out = mark ? (littleEndian ? "\xFF\xFE" : "\xFE\xFF") : "";
        for (char c : text) {
            // The braces matter: they make a string of these two chars. Parentheses would choose
            // the count-and-char constructor, and '0' would give 48 NULs.
            out += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
        }
        return out;
    };
    // UTF-16 comes in both byte orders, with and without a mark. Without one, only the position of
    // the zero bytes tells the order.
    const std::string texts[] = {
        "\xEF\xBB\xBF" + kept + "\n",
        utf16(kept + "\r\n", true, true),
        utf16(kept + "\r\n", false, true),
        utf16(kept, true, false),
        utf16(kept + "\n", false, false),
        "\"" + kept + "\"\n",
        "'" + kept + "'",
        "\xEF\xBB\xBF \"0123456789ABCDEF0123456789abcdef\" \n",
        utf16("\"" + kept + "\"", true, true),
    };
    for (const std::string& text : texts) {
        std::ofstream(idFile(), std::ios::trunc | std::ios::binary) << text;
        // PrintToString escapes the NULs and other unprintable bytes, so a failing text can be
        // read in the message.
        EXPECT_EQ(MachineHostFacts::deviceId(dir), kept) << testing::PrintToString(text);
        EXPECT_EQ(fileText(), text) << "the file is read, not rewritten";
    }
}

// A file that is there but cannot be read now is never taken for "no id": nothing is
// written over it, no id is given, and once it can be read its id comes back.
TEST_F(MachineHostFactsTest, AnIdFileThatCannotBeReadNowIsNeverReplaced) {
    const std::string kept = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* name;
        // Makes the file unreadable, asks for the id and puts the file back before returning,
        // since the loop then reads it. "" is the expected answer; any other text, the lambdas'
        // own messages included, fails the case.
        std::function<std::string()> askWhileUnreadable;
    };
    const Case cases[] = {
        {"a read error (EIO)",
         [&] {
             // Reading this process's memory at offset 0 fails with EIO.
             fs::rename(idFile(), dir + "/moved");
             fs::create_symlink("/proc/self/mem", idFile());
             const std::string id = MachineHostFacts::deviceId(dir);
             // is_symlink looks at the link and not at its target, so a regular file put in its
             // place gives false. This flag hides the outer kept, the id text, inside the lambda.
             const bool kept = fs::is_symlink(idFile());
             fs::remove(idFile());
             fs::rename(dir + "/moved", idFile());
             return kept ? id : "the unreadable file was replaced";
         }},
        {"a read error (the name is a directory)",
         [&] {
             fs::rename(idFile(), dir + "/moved");
             // The name exists, but reading a directory as a file fails.
             fs::create_directory(idFile());
             const std::string id = MachineHostFacts::deviceId(dir);
             fs::remove(idFile());
             fs::rename(dir + "/moved", idFile());
             return id;
         }},
        {"no file descriptor left (EMFILE)",
         [&] {
             int fds[2];
             if (::pipe(fds) != 0) return std::string("no pipe");
             const pid_t child = ::fork();
             // The descriptors are used up in a child, so the lowered limit never touches the test
             // process.
             if (child == 0) {
                 ::close(fds[0]);
                 // Every descriptor from 3 up is taken: the open fails with EMFILE.
                 rlimit limit{};
                 ::getrlimit(RLIMIT_NOFILE, &limit);
                 // The limit is one above the highest number allowed. If the pipe is 3 and 4, it
                 // becomes 5: dup can take 3 again, then fails, while 4 stays open for the answer.
                 limit.rlim_cur = static_cast<rlim_t>(fds[1] + 1);
                 ::setrlimit(RLIMIT_NOFILE, &limit);
                 while (::dup(0) >= 0) {}
                 // The brackets tell an empty id from a child that died: "[]" is two bytes and is
                 // cut to "", while no bytes at all become "no answer".
                 const std::string id = "[" + MachineHostFacts::deviceId(dir) + "]";
                 const bool sent =
                     ::write(fds[1], id.data(), id.size()) == static_cast<ssize_t>(id.size());
                 ::_exit(sent ? 0 : 1);
             }
             ::close(fds[1]);
             char buffer[64] = {};
             const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
             ::close(fds[0]);
             ::waitpid(child, nullptr, 0);
             const std::string answer(buffer, n > 0 ? static_cast<size_t>(n) : 0);
             return answer.size() >= 2 ? answer.substr(1, answer.size() - 2) : "no answer";
         }},
        {"no permission (EACCES)",
         [&] {
             if (::geteuid() == 0) return std::string();  // root reads it anyway
             fs::permissions(idFile(), fs::perms::none);
             const std::string id = MachineHostFacts::deviceId(dir);
             // Access must come back before the loop compares the text and reads the id again.
             fs::permissions(idFile(), fs::perms::owner_read | fs::perms::owner_write);
             return id;
         }},
    };
    for (const Case& c : cases) {
        std::ofstream(idFile(), std::ios::trunc | std::ios::binary) << kept << "\n";
        EXPECT_EQ(c.askWhileUnreadable(), "") << c.name;
        EXPECT_EQ(fileText(), kept + "\n") << c.name << ": the file is kept as it was";
        // The same process asks again, so a failed read must not be remembered as the answer.
        EXPECT_EQ(MachineHostFacts::deviceId(dir), kept) << c.name << ": read again later";
    }
}

TEST_F(MachineHostFactsTest, ADamagedIdFileIsReplacedByAFreshId) {
    // These files can be read but hold no id: one is empty, one is plain words, one has 32
    // characters ending in 'g', which is no hex digit, and one has 32 digits split by a blank.
    // Blanks are accepted around an id, not inside it.
    for (const char* damaged : {"", "not an id\n", "0123456789abcdef0123456789abcdeg\n",
                                "0123456789abcdef 0123456789abcdef\n"}) {
        std::ofstream(idFile(), std::ios::trunc) << damaged;
        std::string id = MachineHostFacts::deviceId(dir);
        EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << damaged;
        EXPECT_EQ(fileText(), id + "\n");
    }
}

// The parent does not ask for an id before forking, so the children start with no file and compete
// to create it.
TEST_F(MachineHostFactsTest, ProcessesRacingForTheFirstIdAllAnswerTheOneThatWasKept) {
    constexpr int kProcesses = 6;
    int pipes[kProcesses][2];
    for (int i = 0; i < kProcesses; ++i) {
        ASSERT_EQ(::pipe(pipes[i]), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string id = MachineHostFacts::deviceId(dir);
            ssize_t written = ::write(pipes[i][1], id.data(), id.size());
            ::_exit(written == static_cast<ssize_t>(id.size()) ? 0 : 1);
        }
        ::close(pipes[i][1]);
    }
    for (int i = 0; i < kProcesses; ++i) {
        char buffer[64] = {};
        // Blocks until child i has written or exited. The parent closed its write end after each
        // fork and later children did not inherit it, so a child that dies silently gives end of
        // file and not a hang.
        ssize_t n = ::read(pipes[i][0], buffer, sizeof buffer - 1);
        ::close(pipes[i][0]);
        int status = 0;
        ::wait(&status);
        // The child has answered by now, so the parent reads the id that was kept. A failed or
        // empty read becomes "", which does not match it.
        EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), MachineHostFacts::deviceId(dir));
    }
}

TEST_F(MachineHostFactsTest, AnUnwritableDirectoryGivesNoId) {
    // Missing parent directories are not created. An id that cannot be stored is withheld, as the
    // next run could not repeat it.
    EXPECT_EQ(MachineHostFacts::deviceId(dir + "/missing/deeper"), "");
}

TEST(MachineHostFacts, UpTimeNeverGoesBack) {
    int64_t previous = MachineHostFacts::upTimeMillis();
    EXPECT_GT(previous, 0);
    for (int i = 0; i < 1000; ++i) {
        int64_t now = MachineHostFacts::upTimeMillis();
        // Equal values are allowed, because many calls fit into one millisecond.
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(MachineHostFacts, FreeSpaceOfAnExistingDirectoryIsPositiveAndOfAMissingOneZero) {
    EXPECT_GT(MachineHostFacts::freeBytes(fs::temp_directory_path().string()), 0);
    EXPECT_EQ(MachineHostFacts::freeBytes("/no/such/directory/here"), 0);
}

// The machine's language: the first of LC_ALL, LC_MESSAGES and LANG that is set, none
// for the C and POSIX locales.
TEST(MachineHostFactsLanguageTest, TheFirstLocaleVariableSetNamesTheLanguage) {
    struct Case {
        const char* what;
        // In these three fields null means unset and "" means set but empty.
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
    };
    // The value comes back whole, encoding suffix included. In the POSIX row LC_ALL decides and
    // gives "", so the search does not go on to the de_DE in LANG.
    const Case cases[] = {
        {"LANG alone", nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
        {"LC_MESSAGES over LANG", nullptr, "ru_RU.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8"},
        {"LC_ALL over both", "fr_FR", "ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR"},
        {"an empty one is passed over", "", nullptr, "es_ES", "es_ES"},
        {"the C locale", nullptr, nullptr, "C.UTF-8", ""},
        {"POSIX", "POSIX", nullptr, "de_DE", ""},
        {"none set", nullptr, nullptr, nullptr, ""},
    };
    const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    // Kept apart from the saved text, since "" alone could not tell an unset variable from an
    // empty one.
    bool wasSet[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(names[i]);
        wasSet[i] = value != nullptr;
        // Copied into a string because later setenv and unsetenv calls may invalidate the pointer
        // from getenv.
        saved[i] = value ? value : "";
    }
    for (const Case& c : cases) {
        // In the same order as names, as the two are paired by index. Each round sets or unsets
        // all three, so nothing of the machine's locale or the previous case remains.
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        EXPECT_EQ(MachineHostFacts::language(), c.language) << c.what;
    }
    // The checks above are EXPECT, which continue after a failure, so the process gets its
    // environment back even then.
    for (int i = 0; i < 3; ++i) {
        if (wasSet[i]) {
            setenv(names[i], saved[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

}  // namespace
