#include "app/ShownFindings.h"

#include "check/InstructionLine.h"
#include "core/Text.h"

namespace travonix {

// A run announces every finding, tens of thousands in a large program: the
// text is made in one piece.
namespace {

std::string lineOf(const check::Finding& finding, std::string_view kind) {
    std::string text;
    text.reserve(finding.function.size() + 12 + kind.size() + 2 + finding.sentenceSize());
    text += finding.function;
    text += "  ";
    text += check::hexAddress(finding.address);
    text += "  ";
    text += kind;
    text += "  ";
    finding.appendSentence(text);
    return text;
}

} // namespace

std::string findingText(const check::Finding& finding) {
    return lineOf(finding, check::findingKindName(finding.kind));
}

std::string findingText(const ShownFinding& shown) {
    return lineOf(shown.finding, findingKindText(shown));
}

std::string_view findingKindText(const ShownFinding& shown) {
    return shown.noteKind.empty() ? check::findingKindName(shown.finding.kind) : shown.noteKind;
}

ShownFinding noteAt(const Session& session, std::size_t headerLine, std::string_view kind,
                    std::string text) {
    ShownFinding note;
    note.noteKind = kind;
    note.finding.detail = std::move(text);
    if (headerLine < session.listing.size()) {
        note.finding.function =
            std::string(headerNameOf(session.listing.text(headerLine)).value_or(""));
        note.finding.address = session.listing.address(headerLine);
        note.listingLine = static_cast<int>(headerLine);
    }
    for (std::size_t e = 0; e < session.functions.size(); ++e)
        if (session.functions[e].headerLine == headerLine) {
            note.function = static_cast<int>(e);
            break;
        }
    return note;
}

std::size_t findingLineIn(const Listing& listing, std::size_t header,
                          const check::Finding& finding) {
    if (finding.kind == check::FindingKind::NameClash ||
        finding.kind == check::FindingKind::BadName)
        return header;
    for (std::size_t i = header + 1; i < listing.size(); ++i) {
        const std::string_view text = listing.text(i);
        if (text.empty() || isHeaderText(text))
            break;
        if (listing.address(i) == finding.address)
            return i;
    }
    return header;
}

} // namespace travonix
