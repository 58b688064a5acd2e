// The values that differ between deployments and must never be written into code: the
// server host names, the two RC4 protocol keys, the Android package name and the icon
// URL. They are read from a JSON file:
//
//   {
//     "servers": { "resource": HOST, "php": HOST, "social": HOST, "tournament": HOST,
//                  "blackjack": HOST, "holdem": HOST, "bingo": HOST },
//     "keys": { "request": 28 printable ASCII characters,
//               "response": 29 printable ASCII characters },
//     "application": { "packageName": "com.example.app", "iconUrl": "http://..." }
//   }
//
// HOST is a bare host name or IPv4 address (no scheme or path; those are fixed by the
// server table in Utils), optionally followed by ":PORT" when that server does not listen
// on the table's port, as a development server on this machine does. Every member is
// required.
//
// Where the file is found: the path in the environment variable WORDSEARCH_DEPLOYMENT
// when it is set (and only there); otherwise "config/deployment.json" through the
// engine's file search, so a copy in the writable directory overrides the one packaged
// with the game. The file is loaded on first use; a missing or invalid file is logged
// once and leaves every value empty.
#pragma once

#include <cstdint>
#include <string>

struct DeploymentSettings {
    std::string resourceHost;
    std::string phpHost;
    std::string socialHost;
    std::string tournamentHost;
    std::string blackjackHost;
    std::string holdemHost;
    std::string bingoHost;
    std::string requestKey;   // scrambles request bodies; also the data-file key
    std::string responseKey;  // unscrambles response bodies
    std::string packageName;
    std::string iconUrl;

    static constexpr const char* kEnvironmentVariable = "WORDSEARCH_DEPLOYMENT";
    static constexpr const char* kFileName = "config/deployment.json";

    // Parses settings from JSON text; on failure `error` says what is wrong and `out`
    // is unchanged.
    static bool parse(const std::string& jsonText, DeploymentSettings& out, std::string& error);
    // Reads and parses a file from the file system.
    static bool loadFile(const std::string& path, DeploymentSettings& out, std::string& error);

    // The settings in use, loaded on first call. Safe from any thread; the returned
    // object changes only through install() or reload(), which belong to start-up
    // (or tests) before worker threads run.
    static const DeploymentSettings& current();
    // Whether current() holds settings read successfully (or installed).
    static bool isLoaded();
    // Replaces the settings in use.
    static void install(const DeploymentSettings& settings);
    // Looks the file up again and loads it; false (and empty settings) when it fails.
    static bool reload();
    // Bumped on every install or reload, so derived values know when to rebuild.
    static uint64_t generation();
};
