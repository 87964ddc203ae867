/*
 * Gives each finding kind its user-visible name and builds a finding's sentence from its detail,
 * advice and the list of affected routines.
 */
#include "check/Finding.h"

namespace travonix::check {

std::string_view findingKindName(FindingKind kind) {
    switch (kind) {
    case FindingKind::AbsoluteAddress:
        return "absolute-address";
    case FindingKind::UnemittedSection:
        return "unemitted-section";
    case FindingKind::GpRelative:
        return "gp-relative";
    case FindingKind::OutsideCall:
        return "outside-call";
    case FindingKind::OutOfReach:
        return "out-of-reach";
    case FindingKind::IndirectJump:
        return "indirect-jump";
    case FindingKind::NameClash:
        return "name-clash";
    case FindingKind::BadName:
        return "bad-name";
    }
    // Reached only for a value outside the listed kinds, such as one made by a cast.
    return "unknown";
}

void Finding::appendAffected(std::string& text) const {
    if (affectedRoutines.empty())
        return;
    // One routine reads "run of", several read "runs of"; the names are joined by ", " and the
    // list ends with a period.
    text += affectedRoutines.size() == 1 ? kAffectsOne : kAffectsMany;
    for (std::size_t k = 0; k < affectedRoutines.size(); ++k) {
        if (k > 0)
            text += ", ";
        text += affectedRoutines[k];
    }
    text += '.';
}

std::string Finding::sentence() const {
    std::string text;
    // Reserving sentenceSize first lets the appends of detail, advice and names happen without
    // reallocating.
    text.reserve(sentenceSize());
    appendSentence(text);
    return text;
}

} // namespace travonix::check
