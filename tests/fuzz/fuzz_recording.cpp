// Fuzzes the recording reader and what a replay writes: a recording it accepts
// has its private files and downloaded files put into a scratch folder, as a
// replay does, and nothing outside that folder may change.
#include "fuzz_file.h"
#include "hostinput.h"
#include "recording.h"
#include "replay.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// The scratch folder lies deep in a folder of this process's own, so that a
// path that climbs out of it lands where it is seen.
const std::string& world()
{
    static const std::string dir = fuzzPath("world");
    return dir;
}

// What the world holds outside the scratch folder: names and sizes.
std::map<std::string, uintmax_t> outside(const std::string& scratch)
{
    std::map<std::string, uintmax_t> seen;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(world(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        if (path.rfind(scratch, 0) == 0) {
            it.disable_recursion_pending();
            continue;
        }
        seen[path] = it->is_regular_file(ec) ? it->file_size(ec) : 0;
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string file = world() + "/run.rec", scratch = world() + "/a/b/c/d/scratch";
    std::error_code ec;
    fs::create_directories(world() + "/a/b/c/d", ec);
    writeFuzzFile(file, data, size);
    const auto before = outside(scratch);
    Recording recording;
    std::string error;
    if (recording.load(file, error)) {
        const std::string privateDir = scratch + "/" + recording.packageName + "/";
        restoreRecordedFiles(recording, privateDir);
        RecordingLines lines;
        int64_t frame = 0;
        std::string line, input;
        if (lines.open(file, error))
            while (lines.next(line, error))
                if (recordedInput(line, frame, input))
                    if (auto parsed = parseInput(input); parsed && std::holds_alternative<input::Put>(*parsed))
                        putRecordedFile(std::get<input::Put>(*parsed), privateDir);
    }
    fs::remove_all(scratch, ec);
    if (outside(scratch) != before)
        __builtin_trap();
    return 0;
}
