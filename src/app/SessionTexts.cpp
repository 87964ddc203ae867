#include "app/SessionTexts.h"

#include "check/InstructionLine.h"
#include "core/Messages.h"
#include "core/Version.h"

namespace travonix {

namespace {

std::string countOf(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::string listingNotReadableText(std::string_view path) {
    return "Cannot read the disassembly listing " + std::string(path);
}

std::string functionsFoundText(std::size_t functions) {
    return countOf(static_cast<std::int64_t>(functions), "function", "functions") + " found";
}

std::string runSummaryText(std::size_t functions, std::int64_t words, std::size_t files,
                           std::string_view folder) {
    return countOf(static_cast<std::int64_t>(functions), "function", "functions") + ", " +
           countOf(words, "word", "words") + ": " +
           countOf(static_cast<std::int64_t>(files), "file", "files") + " written to " +
           std::string(folder);
}

std::string elfChangedQuestion(std::string_view elfFileName) {
    return std::string(elfFileName) + "\r\nhas changed, Reload .ELF file ?";
}

std::string disassemblerSubstitutedText(std::string_view missing, std::string_view found) {
    return "Disassembler " + std::string(missing) + " not found; using " + std::string(found) +
           ", found on the search path";
}

std::string madeAtText(std::string_view date, std::string_view time) {
    return "Created at " + std::string(date) + "  " + std::string(time);
}

std::string jalrPlaceText(std::string_view function, std::uint32_t address) {
    return "JALR instruction found in " + std::string(function) + " at " +
           check::hexAddress(address);
}

std::string mainNotSelectedText(std::string_view mergedName, std::string_view firstRoutine) {
    return "main is in the list but not selected, so the entry word of the merged CFunction " +
           std::string(mergedName) + " is 0: BASIC calls " + std::string(firstRoutine) +
           ", its first routine. Select main to start there.";
}

std::string windowWords(std::string text) {
    static constexpr std::string_view kFlag = "--position-independent";
    static constexpr std::string_view kCaption = "Position independent";
    for (std::size_t at = text.find(kFlag); at != std::string::npos;
         at = text.find(kFlag, at + kCaption.size()))
        text.replace(at, kFlag.size(), kCaption);
    return text;
}

std::string listingFromEarlierRunText(std::string_view listingName, std::string_view modified,
                                      std::string_view elfName) {
    std::string text = "The listing shown is " + std::string(listingName);
    if (!modified.empty())
        text += " of " + std::string(modified);
    text += ", as an earlier run left it; Refresh disassembles " + std::string(elfName) + " anew";
    return text;
}

std::string nameCheckFailedText(std::string_view function, std::string_view why) {
    return "No file written for " + std::string(function) + ": " + std::string(why);
}

std::string completionTitle() {
    return std::string(kProductName) + " Maker";
}

} // namespace travonix
