#pragma once

#include "platform/HelpCommandLine.h"

#include <functional>
#include <string>

namespace travonix {

// What became of a request to open the help document.
struct HelpOpening {
    bool opened = false;
    std::string path;   // the document opened, or where it was looked for
    std::string reason; // why it was not opened ("" when it was)
};

// Hands a document to the desktop's viewer without waiting; false when the
// desktop could not. The window gives its toolkit's; this layer has none.
using DesktopOpener = std::function<bool(const std::string& path)>;

// Opens the help document with the desktop's viewer and does not wait. On
// Windows the command interpreter opens the one beside the program (see
// helpCommandLine); elsewhere `openWithDesktop` opens the first found of
// helpDocumentPlaces(), and when it cannot, the reason names the program
// missing (xdg-open, the desktop's opener, and its package) or the viewer.
[[nodiscard]] HelpOpening openHelpDocument(const std::string& programFolder,
                                           const DesktopOpener& openWithDesktop);

} // namespace travonix
