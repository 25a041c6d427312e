// Fuzzes the drive protocol's command parser on a running game: every line
// gets exactly one answer line of JSON that says ok true or false. Lines that
// would write files where the input says, end the session, run many frames
// or rebuild the surface are left out.
#include "drive.h"
#include "fuzz_file.h"
#include "gamehost.h"
#include "virtualclock.h"

#include "eng/renderer.h"
#include "eng/scenerunner.h"
#include "eng/texturecache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr double kMostFrames = 2; // frames a command may run: the parser is under test, not long play

bool harmless(const std::string& line)
{
    std::istringstream words(line);
    std::string command, count;
    words >> command >> count;
    // recreate rebuilds every texture of the real game: a parse of two words
    // that would cost more than a hundred other commands.
    if (command == "shot" || command == "quit" || command == "outgoing" || command == "recreate")
        return false;
    const double n = std::strtod(count.c_str(), nullptr);
    if (command == "step")
        return !(n > kMostFrames);
    if (command == "advance")
        return !(n * 60 > kMostFrames);
    return true;
}

DriveSession& session()
{
    static std::unique_ptr<eng::Output> output = eng::Output::createOffscreen(80, 128);
    static std::unique_ptr<GameHost> host = [] {
        Settings s;
        s.headless = true;
        s.drive = true;
        s.storageDir = fuzzPath("storage");
        s.resourcesDir = FUZZ_RESOURCES_DIR;
        VirtualClock::install(1000000000);
        // As the headless program runs: frames build their picture without
        // rasterising it, and pictures are decoded only for a shot (left out here).
        output->renderer().setRasterising(false);
        eng::TextureCache::instance().setDecodingDeferred(true);
        eng::SceneRunner::instance().setRenderer(&output->renderer());
        auto made = std::make_unique<GameHost>(s, HostMode{false, true, true});
        made->start(80, 128);
        return made;
    }();
    static DriveSession drive(*host, *output);
    return drive;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 12)
        return 0;
    DriveSession& drive = session();
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);) {
        if (!harmless(line))
            continue;
        const std::string answer = drive.execute(line);
        if (answer.find('\n') != std::string::npos ||
            (answer.rfind("{\"ok\":true", 0) != 0 && answer.rfind("{\"ok\":false,\"error\":", 0) != 0))
            __builtin_trap();
    }
    return 0;
}
