// Opening a sealed 1 MiB buffer with our envelope code, side by side with
// OpenSSL's Blowfish ECB over the same megabyte. BM_EnvelopeOpenRatio runs
// the two in turn and reports how many times faster the envelope opens, from
// each side's fastest pass (counter x_openssl, target >= 3.0): the load of a
// shared machine only ever adds time, and falls on both alike.
#define OPENSSL_API_COMPAT 0x10100000L
#include <benchmark/benchmark.h>

#include "contentkey.h"
#include "crypt.h"

#include <openssl/blowfish.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kSize = 1 << 20;

std::vector<unsigned char> RandomBytes(int n)
{
    std::mt19937 rng(1);
    std::vector<unsigned char> out(static_cast<size_t>(n));
    for (auto& b : out)
        b = static_cast<unsigned char>(rng());
    return out;
}

// A sealed megabyte of noise and the key schedules of both sides.
struct Fixture {
    Crypt::bf Cipher_;
    BF_KEY Key_{};
    std::vector<unsigned char> Sealed_, Work_;
    int Len_ = 0;

    Fixture()
    {
        Cipher_.SetKey(Crypt::kContentKey, Crypt::kContentKeyLen);
        BF_set_key(&Key_, Crypt::kContentKeyLen, Crypt::kContentKey);
        const std::vector<unsigned char> plain = RandomBytes(kSize - 3);
        Sealed_.resize(static_cast<size_t>(Crypt::bf::GetEncryptLength(kSize - 3)));
        Cipher_.Encrypt(plain.data(), kSize - 3, Sealed_.data(), Len_);
        Work_.resize(Sealed_.size());
    }
    bool OpenEnvelope()
    {
        std::memcpy(Work_.data(), Sealed_.data(), Sealed_.size());
        const bool opened = Cipher_.Decrypt(Work_.data(), Len_) == kSize - 3;
        benchmark::DoNotOptimize(Work_.data());
        return opened;
    }
    void OpenSSLDecrypt()
    {
        std::memcpy(Work_.data(), Sealed_.data(), Sealed_.size());
        for (int i = 0; i < Len_; i += 8)
            BF_ecb_encrypt(Work_.data() + i, Work_.data() + i, &Key_, BF_DECRYPT);
        benchmark::DoNotOptimize(Work_.data());
    }
};

void BM_EnvelopeOpen(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
        if (!f.OpenEnvelope())
            state.SkipWithError("envelope did not open");
    state.SetBytesProcessed(int64_t(state.iterations()) * f.Len_);
}

void BM_OpenSSL_BF_ECB(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
        f.OpenSSLDecrypt();
    state.SetBytesProcessed(int64_t(state.iterations()) * f.Len_);
}

void BM_EnvelopeOpenRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Fixture f;
    double ours = 1e9, theirs = 1e9;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f.OpenSSLDecrypt();
        const auto t1 = Clock::now();
        if (!f.OpenEnvelope())
            state.SkipWithError("envelope did not open");
        const auto t2 = Clock::now();
        theirs = std::min(theirs, std::chrono::duration<double>(t1 - t0).count());
        ours = std::min(ours, std::chrono::duration<double>(t2 - t1).count());
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["x_openssl"] = theirs / ours;
}

} // namespace

BENCHMARK(BM_EnvelopeOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSSL_BF_ECB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnvelopeOpenRatio)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
