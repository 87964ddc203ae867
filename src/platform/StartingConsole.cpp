/*
 * Sends command-line text to wherever the program was started from. On Windows it first uses the
 * standard handle if that handle leads somewhere, and otherwise attaches to the parent's console
 * and opens its output. It then writes converted UTF-16 to a console, or the raw UTF-8 bytes to a
 * file or pipe. Other systems write through the C standard streams.
 */
#include "platform/StartingConsole.h"

#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace travonix {

namespace {

bool goesSomewhere(HANDLE handle) {
    // GetFileType reports unknown for a handle that leads nowhere, so a set but dead handle is
    // rejected too.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void printToStartingConsole(const std::string& utf8Text, bool toError) {
    HANDLE handle = GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (!goesSomewhere(handle)) {
        // With no parent console there is nowhere to print, so the text is dropped.
        if (!AttachConsole(ATTACH_PARENT_PROCESS))
            return;
        handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return;
    }
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, and that is how a console is told apart
    // from a redirected file or pipe.
    if (GetConsoleMode(handle, &mode)) {
        // The first call only measures the UTF-16 length; a zero or failed count leaves the wide
        // string empty.
        const int size = MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(),
                                             static_cast<int>(utf8Text.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
        if (size > 0)
            MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), static_cast<int>(utf8Text.size()),
                                wide.data(), size);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    DWORD written = 0;
    WriteFile(handle, utf8Text.data(), static_cast<DWORD>(utf8Text.size()), &written, nullptr);
}

} // namespace travonix

#else

#include <cstdio>

namespace travonix {

void printToStartingConsole(const std::string& utf8Text, bool toError) {
    std::FILE* stream = toError ? stderr : stdout;
    std::fputs(utf8Text.c_str(), stream);
    // Flushed at once so the text shows before the program goes on or exits.
    std::fflush(stream);
}

} // namespace travonix

#endif
