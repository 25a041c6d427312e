// Settings from defaults, a config file of "name = value" lines and flags.
#include "settings.h"

#include "hostinput.h"
#include "numbers.h"
#include "outsidetext.h"
#include "playername.h"

#include "eng/fileutils.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <limits>

namespace {

using Apply = std::function<std::string(Settings&, const std::string&)>;

// One row serves the config file, the flags and the help text alike. The name is stored without
// its leading dashes.
struct Option {
    const char* name;
    const char* argName; // nullptr: a switch without a value, flags only
    const char* help;
    Apply apply; // returns an error text, empty when fine
};

// Takes a pointer to a member, so one function serves any string field. An empty value is
// accepted, which featured-url needs because empty there makes downloads fail.
Apply text(std::string Settings::*field)
{
    return [field](Settings& s, const std::string& v) {
        s.*field = v;
        return std::string();
    };
}

// On refusal the field keeps the value it had from the defaults or the config file.
Apply nonEmpty(std::string Settings::*field)
{
    return [field](Settings& s, const std::string& v) {
        if (v.empty())
            return std::string("must not be empty");
        s.*field = v;
        return std::string();
    };
}

// Zero is refused along with negative numbers, so these limits cannot be switched off by setting
// them to 0.
Apply positive(int64_t Settings::*field)
{
    return [field](Settings& s, const std::string& v) {
        int64_t n;
        if (!parseInt(v, 1, std::numeric_limits<int64_t>::max(), n))
            return std::string("needs a positive whole number");
        s.*field = n;
        return std::string();
    };
}

// Splits at the first lower-case 'x': "800x1280" gives 800 and 1280, and "800X1280" is refused.
// Both halves are parsed before either is stored, so a bad height does not leave a new width
// behind. The upper bound of 16384 keeps the casts to int exact.
std::string applyScreen(Settings& s, const std::string& v)
{
    auto x = v.find('x');
    int64_t w, h;
    if (x == std::string::npos || !parseInt(v.substr(0, x), 1, 16384, w) || !parseInt(v.substr(x + 1), 1, 16384, h))
        return "needs WIDTHxHEIGHT in pixels";
    s.screenWidth = int(w);
    s.screenHeight = int(h);
    return {};
}

// Zero is a valid time. The field is optional, so a given 0 stays distinct from no epoch at all.
std::string applyEpoch(Settings& s, const std::string& v)
{
    int64_t n;
    if (!parseInt(v, 0, kMaxEpoch, n))
        return "needs seconds since 1970";
    s.epoch = n;
    return {};
}

std::string applyTimeout(Settings& s, const std::string& v)
{
    int64_t n;
    if (!parseInt(v, 1, 86400, n))
        return "needs seconds (1 to 86400)";
    s.downloadTimeout = int(n);
    return {};
}

std::string applyPackage(Settings& s, const std::string& v)
{
    if (!isPlatformPackageName(v))
        return "needs a package name like org.example.game";
    s.packageName = v;
    return {};
}

std::string applyPlayerName(Settings& s, const std::string& v)
{
    if (!isValidPlayerName(v))
        return "needs 1 to " + std::to_string(kMaxPlayerName) + " printable characters, no space at either end";
    s.playerName = v;
    return {};
}

std::string applyStoreUrl(Settings& s, const std::string& v)
{
    if (v.find("{id}") == std::string::npos)
        return "needs the place holder {id}";
    s.storeUrl = v;
    return {};
}

const std::vector<Option>& options()
{
    static const std::vector<Option> table = {
        {"headless", nullptr, "run without a window",
         [](Settings& s, const std::string&) {
             s.headless = true;
             return std::string();
         }},
        {"drive", nullptr, "take drive-protocol commands on standard input (virtual clock)",
         [](Settings& s, const std::string&) {
             s.drive = true;
             return std::string();
         }},
        {"draw-every-frame", nullptr, "draw every frame, also an unchanged one (headless: not only for shots)",
         [](Settings& s, const std::string&) {
             s.drawEveryFrame = true;
             return std::string();
         }},
        {"storage", "DIR", "external storage directory (private files go to DIR/<package>/)",
         nonEmpty(&Settings::storageDir)},
        {"package", "NAME", "package name, also the app id", applyPackage},
        {"user", "ID", "user id handed to the game", nonEmpty(&Settings::userId)},
        {"resources", "DIR", "directory of the sealed resources", nonEmpty(&Settings::resourcesDir)},
        {"writable", "DIR", "engine's writable directory (default: the private directory)",
         nonEmpty(&Settings::writableDir)},
        {"screen", "WxH", "screen (window) size in pixels", applyScreen},
        {"epoch", "SECONDS", "wall clock at start with --headless or --drive", applyEpoch},
        {"featured-url", "URL", "featured-content address (empty: downloads fail)", text(&Settings::featuredUrl)},
        {"store-url", "TEMPLATE", "store page address, {id} stands for the app id", applyStoreUrl},
        {"max-download", "BYTES", "largest download accepted", positive(&Settings::maxDownloadBytes)},
        {"max-unpacked", "BYTES", "largest total size unpacked from an archive", positive(&Settings::maxUnpackedBytes)},
        {"max-entries", "COUNT", "most entries unpacked from an archive", positive(&Settings::maxArchiveEntries)},
        {"download-timeout", "SECONDS", "time allowed for one download", applyTimeout},
        {"leaderboard-url", "URL", "world leaderboard server: finished games are sent there (empty: none)",
         text(&Settings::leaderboardUrl)},
        {"player-name", "NAME", "name on the world boards (default: Frog and four digits of the player id)",
         applyPlayerName},
        {"record", "FILE", "record the run's settings, clock and inputs into FILE (virtual clock)",
         nonEmpty(&Settings::recordFile)},
        {"replay", "FILE", "play a recording back headless (storage: a new directory unless --storage)",
         nonEmpty(&Settings::replayFile)},
    };
    return table;
}

const Option* findOption(const std::string& name)
{
    for (const Option& o : options())
        if (name == o.name)
            return &o;
    return nullptr;
}

// A variable that is set but empty counts as unset.
std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// With HOME=/home/u and the XDG variable unset, "/.config" gives /home/u/.config/pondaria. A set
// XDG variable replaces both the home and the suffix; without HOME the path starts at the current
// directory.
std::string userDir(const char* xdgName, const char* homeSuffix)
{
    return envOr(xdgName, envOr("HOME", ".") + homeSuffix) + "/pondaria";
}

std::string trim(const std::string& s)
{
    // The carriage return is in the set so that files with CRLF line ends read the same. Once a
    // first kept character is found, the search from the back must find one too.
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// A value is refused before any option sees it when it holds a control byte:
// the system would cut a path at a NUL, and a line feed would split a log line.
std::string applyOption(const Option& o, Settings& s, const std::string& value)
{
    size_t at = findControlByte(value);
    if (at != std::string::npos) {
        char byte[8];
        // Without the cast a negative char would be sign-extended and print as eight digits, which
        // the buffer would cut.
        std::snprintf(byte, sizeof byte, "0x%02x", static_cast<unsigned char>(value[at]));
        return std::string("holds the control byte ") + byte;
    }
    return o.apply(s, value);
}

constexpr size_t kMaxConfigLine = 4096;
constexpr size_t kMaxConfigBytes = 64 * 1024; // far beyond any real config; /dev/zero must not be read to the end

// Reads "name = value" lines; '#' starts a comment line. Returns an error text.
std::string applyConfigFile(const std::string& path, bool mustExist, Settings& s)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return "config file " + path + " is a folder";
    std::string why;
    int fd = eng::FileUtils::openRegularFile(path, O_RDONLY, eng::FileUtils::Links::Follow, &why);
    if (fd < 0 && (mustExist || std::filesystem::exists(std::filesystem::symlink_status(path, ec))))
        return "cannot read config file " + path + ": " + why;
    if (fd < 0)
        return {};
    DescriptorInput in(fd);
    std::string line;
    size_t total = 0;
    for (int number = 1;; ++number) {
        std::string where = path + ":" + std::to_string(number) + ": ";
        LineRead read = in.readLine(kMaxConfigLine, line);
        if (read == LineRead::End)
            break;
        total += line.size() + 1;
        if (read == LineRead::TooLong)
            return where + "line longer than " + std::to_string(kMaxConfigLine) + " bytes";
        if (total > kMaxConfigBytes)
            return "config file " + path + " is larger than " + std::to_string(kMaxConfigBytes) + " bytes";
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3); // a byte-order mark
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        auto eq = line.find('=');
        if (eq == std::string::npos)
            return where + "expected name = value";
        std::string name = trim(line.substr(0, eq));
        const Option* o = findOption(name);
        if (!o || !o->argName)
            return where + "unknown setting " + quoteShort(name, 40);
        std::string err = applyOption(*o, s, trim(line.substr(eq + 1)));
        if (!err.empty())
            return where + name + " " + err;
    }
    return {};
}

