#pragma once

namespace travonix {

// Lets the window program's command-line answers ("--help", "--version", a
// wrong option) be printed where it was started from, as on Linux, instead
// of in a message box. A Windows program with a window starts without a
// console: when its standard output goes nowhere, it is joined to the
// console of the program that started it (cmd.exe, PowerShell), if any;
// and when there is somewhere to print, Qt is told to print there. Nothing
// is done elsewhere, or when no argument starts with "-" (a plain start, or
// one with a file to open, keeps the program quiet).
void printAnswersToStartingConsole(int argc, char** argv);

} // namespace travonix
