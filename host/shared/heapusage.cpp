// The heap in use: from the sanitizer's allocator when there is one, else the C library's.
#include "heapusage.h"

#if defined(__SANITIZE_ADDRESS__)
#define PONDARIA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PONDARIA_ASAN 1
#endif
#endif

#ifdef PONDARIA_ASAN
// From the sanitizer's runtime (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

std::size_t heapInUse()
{
    return __sanitizer_get_current_allocated_bytes();
}
#elif defined(__EMSCRIPTEN__)
#include <malloc.h>

std::size_t heapInUse()
{
    return std::size_t(mallinfo().uordblks);
}
#else
#include <malloc.h>

std::size_t heapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
#endif
