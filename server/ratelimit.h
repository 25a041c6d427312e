// A rate limit per key (a player id, an address): a bucket of `burst` requests
// that refills at `perMinute`, on a clock the caller gives (tests use their own).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimit {
public:
    using Clock = std::function<double()>; // seconds, never going back

    RateLimit(double burst, double perMinute, Clock clock);
    /// Takes one request from `key`'s bucket; false when it is empty.
    bool allow(const std::string& key);

private:
    struct Bucket {
        double tokens, at;
    };
    void forgetFull(double now);

    double burst_, perSecond_;
    Clock clock_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};
