// Whole-text number parsing on strtoll / strtod.
#include "numbers.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

bool parseInt(const std::string& text, int64_t min, int64_t max, int64_t& out)
{
    // strtoll skips leading white space by itself, so it is refused here.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    // strtoll sets errno on overflow but never clears it, so an old error would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max)
        return false;
    out = v;
    return true;
}

bool parseReal(const std::string& text, double& out)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan", which isfinite turns away; `out` is untouched on failure.
    if (errno != 0 || *end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}
