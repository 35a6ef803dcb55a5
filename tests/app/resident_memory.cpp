/*
 * Reads current and peak resident memory from the kernel's per-process status lines, and restarts
 * the peak by writing to clear_refs.
 */
#include "resident_memory.h"

#include <fstream>
#include <string>

namespace {

long long StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // stoll skips the leading spaces and stops before the kB unit.
        if (line.rfind(field, 0) == 0) return std::stoll(line.substr(field.size()));
    }
    return 0;
}

}  // namespace

long long ResidentKiB() { return StatusKiB("VmRSS:"); }

long long PeakResidentKiB() { return StatusKiB("VmHWM:"); }

bool ResetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}
