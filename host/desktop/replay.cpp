// Replay: recorded input lines back into host calls, frame by frame.
#include "replay.h"

#include "hex.h"
#include "hostinput.h"
#include "numbers.h"
#include "unpacker.h"

#include "eng/fileutils.h"
#include "eng/scenerunner.h"

#include <climits>
#include <filesystem>
#include <sstream>

namespace {

// Puts a recorded run back. restoreRecordedFiles writes the saved files, and playRecording steps
// the host, passing the lines due at each frame count to apply before the next frame runs. apply
// picks the host call by the first word and checks the number of words and the form of the
// numbers; a line it refuses ends the replay with an error. File names are appended straight to
// the private directory, so that path must end in a slash.
bool integer(const std::string& word, int64_t& out) { return parseInt(word, INT32_MIN, INT32_MAX, out); }

// A file a download left, back in the private directory; false for a name
// that would reach outside it.
bool put(const std::string& name, const std::string& hexBytes, const std::string& privateDir) {
    std::string bytes;
    // Name and bytes are both checked before a folder is made, so a refused line leaves nothing on
    // disk.
    if (!isSafeEntryName(name) || !hexDecode(hexBytes, bytes)) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(privateDir + name).parent_path(), ec);
    return eng::FileUtils::writeFileAtomically(privateDir + name, bytes.data(), bytes.size());
}

// One input line as the host call it was; false when the line is not one.
bool apply(const std::string& line, GameHost& host, eng::Output& output) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty()) return false;
    const std::string& c = w[0];
    // Numbers read through integer fit 32 bits, so the later casts to int lose nothing.
    int64_t a = 0, b = 0;
    double x = 0, y = 0;
    // The phase is held between 0 and Cancelled before it is cast to the enum.
    if (c == "touch" && w.size() == 5 && integer(w[1], a) && a >= 0 && a <= int(eng::TouchPhase::Cancelled) &&
        integer(w[2], b) && parseReal(w[3], x) && parseReal(w[4], y)) {
        host.touch(eng::TouchPhase(a), int(b), {float(x), float(y)});
    } else if (c == "key" && w.size() == 3 && integer(w[1], a) && (w[2] == "0" || w[2] == "1")) {
        host.key(int(a), w[2] == "1");
    } else if (c == "put" && w.size() == 3) {
        return put(recordText(w[1]), w[2], host.settings().privateDir());
    } else if (c == "namedkey" && w.size() == 3 && (w[2] == "0" || w[2] == "1")) {
        host.namedKey(recordText(w[1]), w[2] == "1");
    } else if (c == "background" && w.size() == 1) {
        host.enterBackground();
    } else if (c == "foreground" && w.size() == 1) {
        host.enterForeground();
    } else if (c == "recreate" && w.size() == 1) {
        output.recreate();
        // The size is read after the output is recreated, so the game gets the new surface's
        // pixels.
        eng::Size size = output.pixelSize();
        host.surfaceRecreated(int(size.width), int(size.height));
    } else if (c == "clock" && w.size() == 2 && parseInt(w[1], 0, kMaxEpoch, a)) {
        host.setClock(a);
    } else if (c == "outgoing" && w.size() == 3) {
        host.sendOutgoing(recordText(w[1]), recordText(w[2]));
    } else if (c == "message" && w.size() == 4 && integer(w[1], a) && integer(w[2], b)) {
        host.hostMessage(int(a), int(b), recordText(w[3]));
    } else if ((c == "report" || c == "host") && w.size() == 4 && (w[1] == "progress" || w[1] == "complete") &&
               integer(w[3], a)) {
        // "report" and "host" lines build the same report and differ only in the flag given to
        // deliver.
        DownloadReport r{w[1] == "progress" ? DownloadReport::Progress : DownloadReport::Complete, recordText(w[2]), int(a)};
        host.deliver(r, c == "report");
    } else {
        return false;
    }
    return true;
}

} // namespace

bool restoreRecordedFiles(const Recording& recording, const std::string& privateDir) {
    std::error_code ec;
    std::filesystem::create_directories(privateDir, ec);
    // A name with a slash, or "..", is refused, so files land directly in the directory. The first
    // failure stops the loop, and files already written stay.
    for (const auto& [name, bytes] : recording.files)
        if (name.find('/') != std::string::npos || name == ".." ||
            !eng::FileUtils::writeFileAtomically(privateDir + name, bytes.data(), bytes.size()))
            return false;
    return true;
}

bool playRecording(const Recording& recording, GameHost& host, eng::Output& output, std::string& error) {
    float dt = float(eng::SceneRunner::instance().getFrameInterval());
    size_t next = 0;
    const auto& inputs = recording.inputs;
    while (!host.exitRequested()) {
        // With inputs at frames 0, 0 and 2, both first lines are applied before any frame runs,
        // and the third waits until the count is 2.
        for (; next < inputs.size() && inputs[next].first <= host.frames(); ++next) {
            // A frame number below the current count means the lines are out of order, as with 1
            // listed after 3, and that moment cannot be replayed.
            if (inputs[next].first < host.frames() || !apply(inputs[next].second, host, output)) {
                error = "cannot replay '" + inputs[next].second + "' after frame " + std::to_string(inputs[next].first);
                return false;
            }
        }
        // Checked after the inputs, so those recorded at the end frame itself still take effect.
        if (host.frames() >= recording.endFrame) break;
        host.frame(dt);
    }
    return true;
}
