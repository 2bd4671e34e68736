#pragma once
// Processor time (user + system) of this process and of its finished children, in milliseconds. On a
// machine shared with other work the wall time mostly measures the wait for a processor; the processor
// time measures the work, so the benchmarks compare it and print the wall time beside it.
#include <sys/resource.h>

namespace dv::bench {

inline double cpuMs(int who)
{
    rusage u{};
    getrusage(who, &u);
    return (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1000.0 +
           (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) / 1000.0;
}
// This process.
inline double selfCpuMs() { return cpuMs(RUSAGE_SELF); }
// The children waited for so far (a QProcess once it has finished).
inline double childrenCpuMs() { return cpuMs(RUSAGE_CHILDREN); }

} // namespace dv::bench
