#pragma once

#include <string>

namespace travonix {

// Prints the window program's command-line answers ("--help", "--version",
// a wrong option) where it was started from, as a console program does.
// On Windows a program with a window starts without a console: when its
// standard output or error goes nowhere, the text goes to the console of
// the program that started it (cmd.exe, PowerShell), if there is one, as
// UTF-16 through the console's own call; to a file or pipe as UTF-8.
// Elsewhere it is written to standard output or standard error.
void printToStartingConsole(const std::string& utf8Text, bool toError);

} // namespace travonix
