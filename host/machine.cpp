/*
 * Asks the system for physical memory, this process's processor time and voluntary waits, and a
 * clock for measuring intervals.
 */
#include "host/machine.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

namespace host {

uint64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for an unknown value, which the casts below would turn into a huge number.
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

ProcessUsage CurrentProcessUsage() {
    ProcessUsage usage;
    rusage ru{};
    if (getrusage(RUSAGE_SELF, &ru) != 0) return usage;
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    usage.cpuSeconds = seconds(ru.ru_utime) + seconds(ru.ru_stime);
    usage.waits = static_cast<uint64_t>(ru.ru_nvcsw);
    return usage;
}

// Only differences between two results mean anything.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace host
