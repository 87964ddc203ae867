#include "platform/StartingConsole.h"

#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace travonix {

namespace {

bool goesSomewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void printAnswersToStartingConsole(int argc, char** argv) {
    bool option = false;
    for (int i = 1; i < argc; ++i)
        option = option || argv[i][0] == '-';
    if (!option)
        return;
    bool printable = goesSomewhere(STD_OUTPUT_HANDLE);
    if (!printable && AttachConsole(ATTACH_PARENT_PROCESS)) {
        // The C library's streams were set up before there was a console.
        printable = std::freopen("CONOUT$", "w", stdout) != nullptr;
        (void)std::freopen("CONOUT$", "w", stderr);
    }
    // Qt's command-line parser shows its answers in a message box unless
    // this is set (or the program has a console of its own).
    if (printable)
        _putenv_s("QT_COMMAND_LINE_PARSER_NO_GUI_MESSAGE_BOXES", "1");
}

} // namespace travonix

#else

namespace travonix {

void printAnswersToStartingConsole(int, char**) {}

} // namespace travonix

#endif
