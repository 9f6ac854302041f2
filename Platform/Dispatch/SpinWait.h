#pragma once
// A short busy wait for hand-offs between our own threads. Waking a sleeping thread costs tens of
// microseconds on a virtual machine whose idle processors halt; a thread that keeps looking for a little
// while after its work is done picks up the next piece at once. Bounded, so an idle process stays idle.

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace dispatch::detail {

inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Polls `ready` until it answers true (then true) or `window` has passed (then false).
template <class Ready>
bool spinUntil(Ready&& ready, std::chrono::microseconds window) {
    const auto deadline = std::chrono::steady_clock::now() + window;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) {
                return true;
            }
            cpuRelax();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return ready();
        }
    }
}

}  // namespace dispatch::detail
