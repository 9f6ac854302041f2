#pragma once

#include <cstdint>

namespace ns {

// arc4random_uniform: uniform in [0, n) (0 when n is 0). Any thread. Seeded from the system unless a test
// seeds it.
std::uint32_t random(std::uint32_t n);
// A full 32-bit random number (arc4random).
std::uint32_t random32();
// Makes the sequence repeatable (tests).
void seedRandom(std::uint64_t seed);

}  // namespace ns
