// Opening a sealed 1 MiB buffer with our envelope code, side by side with
// OpenSSL's Blowfish ECB over the same megabyte.
#define OPENSSL_API_COMPAT 0x10100000L
#include <benchmark/benchmark.h>
#include <openssl/blowfish.h>

#include <cstring>
#include <random>
#include <vector>

#include "contentkey.h"
#include "crypt.h"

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

void BM_EnvelopeOpen(benchmark::State& state)
{
    Crypt::bf cipher;
    cipher.SetKey(Crypt::kContentKey, Crypt::kContentKeyLen);
    const std::vector<unsigned char> plain = RandomBytes(kSize - 3);
    std::vector<unsigned char> sealed(static_cast<size_t>(Crypt::bf::GetEncryptLength(kSize - 3)));
    int len = 0;
    cipher.Encrypt(plain.data(), kSize - 3, sealed.data(), len);
    std::vector<unsigned char> work(sealed.size());
    for (auto _ : state) {
        std::memcpy(work.data(), sealed.data(), sealed.size());
        if (cipher.Decrypt(work.data(), len) != kSize - 3)
            state.SkipWithError("envelope did not open");
        benchmark::DoNotOptimize(work.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * len);
}

void BM_OpenSSL_BF_ECB(benchmark::State& state)
{
    BF_KEY key;
    BF_set_key(&key, Crypt::kContentKeyLen, Crypt::kContentKey);
    const std::vector<unsigned char> sealed = RandomBytes(kSize);
    std::vector<unsigned char> work(sealed.size());
    for (auto _ : state) {
        std::memcpy(work.data(), sealed.data(), sealed.size());
        for (int i = 0; i < kSize; i += 8)
            BF_ecb_encrypt(work.data() + i, work.data() + i, &key, BF_DECRYPT);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}

} // namespace

BENCHMARK(BM_EnvelopeOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSSL_BF_ECB)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
