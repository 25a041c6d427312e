// The desktop host's settings: defaults, an optional config file and
// command-line flags, in rising order of precedence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Settings {
    bool headless = false;
    bool drive = false;
    bool drawEveryFrame = false; // every frame drawn, changed or not (headless: shot or not)
    std::string storageDir;      // external storage handed to the game
    std::string packageName = "org.pondaria.game";
    std::string userId = "desktop";
    std::string resourcesDir; // the sealed resources
    std::string writableDir;  // engine's writable directory; empty = private dir
    int screenWidth = 0;      // 0 = choose from the display (window) or 800x1280
    int screenHeight = 0;
    std::optional<int64_t> epoch; // virtual wall clock at start
    std::string featuredUrl;      // empty: every download fails at once
    std::string storeUrl;         // empty: no store page, and a box says so
    int64_t maxDownloadBytes = 20 * 1024 * 1024;
    int64_t maxUnpackedBytes = 64 * 1024 * 1024;
    int64_t maxArchiveEntries = 1000;
    int downloadTimeout = 60;   // seconds for a whole transfer
    std::string leaderboardUrl; // world leaderboard server; empty: the local board only
    std::string playerName;     // on the world boards; empty: Frog and four digits of the player id
    std::string recordFile;     // write the run's recording here
    std::string replayFile;     // play this recording back (headless)

    /// The game's private directory: storage + package + "/", as the game forms it.
    std::string privateDir() const;
};

/// As a platform package name ("org.example.game"). The name becomes a
/// folder and part of the download text, so nothing else may pass.
bool isPlatformPackageName(const std::string& name);

/// What parsing the command line gave: settings, or an error, or a request for help.
struct SettingsResult {
    Settings settings;
    std::string error; // one line; empty when parsing succeeded
    bool help = false;
};

/// Defaults, then the config file (--config FILE, else the default file when it
/// exists), then the flags. `resourcesDefault` is the build's Resources/.
SettingsResult parseSettings(const std::vector<std::string>& args, const std::string& resourcesDefault);

/// The flags, one a line, for --help.
std::string settingsUsage();