// Looks for the path ahead of applyFlags, because the file must be applied before the flags that
// override it. A --config at the very end has no value and is passed over here; applyFlags reports
// it.
std::string configPath(const std::vector<std::string>& args, bool& explicitPath)
{
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--config") {
            explicitPath = true;
            return args[i + 1];
        }
    explicitPath = false;
    return userDir("XDG_CONFIG_HOME", "/.config") + "/pondaria.conf";
}

std::string applyFlags(const std::vector<std::string>& args, SettingsResult& r)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Stops at once, so arguments after it are not checked, while those before it have already
        // been applied.
        if (a == "--help" || a == "-h") {
            r.help = true;
            return {};
        }
        // The file has been read by now; this only steps over its name so that it is not taken for
        // an option.
        if (a == "--config") {
            if (++i == args.size())
                return "--config needs FILE";
            continue;
        }
        // The whole rest of the argument is the name, so values come as a separate argument:
        // "--screen 800x600" works, "--screen=800x600" is unknown.
        const Option* o = a.rfind("--", 0) == 0 ? findOption(a.substr(2)) : nullptr;
        if (!o)
            return "unknown option " + quoteShort(a, 40) + " (see --help)";
        std::string value;
        if (o->argName) {
            // The next argument is taken as the value whatever it looks like, even when it starts
            // with dashes.
            if (++i == args.size())
                return a + " needs " + o->argName;
            value = args[i];
        }
        std::string err = applyOption(*o, r.settings, value);
        if (!err.empty())
            return a + " " + err;
    }
    return {};
}

} // namespace

