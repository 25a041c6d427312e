// Drive commands: parsing, checks and answers. Bad input changes nothing.
#include "drive.h"

#include "heapusage.h"
#include "hostinput.h"
#include "json.h"
#include "nodetree.h"
#include "numbers.h"
#include "outsidetext.h"
#include "virtualclock.h"

#include "eng/audio.h"
#include "eng/events.h"
#include "eng/renderer.h"
#include "eng/scenerunner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>

namespace {

// Runs text commands against the host and answers each with one JSON object. answerNext() reads a
// line of limited length, execute() trims and splits it, and run() picks the action by the first
// word. Frames run only in step(), which "step" and "advance" share; the other commands act
// between frames. Arguments are checked before the host is called, so a rejected command leaves it
// as it was.
constexpr int64_t kMaxFrames = 100 * 60 * 60; // one command runs at most 100 virtual minutes
const std::string kOk = "{\"ok\":true}";

// The text may quote the command itself, so it is escaped to keep the answer valid JSON.
std::string error(const std::string& text)
{
    return "{\"ok\":false,\"error\":" + jsonString(text) + "}";
}

} // namespace

// A command line split at spaces; rest(n) is the text after the first n words.
struct DriveSession::Words {
    std::string line;
    // Offsets into line, one for each entry of words; rest() needs them to return the text as it
    // was typed.
    std::vector<size_t> starts;
    std::vector<std::string> words;

