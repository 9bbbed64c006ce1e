#include "platform/Random.h"
#include <chrono>
#include <sys/random.h>

uint64_t Random::s_[2] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull};

static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Random::EntropySeed() {
    uint64_t seed = 0;
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed)) return seed;
    // Without the kernel's pool (very early in boot), the clock still differs between starts.
    uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return SplitMix(x);
}

void Random::InitState(uint64_t seed) {
    uint64_t x = seed;
    s_[0] = SplitMix(x);
    s_[1] = SplitMix(x);
    if (s_[0] == 0 && s_[1] == 0) s_[1] = 1;
}

uint32_t Random::NextU32() {
    // xorshift128+: small, fast, and the same sequence on every platform.
    uint64_t s1 = s_[0];
    const uint64_t s0 = s_[1];
    s_[0] = s0;
    s1 ^= s1 << 23;
    s_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<uint32_t>((s_[1] + s0) >> 32);
}

int32_t Random::Range(int32_t a, int32_t b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps the draw unbiased for any span.
    uint64_t limit = (0x100000000ull / span) * span;
    uint64_t r;
    do { r = NextU32(); } while (r >= limit);
    return static_cast<int32_t>(a + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out.
    return static_cast<float>(NextU32() >> 8) / 16777215.f;
}

float Random::Range(float a, float b) { return a + (b - a) * value(); }
