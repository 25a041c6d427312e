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
#include "unpacker.h"

#include "eng/atomicfile.h"
#include "eng/fileutils.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr const char* kMagic = "pondaria-recording 1";
constexpr int64_t kReachedEvery = 60; // frames between progress lines

// A private file's bytes, never through a link in its place.
bool readPrivateFile(const fs::path& path, std::string& bytes)
{
    std::vector<unsigned char> raw;
    if (!eng::FileUtils::readRegularFile(path.string(), raw, kMaxRecordedFile, eng::FileUtils::Links::Refuse))
        return false;
    bytes.assign(raw.begin(), raw.end());
    return true;
}

} // namespace

bool isRecordablePath(const std::string& path)
{
    if (!isSafeEntryName(path) || findControlByte(path) != std::string::npos)
        return false;
    return path.find('/') == std::string::npos || path.rfind("More/", 0) == 0;
}

bool isRecordableInput(const std::string& input)
{
    std::optional<HostInput> parsed = parseInput(input);
    auto* put = parsed ? std::get_if<input::Put>(&*parsed) : nullptr;
    return parsed && (!put || isRecordablePath(put->path));
}

bool recordedInput(const std::string& line, int64_t& frame, std::string& input)
{
    size_t space = line.find(' ');
    if (line.empty() || line[0] != '@' || space == std::string::npos ||
        !parseInt(line.substr(1, space - 1), 0, kMaxRunFrames, frame))
        return false;
    input = line.substr(space + 1);
    return true;
}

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
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(s.privateDir(), ec), end; !ec && it != end; it.increment(ec))
        found.push_back(it->path());
    std::sort(found.begin(), found.end());
    std::string bytes;
    for (const fs::path& file : found)
        if (isRecordablePath(file.filename().string()) && readPrivateFile(file, bytes))
            write("file " + recordWord(file.filename().string()) + " " + hexEncode(bytes));
    return true;
}

Recorder::~Recorder()
{
    if (!file_)
        return;
    // The last frame told to input() or reached(), so a run that closes normally records its exact
    // end, not just the latest progress line.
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
    // A run that breaks off has no "end" line; these lines then show how far it got, to within 60
    // frames. Frame 120 is written, while 121 to 179 only move last_.
    if (frame % kReachedEvery == 0)
        write("@" + std::to_string(frame));
}

// A download still in progress leaves a temporary file: not the game's state.
void Recorder::files(int64_t frame, const std::string& root, const std::string& under)
{
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(fs::path(root) / under, ec), end; !ec && it != end; it.increment(ec))
        if (it->symlink_status(ec).type() == fs::file_type::regular &&
            !eng::AtomicFile::isTemporaryName(it->path().filename().string()))
            found.push_back(it->path());
    std::sort(found.begin(), found.end());
    std::string bytes;
    for (const fs::path& path : found) {
        std::string name = fs::relative(path, root, ec).string();
        if (isRecordablePath(name) && readPrivateFile(path, bytes))
            input(frame, formatInput(input::Put{name, bytes}));
    }
}

std::string Recorder::sofar(int64_t endFrame) const
{
    std::vector<unsigned char> bytes;
    // Past the cap no replay takes it: there is nothing to send.
    if (!eng::FileUtils::readRegularFile(path_, bytes, kMaxRecordingBytes, eng::FileUtils::Links::Follow))
        return {};
    return std::string(bytes.begin(), bytes.end()) + "end " + std::to_string(endFrame) + "\n";
}

void Recorder::write(const std::string& line)
{
    if (!file_)
        return;
    std::fputs((line + "\n").c_str(), file_);
    // Flushed line by line, so what was recorded before a crash of the program is already out of
    // its buffers.
    std::fflush(file_);
}

bool RecordingLines::open(const std::string& path, std::string& error)
{
    path_ = path;
    std::string why;
    int fd = eng::FileUtils::openRegularFile(path, O_RDONLY, eng::FileUtils::Links::Follow, &why);
    if (fd < 0) {
        error = "cannot read " + path + ": " + why;
        return false;
    }
    in_ = std::make_unique<DescriptorInput>(fd);
    std::string line;
    if (!next(line, error) || line != kMagic) {
        error = path + " is not a recording";
        return false;
    }
    return true;
}

// Every bound is checked as the file is read, so a damaged or hostile one is
// refused before it costs more than its capped size.
bool RecordingLines::next(std::string& line, std::string& error)
{
    LineRead read = in_->readLine(kMaxRecordingLine, line);
    if (read == LineRead::End)
        return false;
    ++number_;
    total_ += line.size() + 1;
    if (read == LineRead::TooLong)
        error = where() + "line longer than " + std::to_string(kMaxRecordingLine) + " bytes";
    else if (total_ > kMaxRecordingBytes)
        error = where() + "recording larger than " + std::to_string(kMaxRecordingBytes) + " bytes";
    return read == LineRead::Line && total_ <= kMaxRecordingBytes;
}

std::string RecordingLines::where() const
{
    return path_ + ":" + std::to_string(number_) + ": ";
}

bool Recording::load(const std::string& file, std::string& error)
{
    path = file;
    RecordingLines lines;
    if (!lines.open(file, error))
        return false;
    int64_t lastFrame = 0;
    std::string line;
    while (lines.next(line, error)) {
        std::string why;
        if (!readLine(line, lastFrame, why)) {
            error = lines.where() + (why.empty() ? "cannot read " + quoteShort(line, 60) : why);
            return false;
        }
    }
    if (!error.empty())
        return false;
    if (width == 0 || packageName.empty()) {
        error = file + " has no screen or package";
        return false;
    }
    return true;
}

// One line of the file; false when it is not one a recorder writes, with
// `error` when there is more to say than that.
bool Recording::readLine(const std::string& line, int64_t& lastFrame, std::string& error)
{
    std::vector<std::string> words = splitWords(line);
    words.resize(std::max<size_t>(words.size(), 3));
    const std::string &head = words[0], &a = words[1], &b = words[2];
    if (head.empty())
        return true;
    int64_t n = 0;
    if (head[0] == '@') {
        std::string input;
        bool withInput = recordedInput(line, n, input);
        if (!withInput && !parseInt(head.substr(1), 0, kMaxRunFrames, n))
            return false;
        if (n < lastFrame) {
            error = "frame " + std::to_string(n) + " comes after frame " + std::to_string(lastFrame);
            return false;
        }
        lastFrame = endFrame = std::max(endFrame, n);
        if (withInput && !isRecordableInput(input)) {
            error = "not an input a recording may hold: " + quoteShort(input, 60);
            return false;
        }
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
        if (files.back().first.find('/') != std::string::npos || !isRecordablePath(files.back().first)) {
            error = "not a private file's name: " + quoteShort(files.back().first, 60);
            return false;
        }
        return hexDecode(b, files.back().second);
    }
    if (head == "package") {
        packageName = recordText(a);
        if (!isPlatformPackageName(packageName))
            error = "not a package name like org.example.game: " + quoteShort(packageName, 60);
        return error.empty();
    }
    if (head == "user")
        userId = recordText(a);
    else if (head == "content")
        contentDigest = recordText(a);
    else if (head == "store-url")
        storeUrl = recordText(a);
    else if (head != "resources") // where it was recorded; a replay plays on its own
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
    base.storeUrl = storeUrl;
    base.featuredUrl.clear();
    // A replay is not a game played: it sends nothing to the world boards.
    base.leaderboardUrl.clear();
    return base;
}