    explicit Words(std::string text) : line(std::move(text))
    {
        // Runs of spaces and tabs count as one separator, so no word is ever empty and a blank
        // line has no words.
        for (size_t i = 0; i < line.size();) {
            if (line[i] == ' ' || line[i] == '\t') {
                ++i;
                continue;
            }
            size_t end = line.find_first_of(" \t", i);
            if (end == std::string::npos)
                end = line.size();
            starts.push_back(i);
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    size_t size() const { return words.size(); }
    // Unchecked: callers test size() before they read a word.
    const std::string& operator[](size_t i) const { return words[i]; }
    // Spacing inside the text survives: for "outgoing T a  b", rest(2) is "a  b" with both spaces.
    // Past the last word it is empty.
    std::string rest(size_t n) const { return n < size() ? line.substr(starts[n]) : std::string(); }
};

DriveSession::DriveSession(GameHost& host, eng::Output& output)
    : host_(host), output_(output), input_(host.inputHandlers(output))
{
    // Replaces the handler that came from the host, so a quit event polled during a step sets
    // quit_ here.
    input_.quit = [this] { quit_ = true; };
}

std::optional<std::string> DriveSession::answerNext(LineInput& in)
{
    std::string line;
    switch (in.readLine(kMaxDriveLine, line)) {
    case LineRead::End: return std::nullopt;
    case LineRead::Line: return execute(line);
    case LineRead::TooLong: break;
    }
    in.skipLine();
    return error("line longer than " + std::to_string(kMaxDriveLine) + " bytes: " + quoteShort(line));
}

std::string DriveSession::execute(const std::string& line)
{
    // Input with CRLF line ends leaves a '\r', which Words does not treat as a separator: "quit\r"
    // would be an unknown command.
    std::string text = line;
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    Words w(text);
    // run() reads w[0] without a check, so a line without words must stop here.
    if (w.size() == 0)
        return error("empty command");
    return run(w);
}

std::string DriveSession::run(const Words& w)
{
    const std::string& c = w[0];
    // Runs the action only when the command stands alone; with any argument nothing happens except
    // the error answer.
    auto bare = [&](auto&& action) { return w.size() == 1 ? action() : error(c + " takes no arguments"); };
    int64_t n = 0;
    double seconds = 0;
    if (c == "step") {
        if (w.size() != 2 || !parseInt(w[1], 0, kMaxFrames, n))
            return error("step needs N frames, 0 to " + std::to_string(kMaxFrames));
        return step(n);
    }
    if (c == "advance") {
        if (w.size() != 2 || !parseReal(w[1], seconds) || seconds < 0 || seconds * 60 > double(kMaxFrames))
            return error("advance needs S seconds, 0 to " + std::to_string(kMaxFrames / 60));
        // Part frames round up: 0.5 seconds is 30 frames, 0.51 is 30.6 and so 31. The small
        // subtraction keeps a product that lands just above a whole number, such as
        // 33.0000000000001, from costing an extra frame.
        return step(int64_t(std::ceil(seconds * 60 - 1e-9)));
    }
    if (c == "down" || c == "move" || c == "up" || c == "tap")
        return touch(w);
    if (c == "key")
        return key(w);
    if (c == "background")
        return bare([&] {
            host_.enterBackground();
            return kOk;
        });
    if (c == "foreground")
        return bare([&] {
            host_.enterForeground();
            return kOk;
        });
    if (c == "recreate")
        return bare([&] {
            // The output is recreated before the input handlers are told, so they run when the new
            // surface is already in place.
            output_.recreate();
            input_.surfaceRecreated();
            return kOk;
        });
    if (c == "clock") {
        if (w.size() != 2 || !parseInt(w[1], 0, kMaxEpoch, n))
            return error("clock needs EPOCH seconds");
        host_.setClock(n);
        return kOk;
    }
    if (c == "tree")
        return bare([&] { return tree(); });
    if (c == "shot")
        return shot(w);
    if (c == "messages")
        return bare([&] { return messages(); });
    if (c == "audio")
        return bare([&] { return audio(); });
    if (c == "host")
        return hostReport(w);
    if (c == "files")
        return bare([&] { return files(); });
    if (c == "quit")
        return bare([&] {
            quit_ = true;
            return kOk;
        });
    if (c == "outgoing") {
        if (w.size() < 2)
            return error("outgoing needs TITLE [TEXT]");
        host_.sendOutgoing(w[1], w.rest(2));
        return kOk;
    }
    if (c == "downloads")
        return bare([&] { return downloads(); });
    if (c == "memory")
        return bare([&] { return "{\"ok\":true,\"heap\":" + std::to_string(heapInUse()) + "}"; });
    return error("unknown command " + quoteShort(c));
}

std::string DriveSession::step(int64_t frames)
{
    float dt = float(host_.frameInterval());
    for (int64_t i = 0; i < frames && !finished(); ++i) {
        output_.pollEvents(input_);
        host_.frame(dt);
    }
    return "{\"ok\":true,\"time\":" + jsonNumber(double(VirtualClock::frames()) / 60) + "}";
}

std::string DriveSession::touch(const Words& w)
{
    double x = 0, y = 0;
    int64_t finger = 0; // more than one finger: a later one's id
    // The size test comes first, so w[1] to w[3] are read only when they exist. Without a fourth
    // word the finger stays 0.
    if (w.size() < 3 || w.size() > 4 || !parseReal(w[1], x) || !parseReal(w[2], y) ||
        (w.size() == 4 && !parseInt(w[3], 0, kMaxFinger, finger)))
        return error(w[0] + " needs X Y [FINGER 0 to " + std::to_string(kMaxFinger) + "]");
    eng::Vec2 at{float(x), float(y)};
    const int id = int(finger);
    const std::string& c = w[0];
    // A tap matches both this test and the one for "up", so it begins and ends at the same point
    // with no frame between. "down" and "up" sent apart allow frames in the middle.
    if (c == "down" || c == "tap")
        host_.touch(eng::TouchPhase::Began, id, at);
    if (c == "move")
        host_.touch(eng::TouchPhase::Moved, id, at);
    if (c == "up" || c == "tap")
        host_.touch(eng::TouchPhase::Ended, id, at);
    return kOk;
}

std::string DriveSession::key(const Words& w)
{
    if (w.size() != 2 || (w[1] != "back" && w[1] != "menu"))
        return error("key needs back or menu");
    int code = w[1] == "back" ? eng::KeyCode::Back : eng::KeyCode::Menu;
    // Press and release are delivered together, before another frame runs.
    host_.key(code, true);
    host_.key(code, false);
    return kOk;
}

std::string DriveSession::hostReport(const Words& w)
{
    int64_t a = 0, b = 0;
    // A bare "host" leaves this empty, matches neither form and gets the usage error below, as
    // does a number that does not parse.
    const std::string what = w.size() > 1 ? w[1] : "";
    // Exactly four words, so the URL cannot hold spaces. The range makes the later cast to int
    // lossless.
    if ((what == "progress" || what == "complete") && w.size() == 4 && parseInt(w[3], INT32_MIN, INT32_MAX, a)) {
        host_.deliver({what == "progress" ? DownloadReport::Progress : DownloadReport::Complete, w[2], int(a)}, false);
        return kOk;
    }
    if (what == "message" && w.size() >= 4 && parseInt(w[2], INT32_MIN, INT32_MAX, a) &&
        parseInt(w[3], INT32_MIN, INT32_MAX, b)) {
        // The text is optional and keeps its spaces: "host message 3 1 hello there" passes 3, 1
        // and "hello there".
        host_.hostMessage(int(a), int(b), w.rest(4));
        return kOk;
    }
    return error("host needs: progress URL P | complete URL STATUS | message ID VALUE TEXT");
}

std::string DriveSession::shot(const Words& w)
{
    std::string path = w.rest(1);
    if (path.empty())
        return error("shot needs FILE");
    // An offscreen target keeps the picture last drawn, so drawing skips a
    // picture it holds; a window's buffer holds one only just after drawing.
    eng::Renderer& renderer = output_.renderer();
    if (output_.isWindow())
        renderer.setNeedsDrawing();
    bool rasterising = renderer.isRasterising();
    renderer.setRasterising(true);
    host_.draw();
    renderer.setRasterising(rasterising);
    if (!output_.saveFrame(path))
        return error("cannot write " + quoteShort(path));
    eng::Size size = output_.pixelSize();
    return "{\"ok\":true,\"width\":" + std::to_string(int(size.width)) +
           ",\"height\":" + std::to_string(int(size.height)) + "}";
}

std::string DriveSession::tree() const
{
    eng::Scene* scene = eng::SceneRunner::instance().getRunningScene();
    // With no running scene the answer is still ok, with null as the scene.
    return std::string("{\"ok\":true,\"scene\":") + (scene ? nodeTreeJson(*scene) : "null") + "}";
}

std::string DriveSession::messages()
{
    std::string out = "{\"ok\":true,\"messages\":[";
    // Puts a comma before each entry but the first; with no messages the list is simply [].
    bool first = true;
    for (auto& [title, text] : host_.takeMessages()) {
        out +=
            std::string(first ? "" : ",") + "{\"title\":" + jsonString(title) + ",\"text\":" + jsonString(text) + "}";
        first = false;
    }
    return out + "]}";
}

std::string DriveSession::audio() const
{
    std::string out = "{\"ok\":true,\"requests\":[";
    bool first = true;
    // Only the operation's name and the file of each request go into the answer.
    for (const eng::AudioRequest& r : eng::Audio::instance().takeRequests()) {
        out += std::string(first ? "" : ",") + "{\"op\":" + jsonString(eng::audioOpName(r.op)) +
               ",\"file\":" + jsonString(r.file) + "}";
        first = false;
    }
    return out + "]}";
}

std::string DriveSession::files() const
{
    namespace fs = std::filesystem;
    fs::path root(host_.settings().privateDir());
    std::vector<std::pair<std::string, uintmax_t>> found;
    std::error_code ec;
    // The error code forms do not throw: if the directory cannot be opened, ec ends the loop
    // before its first pass and the answer is an empty list.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            found.push_back({fs::relative(it->path(), root, ec).string(), it->file_size(ec)});
    // Directory order is unspecified, so sorting by path makes answers comparable between runs.
    std::sort(found.begin(), found.end());
    std::string out = "{\"ok\":true,\"files\":[";
    for (size_t i = 0; i < found.size(); ++i)
        out += std::string(i ? "," : "") + "{\"path\":" + jsonString(found[i].first) +
               ",\"size\":" + std::to_string(found[i].second) + "}";
    return out + "]}";
}

std::string DriveSession::downloads()
{
    std::string out = "{\"ok\":true,\"reports\":[";
    bool first = true;
    for (const DownloadReport& r : host_.takeDelivered()) {
        // The kind decides the name of the number: a progress report of 40 gives "value":40, a
        // finished download gives "status", 1 for success and 0 for failure.
        bool progress = r.kind == DownloadReport::Progress;
        out += std::string(first ? "" : ",") + "{\"url\":" + jsonString(r.url) +
               ",\"kind\":" + (progress ? "\"progress\",\"value\":" : "\"complete\",\"status\":") +
               std::to_string(r.value) + "}";
        first = false;
    }
    return out + "]}";
}
