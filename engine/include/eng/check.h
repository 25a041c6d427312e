// Checks on programming errors that stay on in every build type: a failed
// check prints its message and where it failed, then aborts. Plain assert
// remains for checks that may vanish from an optimised build.
#pragma once

namespace eng {

/// Prints "file:line: check failed: message" on standard error and aborts.
[[noreturn]] void checkFailed(const char* file, int line, const char* message);

} // namespace eng

/// Aborts with `message` (a string literal) unless `condition` holds.
#define ENG_CHECK(condition, message)                                                                                  \
    ((condition) ? static_cast<void>(0) : ::eng::checkFailed(__FILE__, __LINE__, message))
