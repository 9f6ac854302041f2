#pragma once
// The process's own account of its resident memory (/proc/self/status), so a test can bound what a piece of
// work made it grow by: the peak is reset when the measurement starts, and the growth is that peak less the
// memory held at the start.

#include <fstream>
#include <string>

namespace testing_support {

class PeakMemory {
public:
    PeakMemory() {
        // "5" resets the peak resident size to the present one. Where the kernel refuses, the peak so far
        // stands in for the start, which can only hide growth below it.
        std::ofstream("/proc/self/clear_refs") << "5";
        baseline_ = kilobytes("VmHWM:");
    }

    // Bytes the resident peak has grown by since the measurement started.
    long long growth() const { return (kilobytes("VmHWM:") - baseline_) * 1024; }

    // Whether the growth stayed under `bytes`. Always so under ThreadSanitizer, whose shadow memory grows
    // several times over with what the program touches: the bound is checked by the other builds.
    bool stayedUnder(long long bytes) const {
#if defined(__SANITIZE_THREAD__)
        (void)bytes;
        return true;
#else
        return growth() < bytes;
#endif
    }

private:
    static long long kilobytes(const std::string& field) {
        std::ifstream status("/proc/self/status");
        std::string name;
        long long value = 0;
        while (status >> name) {
            if (name == field) {
                status >> value;
                return value;
            }
            status.ignore(1 << 16, '\n');
        }
        return 0;
    }

    long long baseline_ = 0;
};

}  // namespace testing_support