// Two or more dot-separated words of letters, digits and underscores, each
// starting with a letter.
bool isPlatformPackageName(const std::string& name)
{
    bool wordStart = true;
    int words = 1;
    for (unsigned char c : name) {
        if (c == '.' && !wordStart) {
            wordStart = true;
            ++words;
        } else if (wordStart ? std::isalpha(c) : (std::isalnum(c) || c == '_')) {
            wordStart = false;
        } else {
            return false;
        }
    }
    return !wordStart && words >= 2;
}

std::string Settings::privateDir() const
{
    std::string dir = storageDir;
    // "/data" and "/data/" both give "/data/org.pondaria.game/" with the default package. An empty
    // storageDir gets no slash, which keeps the result relative instead of moving it to the root.
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + packageName + "/";
}

SettingsResult parseSettings(const std::vector<std::string>& args, const std::string& resourcesDefault)
{
    SettingsResult r;
    r.settings.storageDir = userDir("XDG_DATA_HOME", "/.local/share");
    r.settings.resourcesDir = resourcesDefault;
    bool explicitPath;
    std::string path = configPath(args, explicitPath);
    // Each step writes over the same settings, so the later one wins. An error ends the parsing
    // and can leave them partly filled, so the error has to be looked at first.
    r.error = applyConfigFile(path, explicitPath, r.settings);
    if (r.error.empty())
        r.error = applyFlags(args, r);
    return r;
}

std::string settingsUsage()
{
    std::string out =
        "usage: pondaria [--headless [--drive]] [options]\n  --config FILE  settings file of name = value lines\n";
    for (const Option& o : options()) {
        std::string flag = std::string("--") + o.name + (o.argName ? std::string(" ") + o.argName : "");
        // Pads the flag to 28 columns: "--screen WxH" has 12 characters and gets 16 spaces. A
        // longer flag gets one space, since the unsigned subtraction would otherwise wrap to a
        // huge count.
        out += "  " + flag + std::string(flag.size() < 28 ? 28 - flag.size() : 1, ' ') + o.help + "\n";
    }
    return out + "  --help                      this text\n"
                 "exit status: 0 done, 1 bad input (no resources, no window), 2 bad usage\n";
}
