/*
 * Keeps one process-wide 64-bit Mersenne Twister, seeded once from std::random_device and never
 * destroyed, and serves bounded draws, raw 32-bit draws and reseeding, each taken under the
 * generator's mutex.
 */
#include "Foundation/Random.h"

#include "Foundation/NoDestructor.h"

#include <mutex>
#include <random>

namespace ns {

namespace {

struct Generator {
    std::mutex lock;
    std::mt19937_64 engine{std::random_device{}()};
};

Generator& generator() {
    static ns::NoDestructor<Generator> g;
    return *g;
}

}  // namespace

std::uint32_t random(std::uint32_t n) {
    if (n == 0) return 0;
    auto& g = generator();
    std::lock_guard guard(g.lock);
    return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(g.engine);
}

std::uint32_t random32() {
    auto& g = generator();
    std::lock_guard guard(g.lock);
    // The engine yields 64 bits; the high 32 are returned.
    return static_cast<std::uint32_t>(g.engine() >> 32);
}

void seedRandom(std::uint64_t seed) {
    auto& g = generator();
    std::lock_guard guard(g.lock);
    g.engine.seed(seed);
}

}  // namespace ns
