/*
 * Checks a planned conversion by presenting its rows to the relocation check as blocks, then
 * adding the findings about CFunction names. PlannedBlocks adapts the plan: in merged mode there
 * is one block whose routines are all the rows; otherwise each row is a block of one routine.
 * ConversionCheckRun keeps that adapter and a RelocationCheckRun together in one State, so helper
 * threads call help and findings then appends name clashes and bad names worked out from the files
 * the settings would write. writeFindingLine turns one finding into a TAB-separated line.
 */
#include "check/ConversionCheck.h"

#include "check/NameClash.h"
#include "check/RelocationCheck.h"

#include <cstdio>
#include <iterator>

namespace travonix::check {

namespace {

// The blocks of a planned conversion, read from the loaded listing: a
// routine's lines run after its header up to the empty line (or the next
// header) that ends its body, as its block gets them.
class PlannedBlocks : public BlockSource {
  public:
    PlannedBlocks(const Listing& listing, const ConversionPlan& plan, bool merged,
                  LinesPassed passed)
        : listing_(listing), plan_(plan), merged_(merged), passed_(std::move(passed)) {}

    std::size_t blockCount() const override {
        // An empty plan gives no block at all, even in merged mode; for example three rows give
        // one block of three routines when merged and three blocks of one routine otherwise.
        return merged_ ? (plan_.rows.empty() ? 0 : 1) : plan_.rows.size();
    }
    std::size_t routineCount(std::size_t) const override { return merged_ ? plan_.rows.size() : 1; }
    std::string_view routineName(std::size_t block, std::size_t routine) const override {
        return row(block, routine).name;
    }
    // The listing's records know where each line's TABs are: no line is
    // split again.
    void routineLines(std::size_t block, std::size_t routine, std::size_t from, std::size_t most,
                      std::vector<LineFields>& lines) const override {
        lines.clear();
        // `from` counts lines after the header, so a slice starting at 4096 begins at headerLine +
        // 4097; a result shorter than `most` tells the reader the body has ended.
        for (std::size_t i = row(block, routine).headerLine + 1 + from;
             i < listing_.size() && lines.size() < most; ++i) {
            const ListingLine& record = listing_.line(i);
            const std::string_view text = listing_.text(record);
            // The body ends at an empty line or at the next header, and also at the listing's end
            // through the loop condition.
            if (text.empty() || isHeaderText(text))
                break;
            LineFields& split = lines.emplace_back();
            split.count = listing_.fields(record, split.fields);
        }
    }

    // The line where the row at `place` starts: the listing's end after the
    // last row. A block other than the merged one holds one routine, so the
    // place after it is the next row.
    void checkedUpTo(const RoutinePlace& place) const override {
        if (!passed_)
            return;
        // The row index is the routine index in merged mode and the block plus routine index
        // otherwise; an index past the last row reports the listing's size.
        const std::size_t next = merged_ ? place.routine : place.block + place.routine;
        passed_(next < plan_.rows.size() ? plan_.rows[next].headerLine : listing_.size());
    }

  private:
    const BlockRow& row(std::size_t block, std::size_t routine) const {
        // In merged mode the routine picks the row; otherwise the block does, since each block
        // holds only routine 0.
        return plan_.rows[merged_ ? routine : block];
    }

    const Listing& listing_;
    const ConversionPlan& plan_;
    bool merged_;
    LinesPassed passed_;
};

// Lists each CFunction the settings would write, with its file name and header address, for the
// name checks; an empty plan gives no file.
std::vector<BlockFile> filesOf(const Listing& listing, const ConversionPlan& plan,
                               const ConversionSettings& settings) {
    std::vector<BlockFile> files;
    if (plan.rows.empty())
        return files;
    const auto addressOf = [&listing](const BlockRow& row) {
        // A header line beyond the listing gives address 0 rather than reading past its end.
        return row.headerLine < listing.size() ? listing.address(row.headerLine) : 0;
    };
    switch (settings.mode) {
    case OutputMode::Merged:
        files.push_back(
            {settings.mergedName, settings.mergedName + ".bas", addressOf(plan.rows[0])});
        break;
    case OutputMode::SingleFile:
        for (const BlockRow& row : plan.rows)
            files.push_back({row.name, plan.rows[0].name + ".bas", addressOf(row)});
        break;
    case OutputMode::IndividualFiles:
        for (const BlockRow& row : plan.rows)
            files.push_back({row.name, row.name + ".bas", addressOf(row)});
        break;
    }
    return files;
}

} // namespace

struct ConversionCheckRun::State {
    State(const Listing& listing, const ConversionPlan& plan, const ConversionSettings& settings,
          const ImageExtent* image, LinesPassed passed)
        : listing(listing), plan(plan), settings(settings),
          blocks(listing, plan, settings.mode == OutputMode::Merged, std::move(passed)),
          relocation(listing.fileText(), blocks, RelocationCheckRun::kShareRoutines, image) {}

    const Listing& listing;
    const ConversionPlan& plan;
    const ConversionSettings& settings;
    PlannedBlocks blocks;
    RelocationCheckRun relocation;
};

ConversionCheckRun::ConversionCheckRun(const Listing& listing, const ConversionPlan& plan,
                                       const ConversionSettings& settings, const ImageExtent* image,
                                       LinesPassed passed)
    : state_(std::make_unique<State>(listing, plan, settings, image, std::move(passed))) {}

ConversionCheckRun::~ConversionCheckRun() = default;

void ConversionCheckRun::help() {
    state_->relocation.help();
}

std::vector<Finding> ConversionCheckRun::findings() {
    // Relocation findings come first, then name clashes, then bad names, in the order the header
    // promises.
    std::vector<Finding> findings = state_->relocation.findings();
    const std::vector<BlockFile> files = filesOf(state_->listing, state_->plan, state_->settings);
    for (std::vector<Finding> names : {findNameClashes(files), findBadNames(files)})
        findings.insert(findings.end(), std::make_move_iterator(names.begin()),
                        std::make_move_iterator(names.end()));
    return findings;
}

std::vector<Finding> checkConversion(const Listing& listing, const ConversionPlan& plan,
                                     const ConversionSettings& settings) {
    ConversionCheckRun run(listing, plan, settings);
    return run.findings();
}

std::string findingLine(const Finding& finding) {
    std::string line;
    writeFindingLine(finding, line);
    return line;
}

void writeFindingLine(const Finding& finding, std::string& line) {
    // Sixteen bytes hold the eight hexadecimal digits of a 32-bit address and the terminating
    // zero.
    char address[16];
    std::snprintf(address, sizeof address, "%08x", finding.address);
    // assign replaces the previous line's text but keeps the string's room, so a reused string
    // does not grow again for each finding.
    line.assign(finding.function);
    line += '\t';
    line += address;
    line += '\t';
    line += findingKindName(finding.kind);
    line += '\t';
    finding.appendSentence(line);
}

} // namespace travonix::check
