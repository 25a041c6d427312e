// The failure path of ENG_CHECK.
#include "eng/check.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

void checkFailed(const char* file, int line, const char* message)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, message);
    std::fflush(stderr);
    std::abort();
}

} // namespace eng
