#include "pipeline/Pipeline.h"

#include "check/ConversionCheck.h"
#include "check/FindingAdvice.h"
#include "check/RelocationCheck.h"
#include "core/JumpRewriter.h"
#include "core/TextBehind.h"

#include <algorithm>
#include <future>
#include <map>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace travonix {

namespace {

// Runs `work` on another thread when one is to be had, else here and now.
template <typename Work> std::future<void> beside(Work work) {
    try {
        return std::async(std::launch::async, std::move(work));
    } catch (const std::system_error&) {
        work();
        return {};
    }
}

// The files of a built run written; only the clipboard's file keeps its text.
void writeRun(GeneratedBlocks& blocks, const ConversionPlan& plan, const ConversionRequest& request,
              FileWriter& writer, ConversionResult& result) {
    const ConversionSettings& settings = request.settings;
    std::vector<OutputFile> files = basFiles(blocks, plan, settings, request.separator);
    result.written = writeFiles(files, settings.outputFolder, request.separator, writer,
                                request.cancel.get(), request.onFileWritten);
    if (result.written.cancelled)
        result.outcome = ConversionResult::Outcome::Cancelled;
    if (result.written.clipboardFile && request.keepClipboardText)
        result.clipboardFile = std::move(files[*result.written.clipboardFile]);
    files.clear();
    if (settings.keepListingCopy)
        result.listingCopy = std::move(blocks.listingCopy);
    result.completion = completionMessage(plan, settings, result.written.writtenNames);
}

// The check reads the listing as linked; a re-laid block no longer has the
// problems the re-laying solved, what it left says why, and each problem
// left names the other routines whose run goes through it.
// The row an address of the program lies in, by its header's name, when
// that row is not in the block: selecting it too would let re-laying move
// the address.
std::optional<std::string> rowToSelect(const check::ImageExtent& image,
                                       const std::unordered_set<std::string_view>& selected,
                                       std::uint32_t target) {
    const check::ImageSection* section = image.sectionAt(target);
    if (section == nullptr || !check::isCarriedSection(section->name))
        return std::nullopt;
    std::string symbol = image.symbolAt(target);
    if (const std::size_t plus = symbol.rfind('+'); plus != std::string::npos)
        symbol.resize(plus);
    if (symbol.empty() || selected.contains(symbol))
        return std::nullopt;
    return symbol;
}

void applyRelay(const RelayReport& report, const ConversionPlan& plan,
                const check::ImageExtent& image, std::vector<check::Finding>& findings) {
    if (!report.relaid)
        return;
    std::erase_if(findings, [&report](const check::Finding& f) {
        const bool movable = f.kind == check::FindingKind::AbsoluteAddress ||
                             f.kind == check::FindingKind::IndirectJump ||
                             f.kind == check::FindingKind::OutsideCall;
        return movable && std::binary_search(report.fixed.begin(), report.fixed.end(), f.address);
    });
    // Looked up once per finding: a merged block of a large program has
    // tens of thousands of findings, rows and words left.
    std::unordered_map<std::uint32_t, relay::LeftReason> leftAt;
    for (const relay::LeftAsIs& left : report.left)
        leftAt.try_emplace(left.address, left.reason);
    std::unordered_set<std::string_view> selected;
    for (const BlockRow& row : plan.rows)
        selected.insert(row.name);
    std::map<std::size_t, std::vector<std::string>> affected; // by routine, found once
    for (check::Finding& f : findings) {
        if (const auto left = leftAt.find(f.address); left != leftAt.end()) {
            // A jump the re-laying could not prove still got the
            // displacement: it is not left as it was.
            f.detail += left->second == relay::LeftReason::JumpSourceUnknown
                            ? " (--position-independent: "
                            : " (--position-independent leaves it as it is: ";
            f.detail += relay::leftReasonText(left->second);
            f.detail += ")";
        }
        if (f.kind == check::FindingKind::AbsoluteAddress && f.target != 0)
            if (const std::optional<std::string> row = rowToSelect(image, selected, f.target)) {
                f.detail += ", which is not in the merged block: select " + *row + " too";
                f.advice = check::kSelectTooAdvice;
            }
        auto [it, fresh] = affected.try_emplace(f.routine);
        if (fresh)
            for (std::size_t r : relay::routinesReaching(report.reachedDirectlyFrom, f.routine))
                if (r < plan.rows.size() && !plan.rows[r].readOnlyData)
                    it->second.push_back(plan.rows[r].name);
        if (it->second.empty())
            continue;
        f.affectedRoutines = it->second;
    }
}

bool cancelled(const ConversionRequest& request) {
    return request.cancel && request.cancel->requested();
}

bool relays(const ConversionSettings& settings) {
    return settings.positionIndependent && settings.mode == OutputMode::Merged;
}

} // namespace

std::string relayReportText(const RelayReport& report) {
    if (!report.relaid)
        return "--position-independent: the merged block stays as built: " + report.refusal;
    return "--position-independent: " + std::to_string(report.wordsBefore) + " words before, " +
           std::to_string(report.wordsAfter) + " after re-laying";
}

