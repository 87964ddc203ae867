#pragma once

#include <string>

namespace travonix {

// A large run touches tens of megabytes for the first time (the listing's
// records, the blocks' text, the findings), and on Linux each 4 KiB page of
// it is a fault of its own. For an ELF input of a megabyte or more, where
// the kernel gives large pages to memory that asks for them, this makes the
// heap ready before the run begins: blocks below 64 MiB are taken from the
// heap (the listing and its records grow in memory while objdump writes,
// and a grown block's old place is used again), and a stretch of it big
// enough for a large program's run asks for large pages. A run on a listing
// file keeps glibc's default, which gives large blocks back at once and
// keeps its peak lower. Built with TRAVONIX_LARGE_PAGE_HEAP on Linux with
// glibc; elsewhere it does nothing. The process, its arguments and its
// environment stay as they were: the programs it starts get the environment
// it was given.
void useLargePagesFor(const std::string& input, bool disassembles);

// Whether the kernel gives large pages to memory that asks for them (Linux:
// "always [madvise] never" shows madvise or always chosen).
[[nodiscard]] bool kernelGivesLargePages();

} // namespace travonix
