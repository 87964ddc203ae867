#pragma once

#include <string>

namespace travonix {

// A large run touches tens of megabytes for the first time (the listing's
// records, the blocks' text, the findings), and on Linux each 4 KiB page of
// it is a fault of its own. Where the kernel gives large pages to memory
// that asks for them, this starts the program again (the same process, the
// same arguments) with glibc's malloc asking for them, before anything else
// is done; the programs it starts get the environment it was given. Only a
// run of an input of a megabyte or more is started again: starting costs a
// few milliseconds, the faults of a small run less.
//
// A run that disassembles builds its listing in memory as objdump writes
// it: the text and its records grow. There, large blocks come from the heap
// as small ones do, so that the room a grown block leaves is taken again by
// the next instead of every growth mapping fresh pages. A run on a listing
// file maps the file and grows little: its large blocks go on being mapped
// apart and given back at once, which keeps its peak lower.
//
// A user's own GLIBC_TUNABLES is left as it is, and with it glibc's
// choices: setting it, even empty, keeps the program from starting again.
// Elsewhere, or when the restart cannot be made, the program goes on as
// it was started.
void restartWithLargePagesFor(const std::string& input, bool disassembles, char* argv[]);

// Whether the kernel gives large pages to memory that asks for them (Linux:
// "always [madvise] never" shows madvise or always chosen).
[[nodiscard]] bool kernelGivesLargePages();

} // namespace travonix