namespace {

LoadedListing loadedOf(ReadResult read, JumpReport jumps, check::ImageExtent image) {
    LoadedListing loaded;
    loaded.listing = std::move(read.listing);
    loaded.functions = std::move(read.functions);
    loaded.diagnostics = std::move(read.diagnostics);
    loaded.image = std::move(image);
    for (Diagnostic& d : jumps.diagnostics)
        loaded.diagnostics.push_back(std::move(d));
    return loaded;
}

// Rewrites the jumps of the lines as they are read.
class JumpsAsRead final : public ListingFollower {
  public:
    void textArrived(std::string_view, std::size_t, std::size_t) override {}
    void linesRead(Listing& listing, std::size_t first) override {
        jumps.rewrite(listing, first, listing.size());
    }
    JumpRewriting jumps;
};

} // namespace

void ListingLoad::textArrived(std::string_view text, std::size_t from, std::size_t to) {
    image_.read(text, from, to);
}

void ListingLoad::linesRead(Listing& listing, std::size_t first) {
    jumps_.rewrite(listing, first, listing.size());
}

LoadedListing ListingLoad::finish(ReadResult read) {
    check::ImageExtent image = image_.finish(read.listing.fileText());
    return loadedOf(std::move(read), jumps_.finish(), std::move(image));
}

// The whole text is there from the start: where the program lies is read
// from it beside the reading, which rewrites the jumps as it goes. The
// rewriting only adds lines of its own; the file's text stays as it is.
LoadedListing loadListing(ListingText fileText, const ReadOptions& options) {
    const std::string_view text = fileText.view();
    check::ImageExtent image;
    std::future<void> imageRead =
        beside([&image, text] { image = check::ImageExtent::fromListing(text); });
    JumpsAsRead rewriting;
    ListingFeed feed(std::move(fileText), options, &rewriting);
    ReadResult read = feed.finish();
    if (imageRead.valid())
        imageRead.get();
    return loadedOf(std::move(read), rewriting.jumps.finish(), std::move(image));
}

ConversionPlan planRun(const LoadedListing& loaded, const std::vector<FunctionEntry>& functions,
                       const ConversionSettings& settings) {
    return planConversion(loaded.listing, functions, settings);
}

std::vector<JalrLine> jalrQuestionsOf(const LoadedListing& loaded, const ConversionPlan& plan) {
    return jalrLinesOf(loaded.listing, plan);
}

ConversionResult convert(const LoadedListing& loaded, const ConversionPlan& plan,
                         const ConversionRequest& request, const JalrQuestion& continueAfterJalr,
                         FileWriter& writer) {
    ConversionResult result;
    // The check and the build each go through the listing once; behind both,
    // a mapped listing's text may leave memory.
    TextBehind behind(loaded.listing, request.checkOnly ? 1 : 2);
    check::ConversionCheckRun checkRun(loaded.listing, plan, request.settings, &loaded.image,
                                       behind.readerAt(0));
    if (request.checkOnly) {
        checkRun.help();
        result.findings = checkRun.findings();
        if (relays(request.settings)) {
            // Built only to learn what re-laying fixes: nothing is written or asked.
            const GeneratedBlocks blocks = buildBlocks(
                loaded.listing, plan, request.settings, request.stamp,
                [](const JalrLine&) { return true; }, false);
            result.relay = blocks.relay;
            if (result.relay)
                applyRelay(*result.relay, plan, loaded.image, result.findings);
        }
        result.outcome = ConversionResult::Outcome::CheckedOnly;
        return result;
    }
    // The check reads only the listing and the plan, as the build does: it
    // runs beside the build, and this thread helps it once the build is done.
    std::future<void> helper = beside([&checkRun] { checkRun.help(); });
    GeneratedBlocks blocks = buildBlocks(loaded.listing, plan, request.settings, request.stamp,
                                         continueAfterJalr, request.showSource, behind.readerAt(1));
    result.generatedSource = std::move(blocks.generatedSource);
    result.wordCount = blocks.wordCount;
    result.relay = blocks.relay;
    // A strict run writes only when the check found nothing: it waits for
    // the check first. Otherwise the files are written while it goes on.
    const bool writeNow = !blocks.abandoned && !request.strict && !cancelled(request);
    if (writeNow)
        writeRun(blocks, plan, request, writer, result);
    checkRun.help();
    if (helper.valid())
        helper.get();
    if (blocks.abandoned) {
        result.outcome = ConversionResult::Outcome::Abandoned;
        return result;
    }
    result.findings = checkRun.findings();
    if (result.relay)
        applyRelay(*result.relay, plan, loaded.image, result.findings);
    if (request.strict && !result.findings.empty()) {
        result.outcome = ConversionResult::Outcome::Refused;
        return result;
    }
    if (cancelled(request) && !writeNow) {
        result.outcome = ConversionResult::Outcome::Cancelled;
        result.written.cancelled = true;
        result.written.diagnostics.push_back(cancelledWarning(0, 0));
        return result;
    }
    if (!writeNow)
        writeRun(blocks, plan, request, writer, result);
    return result;
}

WriteReport writeListingCopy(const ConversionResult& result, const ConversionRequest& request,
                             FileWriter& writer) {
    const ConversionSettings& settings = request.settings;
    if (!settings.keepListingCopy || result.outcome != ConversionResult::Outcome::Written)
        return {};
    GeneratedBlocks copy;
    copy.listingCopy = result.listingCopy;
    return writeFiles({listingCopyFile(copy, settings, request.separator)}, settings.outputFolder,
                      request.separator, writer);
}

} // namespace travonix
