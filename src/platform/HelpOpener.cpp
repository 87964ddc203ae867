#include "platform/HelpOpener.h"

#include "platform/HelpLocation.h"

#ifdef _WIN32
#include "platform/DetachedStart.h"
#else
#include "platform/ProgramSearch.h"
#endif

namespace travonix {

#ifdef _WIN32

// Started minimized with the focus (the command interpreter's own window),
// without waiting; the viewer it starts opens as the desktop decides.
HelpOpening openHelpDocument(const std::string& programFolder, const DesktopOpener&) {
    HelpOpening opening;
    opening.path = helpDocumentPlaces(programFolder).front();
    opening.opened = startDetached(helpCommandLine(programFolder), StartedWindow::Minimized);
    if (!opening.opened)
        opening.reason = "The command interpreter (cmd.exe) could not be started.";
    return opening;
}

#else

// No command interpreter with file associations here: the desktop's own
// opener (xdg-open on a Linux desktop) starts the PDF viewer.
HelpOpening openHelpDocument(const std::string& programFolder,
                             const DesktopOpener& openWithDesktop) {
    HelpOpening opening;
    const std::optional<std::string> found = findHelpDocument(programFolder);
    if (!found) {
        const std::vector<std::string> places = helpDocumentPlaces(programFolder);
        opening.path = places.front();
        opening.reason = "The help document is not installed: it is neither beside the program "
                         "nor in " +
                         places.back() + ".";
        return opening;
    }
    opening.path = *found;
    opening.opened = openWithDesktop && openWithDesktop(*found);
    if (opening.opened)
        return opening;
    if (!findProgramOnPath("xdg-open"))
        opening.reason = "The program xdg-open, which hands a document to the desktop's viewer, "
                         "is not installed: install the package xdg-utils, or open the file "
                         "yourself.";
    else
        opening.reason = "xdg-open found no program to open PDF files with: install a PDF "
                         "viewer, or open the file yourself.";
    return opening;
}

#endif

} // namespace travonix
