// Preloaded into a program (LD_PRELOAD), logs the moment each of its
// SDL_RenderPresent calls returns to the file PRESENT_LOG names: one 8-byte
// count of CLOCK_MONOTONIC nanoseconds a present. bench_window.py preloads it
// into the game and its peer alike, so both are counted the same way.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer)
{
    using Present = void (*)(SDL_Renderer*);
    static const auto next = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static const int log = [] {
        const char* path = std::getenv("PRESENT_LOG");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    next(renderer);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ns = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (log >= 0 && write(log, &ns, sizeof ns) != sizeof ns)
        std::abort(); // a lost present would make every figure wrong
}
