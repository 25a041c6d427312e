// Fuzzes the host's leaderboard file: whatever it holds, a new score keeps
// every board that could be read, and adds to its own board in order.
#include "fuzz_file.h"
#include "leaderboard.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    static const std::string path = fuzzPath("leaderboard.txt");
    Leaderboard board(writeFuzzFile(path, data, size));
    auto expected = board.load();
    (void)board.describe();
    if (!board.submit("fuzz.board", 7))
        __builtin_trap();
    auto& own = expected["fuzz.board"];
    own.push_back(7);
    std::sort(own.begin(), own.end(), std::greater<>());
    own.resize(std::min(own.size(), Leaderboard::kKept));
    if (board.load() != expected)
        __builtin_trap();
    std::remove(path.c_str());
    return 0;
}
