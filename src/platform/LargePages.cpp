#include "platform/LargePages.h"

#include <cstdlib> // defines __GLIBC__ where glibc is the C library

#if defined(__linux__) && defined(__GLIBC__)

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace travonix {

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
// Set to the process id before the restart, which keeps it: a stale value
// left in a user's environment is not taken for this program's own.
constexpr const char* kRestarted = "TRAVONIX_LARGE_PAGES_FOR";

constexpr std::uintmax_t kLargeInput = 1u << 20;

bool isLargeInput(const std::string& input) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(input, error);
    return !error && size >= kLargeInput;
}

// Blocks below 64 MiB from the heap where the listing grows: a large
// program's listing is some 30 MB, and its records a third of that.
const char* largeRunTunables(bool disassembles) {
    return disassembles ? "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=67108864"
                        : "glibc.malloc.hugetlb=1";
}

void forgetRestart() {
    ::unsetenv(kTunables);
    ::unsetenv(kRestarted);
}

} // namespace

bool kernelGivesLargePages() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    return text.find("[madvise]") != std::string::npos ||
           text.find("[always]") != std::string::npos;
}

void restartWithLargePagesFor(const std::string& input, bool disassembles, char* argv[]) {
    const std::string self = std::to_string(::getpid());
    if (const char* restarted = std::getenv(kRestarted);
        restarted != nullptr && self == restarted) {
        // glibc read its setting as this process began; the programs it
        // starts (the disassembler) see the environment the user gave.
        forgetRestart();
        return;
    }
    if (std::getenv(kTunables) != nullptr || !isLargeInput(input) || !kernelGivesLargePages())
        return;
    if (::setenv(kTunables, largeRunTunables(disassembles), 1) == 0 &&
        ::setenv(kRestarted, self.c_str(), 1) == 0)
        ::execv("/proc/self/exe", argv);
    forgetRestart(); // not restarted: goes on with the pages it has
}

} // namespace travonix

#else

namespace travonix {

bool kernelGivesLargePages() {
    return false;
}

void restartWithLargePagesFor(const std::string&, bool, char*[]) {}

} // namespace travonix

#endif
