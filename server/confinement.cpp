// Landlock by its system calls; the structures are spelt out here, since the
// C library's kernel headers may predate the network rights.
#include "confinement.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct RulesetAttributes {
    uint64_t handledFs;
    uint64_t handledNet; // version 4 on
};

struct PathBeneath {
    uint64_t allowed;
    int32_t parentFd;
} __attribute__((packed));

constexpr uint32_t kCreateVersion = 1; // LANDLOCK_CREATE_RULESET_VERSION
constexpr int kRulePathBeneath = 1;
// Every right that changes the file system: write (bit 1), remove and make (4 to 12),
// refer (13, version 2), truncate (14, version 3). Reading (2, 3) and running (0) stay free.
constexpr uint64_t kWritesOfVersion1 = 0x1ff2;
constexpr uint64_t kRefer = 1ull << 13, kTruncate = 1ull << 14;
constexpr uint64_t kBindTcp = 1, kConnectTcp = 2; // version 4

// AddressSanitizer reserves terabytes of address space at start, so a build
// with it (the tests' sanitized one) cannot bound a worker's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceBounded = false;
#elif defined(__has_feature)
constexpr bool kAddressSpaceBounded = !__has_feature(address_sanitizer);
#else
constexpr bool kAddressSpaceBounded = true;
#endif

bool limit(int resource, rlim_t soft, rlim_t hard)
{
    rlimit r{soft, hard};
    return setrlimit(resource, &r) == 0;
}

} // namespace

int landlockVersion()
{
    long version = syscall(SYS_landlock_create_ruleset, nullptr, 0, kCreateVersion);
    return version > 0 ? int(version) : 0;
}

bool confineTo(const char* folder, int version)
{
    uint64_t writes = kWritesOfVersion1 | (version >= 2 ? kRefer : 0) | (version >= 3 ? kTruncate : 0);
    RulesetAttributes attributes{writes, version >= 4 ? kBindTcp | kConnectTcp : 0};
    size_t size = version >= 4 ? sizeof attributes : sizeof attributes.handledFs;
    int ruleset = int(syscall(SYS_landlock_create_ruleset, &attributes, size, 0));
    if (ruleset < 0)
        return false;
    int beneath = open(folder, O_PATH | O_CLOEXEC);
    PathBeneath rule{writes, beneath};
    bool confined = beneath >= 0 && syscall(SYS_landlock_add_rule, ruleset, kRulePathBeneath, &rule, 0) == 0 &&
                    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    if (beneath >= 0)
        close(beneath);
    close(ruleset);
    return confined;
}

bool boundTo(const char* folder, const WorkerLimits& limits, int landlock)
{
    auto memory = rlim_t(limits.memoryBytes), file = rlim_t(limits.fileBytes);
    return limit(RLIMIT_CPU, rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1) &&
           (!kAddressSpaceBounded || limit(RLIMIT_AS, memory, memory)) && limit(RLIMIT_FSIZE, file, file) &&
           limit(RLIMIT_NOFILE, 64, 64) && limit(RLIMIT_CORE, 0, 0) && (landlock == 0 || confineTo(folder, landlock));
}
