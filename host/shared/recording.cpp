// The recording file: text lines of words. A header
//   pondaria-recording 1 / screen WxH / package P / user U / resources DIR /
//   content DIGEST / store-url URL / epoch SECONDS / file NAME HEX (one per private file)
// (recordings made before "content" lines lack one, and name no version).
// then "@F INPUT..." (an input after F frames), "@F" (got this far) and "end F".
// Inputs are in the words of hostinput.h.
#include "recording.h"

#include "contentdigest.h"
#include "hex.h"
#include "hostinput.h"
#include "numbers.h"
#include "outsidetext.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kMagic = "pondaria-recording 1";
constexpr int64_t kReachedEvery = 60; // frames between progress lines

std::string readWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

bool Recorder::open(const std::string& path, const Settings& s, int width, int height, int64_t epoch)
{
    file_ = std::fopen(path.c_str(), "w");
    if (!file_)
        return false;
    path_ = path;
    write(kMagic);
    write("screen " + std::to_string(width) + "x" + std::to_string(height));
    write("package " + recordWord(s.packageName));
    write("user " + recordWord(s.userId));
    write("resources " + recordWord(s.resourcesDir));
    write("content " + recordWord(contentDigest(s.resourcesDir)));
    write("store-url " + recordWord(s.storeUrl));
    write("epoch " + std::to_string(epoch));
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(s.privateDir(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->file_size(ec) <= kMaxRecordedFile)
            write("file " + recordWord(it->path().filename().string()) + " " + hexEncode(readWhole(it->path())));
    return true;
}

Recorder::~Recorder()
{
    if (!file_)
        return;
    write("end " + std::to_string(last_));
    std::fclose(file_);
}

void Recorder::input(int64_t frame, const std::string& line)
{
    last_ = frame;
    write("@" + std::to_string(frame) + " " + line);
}

void Recorder::reached(int64_t frame)
{
    last_ = frame;
    if (frame % kReachedEvery == 0)
        write("@" + std::to_string(frame));
}

void Recorder::files(int64_t frame, const std::string& root, const std::string& under)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(fs::path(root) / under, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->file_size(ec) <= kMaxRecordedFile)
            found.push_back(it->path());
    std::sort(found.begin(), found.end());
    for (const fs::path& path : found)
        input(frame, formatInput(input::Put{fs::relative(path, root, ec).string(), readWhole(path)}));
}

std::string Recorder::sofar(int64_t endFrame) const
{
    return readWhole(path_) + "end " + std::to_string(endFrame) + "\n";
}

void Recorder::write(const std::string& line)
{
    if (!file_)
        return;
    std::fputs((line + "\n").c_str(), file_);
    std::fflush(file_);
}

// Every bound is checked as the file is read, so a damaged or hostile one is
// refused before it costs more than its capped size or plays without end.
bool Recording::load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || readBoundedLine(in, kMaxRecordingLine, line) != LineRead::Line || line != kMagic) {
        error = path + " is not a recording";
        return false;
    }
    size_t total = line.size() + 1;
    for (int number = 2;; ++number) {
        LineRead read = readBoundedLine(in, kMaxRecordingLine, line);
        if (read == LineRead::End)
            break;
        total += line.size() + 1;
        std::string where = path + ":" + std::to_string(number) + ": ";
        if (read == LineRead::TooLong || total > kMaxRecordingBytes) {
            error = where +
                    (read == LineRead::TooLong ? "line longer than " + std::to_string(kMaxRecordingLine)
                                               : "recording larger than " + std::to_string(kMaxRecordingBytes)) +
                    " bytes";
            return false;
        }
        if (!readLine(line)) {
            error = where + "cannot read " + quoteShort(line, 60);
            return false;
        }
    }
    if (width == 0 || packageName.empty()) {
        error = path + " has no screen or package";
        return false;
    }
    return true;
}

// One line of the file; false when it is not one a recorder writes.
bool Recording::readLine(const std::string& line)
{
    std::istringstream words(line);
    std::string head, a, b;
    words >> head >> a >> b;
    if (head.empty())
        return true;
    int64_t n = 0;
    if (head[0] == '@') {
        if (!parseInt(head.substr(1), 0, kMaxRunFrames, n))
            return false;
        size_t at = line.find(' ');
        if (at != std::string::npos)
            inputs.push_back({n, line.substr(at + 1)});
        endFrame = std::max(endFrame, n);
        return true;
    }
    if (head == "end")
        return parseInt(a, 0, kMaxRunFrames, endFrame);
    if (head == "screen") {
        auto x = a.find('x');
        int64_t w = 0, h = 0;
        bool good =
            x != std::string::npos && parseInt(a.substr(0, x), 1, 16384, w) && parseInt(a.substr(x + 1), 1, 16384, h);
        width = int(w), height = int(h);
        return good;
    }
    if (head == "epoch")
        return parseInt(a, 0, kMaxEpoch, epoch);
    if (head == "file") {
        files.push_back({recordText(a), {}});
        return hexDecode(b, files.back().second);
    }
    if (head == "package")
        packageName = recordText(a);
    else if (head == "user")
        userId = recordText(a);
    else if (head == "resources")
        resourcesDir = recordText(a);
    else if (head == "content")
        contentDigest = recordText(a);
    else if (head == "store-url")
        storeUrl = recordText(a);
    else
        return false;
    return true;
}

Settings Recording::settings(Settings base) const
{
    base.headless = true;
    base.screenWidth = width;
    base.screenHeight = height;
    base.epoch = epoch;
    base.packageName = packageName;
    base.userId = userId;
    // Recorded on another machine, it may name a folder this one lacks.
    std::error_code ec;
    if (std::filesystem::is_directory(resourcesDir, ec))
        base.resourcesDir = resourcesDir;
    base.storeUrl = storeUrl;
    base.featuredUrl.clear();
    // A replay is not a game played: it sends nothing to the world boards.
    base.leaderboardUrl.clear();
    return base;
}
