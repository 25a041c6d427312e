// Token buckets; the full ones are forgotten when there are many, so the
// table stays as small as the keys that were busy lately.
#include "ratelimit.h"

#include <algorithm>

namespace {

constexpr size_t kForgetAbove = 100000;

} // namespace

RateLimit::RateLimit(double burst, double perMinute, Clock clock)
    : burst_(burst), perSecond_(perMinute / 60), clock_(std::move(clock))
{}

bool RateLimit::allow(const std::string& key)
{
    double now = clock_();
    std::lock_guard<std::mutex> lock(mutex_);
    if (buckets_.size() > kForgetAbove)
        forgetFull(now);
    auto [it, added] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, now - b.at) * perSecond_);
    b.at = now;
    if (b.tokens < 1)
        return false;
    b.tokens -= 1;
    return true;
}

void RateLimit::forgetFull(double now)
{
    for (auto it = buckets_.begin(); it != buckets_.end();)
        it = it->second.tokens + (now - it->second.at) * perSecond_ >= burst_ ? buckets_.erase(it) : std::next(it);
}
