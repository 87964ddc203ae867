#include "platform/LargePages.h"

#include <cstdlib> // defines __GLIBC__ where glibc is the C library

#if defined(__linux__) && defined(__GLIBC__)

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace travonix {

namespace {

constexpr std::uintmax_t kLargeInput = std::uintmax_t{1} << 20;
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Blocks below this come from the heap: a large program's listing is some
// 30 MB, its records a third of that, and both grow while objdump writes.
constexpr int kHeapBlocksBelow = 64 << 20;
// The stretch of heap made ready, a little below the blocks' bound.
constexpr std::size_t kReadyHeap = std::size_t{60} << 20;

[[maybe_unused]] bool isLargeInput(const std::string& input) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(input, error);
    return !error && size >= kLargeInput;
}

} // namespace

bool kernelGivesLargePages() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    return text.find("[madvise]") != std::string::npos ||
           text.find("[always]") != std::string::npos;
}

void useLargePagesFor(const std::string& input, bool disassembles) {
#if TRAVONIX_LARGE_PAGE_HEAP
    if (!disassembles || !isLargeInput(input) || !kernelGivesLargePages())
        return;
    // Large blocks from the heap, and the heap's free end kept rather than
    // given back, so that the stretch made ready below is used again.
    if (::mallopt(M_MMAP_THRESHOLD, kHeapBlocksBelow) == 0 ||
        ::mallopt(M_TRIM_THRESHOLD, 2 * kHeapBlocksBelow) == 0)
        return;
    // The heap grows by one block of the stretch's size; its pages are not
    // touched yet. Asked for large pages, then freed: later blocks are cut
    // from it.
    void* block = std::malloc(kReadyHeap);
    if (block == nullptr)
        return;
    const auto begin =
        (reinterpret_cast<std::uintptr_t>(block) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0)) & ~(kLargePage - 1);
    if (end > begin)
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    std::free(block);
#else
    (void)input;
    (void)disassembles;
#endif
}

} // namespace travonix

#else

namespace travonix {

bool kernelGivesLargePages() {
    return false;
}

void useLargePagesFor(const std::string&, bool) {}

} // namespace travonix

#endif
