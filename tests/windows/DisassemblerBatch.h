#pragma once

#include <string>

namespace travonix::test {

// The window's tests give their disassembler as a few lines of shell; on
// Windows the same lines become a batch file that cmd.exe runs. Known forms,
// one per line or separated by "; ":
//   cat 'FILE'             the file's bytes on standard output
//   echo TEXT >> 'FILE'    TEXT appended to the file as a line
//   echo 'TEXT' >&2        TEXT on standard error
//   sleep N                waits N seconds (through the objdump stand-in)
//   exit N                 ends with exit code N
// Any other line fails the test that wrote it.
std::string batchForShellLines(const std::string& shellLines, const std::string& standInPath);

} // namespace travonix::test
