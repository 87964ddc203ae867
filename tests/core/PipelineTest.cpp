// The one pipeline both drivers call: what a run writes, and what it leaves
// alone, for each way a run can end.

#include "pipeline/Pipeline.h"
#include "check/ConversionCheck.h"
#include "check/FindingAdvice.h"
#include "support/FakeEnvironment.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace travonix::test {
namespace {

using Outcome = ConversionResult::Outcome;

// Base request shared by every test here: "Calls" names the merged output only in Merged mode. The
// folder and the backslash separator make the expected paths "C:\\out\\<row>.bas" that the cancel
// test seeds. keepListingCopy is on so that writeListingCopy has something to write.
ConversionRequest requestFor(OutputMode mode) {
    ConversionRequest request;
    request.settings.mode = mode;
    request.settings.mergedName = mode == OutputMode::Merged ? "Calls" : "";
    request.settings.outputFolder = "C:\\out";
    request.settings.includeMain = true;
    request.settings.keepListingCopy = true;
    request.separator = "\\";
    return request;
}

// One table row per way a run ends. Each row gets a fresh FakeEnvironment, so the writes counted
// belong to that row alone.
TEST(Pipeline, EachWayARunEndsWritesWhatItShouldAndNothingElse) {
    const LoadedListing loaded =
        loadListing(readWholeFile(fixturePath("calls.dis")), {true, true, false});
    ASSERT_FALSE(loaded.functions.empty());
    ASSERT_FALSE(loaded.image.sections().empty()) << "the image is read with the listing";
    // goOnAfterJalr is the answer the JALR callback gives to every question. writes says whether
    // the run may touch the environment at all.
    const struct {
        const char* what;
        bool checkOnly, strict, goOnAfterJalr, keepClipboardText;
        Outcome outcome;
        bool writes;
    } cases[] = {
        {"written", false, false, true, true, Outcome::Written, true},
        {"written, no clipboard", false, false, true, false, Outcome::Written, true},
        {"checked only", true, false, true, true, Outcome::CheckedOnly, false},
        {"strict with findings", false, true, true, true, Outcome::Refused, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEnvironment env;
        ConversionRequest request = requestFor(OutputMode::IndividualFiles);
        request.checkOnly = c.checkOnly;
        request.strict = c.strict;
        request.keepClipboardText = c.keepClipboardText;
        // Every loaded function goes into the plan; the later expectations only mean something if
        // the plan is Ready.
        const ConversionPlan plan = planRun(loaded, loaded.functions, request.settings);
        ASSERT_EQ(plan.status, ConversionPlan::Status::Ready);
        const ConversionResult result = convert(
            loaded, plan, request, [&](const JalrLine&) { return c.goOnAfterJalr; }, env);
        EXPECT_EQ(result.outcome, c.outcome);
        // Findings come back in every row, even the refused and check-only ones. The strict row is
        // refused precisely because these findings exist.
        EXPECT_FALSE(result.findings.empty()) << "calls.dis calls across blocks";
        EXPECT_EQ(!env.writes.empty(), c.writes);
        // In IndividualFiles mode each plan row becomes one file, so a writing run names
        // plan.rows.size() files and any other run names none.
        EXPECT_EQ(result.written.writtenNames.size(), c.writes ? plan.rows.size() : 0U);
        // The listing copy is written after convert, into the same environment, and only for a run
        // that wrote its files.
        EXPECT_EQ(writeListingCopy(result, request, env).writtenNames.size(), c.writes ? 1U : 0U);
        EXPECT_EQ(result.completion.empty(), !c.writes);
        EXPECT_EQ(result.clipboardFile.has_value(), c.writes && c.keepClipboardText);
        // The strict row still builds (wordCount above zero) but writes nothing; only checkOnly
        // skips the build.
        EXPECT_EQ(result.wordCount > 0, !c.checkOnly) << "only a check builds nothing";
    }
}

// The same findings whether the check runs alone or beside the build, and
// the files a run writes are the ones the blocks it checked become.
TEST(Pipeline, TheCheckBesideTheBuildFindsWhatTheCheckAloneFinds) {
    const LoadedListing loaded =
        loadListing(readWholeFile(fixturePath("calls.dis")), {true, true, false});
    for (const OutputMode mode :
         {OutputMode::IndividualFiles, OutputMode::SingleFile, OutputMode::Merged}) {
        FakeEnvironment env;
        ConversionRequest request = requestFor(mode);
        const ConversionPlan plan = planRun(loaded, loaded.functions, request.settings);
        // First run builds and writes; the second reuses the same plan and environment with
        // checkOnly set, so only the findings of the two runs are compared.
        const ConversionResult written = convert(
            loaded, plan, request, [](const JalrLine&) { return true; }, env);
        request.checkOnly = true;
        const ConversionResult checked = convert(
            loaded, plan, request, [](const JalrLine&) { return true; }, env);
        // Findings are compared by index, so the order must match as well as the count.
        ASSERT_EQ(written.findings.size(), checked.findings.size());
        for (std::size_t i = 0; i < written.findings.size(); ++i)
            EXPECT_EQ(written.findings[i].sentence(), checked.findings[i].sentence());
        // Only IndividualFiles splits the output per row; SingleFile and Merged each write exactly
        // one file.
        EXPECT_EQ(written.written.writtenNames.size(),
                  mode == OutputMode::IndividualFiles ? plan.rows.size() : std::size_t{1});
    }
}

// Stands for a mapped listing file: keeps the ranges it may let go.
class RecordingHolder : public ListingText::Holder {
  public:
    // Records each range the code under test reports as done with, in call order. The override is
    // const, so the record is mutable.
    void doneWith(std::size_t offset, std::size_t length) const override {
        told.emplace_back(offset, length);
    }
    // (offset, length) pairs, in the order doneWith received them.
    mutable std::vector<std::pair<std::size_t, std::size_t>> told;
};

// Behind the build and the check a mapped listing's text may go: by the end
// of a run all of it has been let go, each byte once, and the files are the
// ones a run over text the listing owns writes.
TEST(Pipeline, ARunLetsAMappedListingGoBehindItAndWritesTheSame) {
    const std::string text = readWholeFile(fixturePath("calls.dis"));
    const ReadOptions options{true, true, false};
    // Reference load over text the listing owns; its run's files are what the held load must
    // reproduce.
    const LoadedListing owned = loadListing(text, options);
    for (const OutputMode mode : {OutputMode::IndividualFiles, OutputMode::Merged}) {
        for (const bool checkOnly : {false, true}) {
            // The mode is shown as its integer value, plus " check" for the check-only pass.
            SCOPED_TRACE(std::to_string(static_cast<int>(mode)) + (checkOnly ? " check" : ""));
            auto holder = std::make_shared<RecordingHolder>();
            // Same text, but handed over through the holder so each release can be observed.
            const LoadedListing held = loadListing(ListingText(text, holder), options);
            ASSERT_TRUE(holder->told.empty()) << "loading reads it all and lets nothing go";
            ConversionRequest request = requestFor(mode);
            request.checkOnly = checkOnly;
            FakeEnvironment ownedEnv;
            FakeEnvironment heldEnv;
            const auto yes = [](const JalrLine&) { return true; };
            (void)convert(owned, planRun(owned, owned.functions, request.settings), request, yes,
                          ownedEnv);
            const ConversionResult result = convert(
                held, planRun(held, held.functions, request.settings), request, yes, heldEnv);
            EXPECT_EQ(heldEnv.files, ownedEnv.files);
            EXPECT_FALSE(result.findings.empty());
            ASSERT_FALSE(holder->told.empty());
            const Listing& listing = held.listing;
            // Release starts exactly at the first line's text, not at offset zero of the buffer.
            EXPECT_EQ(holder->told.front().first, listing.line(0).textStart);
            std::size_t end = 0;
            // Each range must start at or after the end of the one before it, so no byte is
            // released twice and ranges come in increasing order. Gaps between ranges are allowed.
            // For example, (10,5) then (15,20) leaves end at 35.
            for (const auto& [offset, length] : holder->told) {
                EXPECT_GE(offset, end) << "each byte let go once, in order";
                end = offset + length;
            }
            const ListingLine& last = listing.line(listing.size() - 1);
            // The last release must reach the end of the last line's text.
            EXPECT_EQ(end, std::size_t{last.textStart} + last.textLength);
        }
    }
}

// What a load gives a run, as one text a failure shows.
std::string summaryOf(const LoadedListing& loaded) {
    // Every part of the load that a run depends on goes into one string, so a mismatch prints as a
    // readable diff.
    std::string out;
    for (std::size_t i = 0; i < loaded.listing.size(); ++i)
        out += std::string(loaded.listing.text(i)) +
               (loaded.listing.line(i).rewritten ? " (rewritten)\n" : "\n");
    for (const FunctionEntry& f : loaded.functions)
        out += "function " + f.name + " " + std::to_string(f.headerLine) + "\n";
    for (const Diagnostic& d : loaded.diagnostics)
        out += "diagnostic " + d.text + "\n";
    for (const check::ImageSection& section : loaded.image.sections())
        out += "section " + section.name + " " + std::to_string(section.start) + ".." +
               std::to_string(section.end) + " " + loaded.image.symbolAt(section.end - 1) + "\n";
    // value_or(0) makes an absent gp print the same as a gp of zero.
    out += "gp " + std::to_string(loaded.image.gpValue().value_or(0)) + "\n";
    return out;
}

// Loaded as objdump writes it, in pieces of any size, a listing is what it
// is loaded whole: its jumps rewritten, and the image its findings name
// symbols from. Converted, both give the same files and findings.
TEST(Pipeline, AListingLoadedAsItArrivesIsTheListingLoadedWhole) {
    const ReadOptions options{true, true, false};
    for (const char* fixture :
         {"calls.dis", "farcall.dis", "gaps.dis", "hostile.dis", "reloc/globals.dis"}) {
        const std::string text = readWholeFile(fixturePath(fixture));
        // The whole-text load and its merged run are the reference for every piece size below.
        const LoadedListing whole = loadListing(text, options);
        ConversionRequest request = requestFor(OutputMode::Merged);
        FakeEnvironment wholeEnv;
        const auto yes = [](const JalrLine&) { return true; };
        const ConversionResult fromWhole = convert(
            whole, planRun(whole, whole.functions, request.settings), request, yes, wholeEnv);
        // Piece sizes of one byte, a small odd size and a large one. The final piece may be
        // shorter: a 10-byte text fed in pieces of 7 arrives as 7 then 3.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4093}}) {
            SCOPED_TRACE(std::string(fixture) + ", pieces of " + std::to_string(piece));
            ListingLoad load;
            ListingFeed feed(options, 0, &load);
            for (std::size_t at = 0; at < text.size(); at += piece)
                feed.append(std::string_view(text).substr(at, piece));
            // feed.finish() must come before load.finish, which takes its result to build the
            // LoadedListing.
            const LoadedListing arrived = load.finish(feed.finish());
            EXPECT_EQ(summaryOf(arrived), summaryOf(whole));
            FakeEnvironment env;
            const ConversionResult result = convert(
                arrived, planRun(arrived, arrived.functions, request.settings), request, yes, env);
            EXPECT_EQ(env.files, wholeEnv.files);
            ASSERT_EQ(result.findings.size(), fromWhole.findings.size());
            // Findings are compared through findingLine, the text a user sees, in the same order.
            for (std::size_t i = 0; i < result.findings.size(); ++i)
                EXPECT_EQ(check::findingLine(result.findings[i]),
                          check::findingLine(fromWhole.findings[i]));
        }
    }
}

TEST(Pipeline, ARunDeclinedAtAJalrQuestionWritesNothing) {
    // A minimal listing with CRLF line endings: one function f whose first instruction is jalr t9
    // followed by a nop. That gives exactly one JALR question.
    const LoadedListing loaded =
        loadListing("Disassembly of section .text:\r\n\r\n9d000000 <f>:\r\n"
                    "9d000000:\t0320f809 \tjalr\tt9\r\n9d000004:\t00000000 \tnop\r\n\r\n",
                    {false, true, false});
    FakeEnvironment env;
    const ConversionRequest request = requestFor(OutputMode::IndividualFiles);
    const ConversionPlan plan = planRun(loaded, loaded.functions, request.settings);
    ASSERT_EQ(jalrQuestionsOf(loaded, plan).size(), 1U);
    // Declining the only question must abandon the run before it writes or reports anything.
    const ConversionResult result = convert(
        loaded, plan, request, [](const JalrLine&) { return false; }, env);
    EXPECT_EQ(result.outcome, Outcome::Abandoned);
    EXPECT_TRUE(env.writes.empty());
    EXPECT_TRUE(result.findings.empty()) << "nothing written, nothing reported";
}

// Cancelling before the first file leaves every file as it was; cancelling
// between files leaves each one old or new, and the report says how many
// are new.
class CancellingWriter : public FileWriter {
  public:
    // Wraps another writer and requests cancellation once `after` writes have gone through it.
    CancellingWriter(FileWriter& files, CancelFlag& cancel, std::size_t after)
        : files_(files), cancel_(cancel), after_(after) {}
    // The wrapped write runs first, so the file that reaches the count is complete before cancel
    // is requested. Because the count is tested after incrementing, after == 0 never fires here,
    // and neither does a count above the number of writes.
    travonix::Outcome writeWhole(const std::string& path, std::string_view bytes) override {
        travonix::Outcome outcome = files_.writeWhole(path, bytes);
        if (++written_ == after_)
            cancel_.request();
        return outcome;
    }
    using FileWriter::writeWhole;

  private:
    FileWriter& files_;
    CancelFlag& cancel_;
    std::size_t after_;
    // Number of writes forwarded so far; starts at zero for each writer.
    std::size_t written_ = 0;
};

TEST(Pipeline, ACancelledRunLeavesTheFilesItHadNotWrittenAsTheyWere) {
    const LoadedListing loaded =
        loadListing(readWholeFile(fixturePath("calls.dis")), {true, true, false});
    for (const std::size_t after : {std::size_t{0}, std::size_t{2}}) {
        SCOPED_TRACE(after);
        FakeEnvironment env;
        ConversionRequest request = requestFor(OutputMode::IndividualFiles);
        const ConversionPlan plan = planRun(loaded, loaded.functions, request.settings);
        ASSERT_GT(plan.rows.size(), 3U);
        for (const BlockRow& row : plan.rows)
            env.files["C:\\out\\" + std::string(row.name) + ".bas"] = "old";
        // The request and the writer share one flag, so a request made from the writer is seen by
        // the run.
        auto cancel = std::make_shared<CancelFlag>();
        // With after == 0 the flag is set before the run starts, so no file may be written.
        if (after == 0)
            cancel->request();
        request.cancel = cancel;
        CancellingWriter writer(env, *cancel, after);
        const ConversionResult result = convert(
            loaded, plan, request, [](const JalrLine&) { return true; }, writer);

        EXPECT_EQ(result.outcome, Outcome::Cancelled);
        // With after == 2 the second write sets the flag and the run stops before a third file.
        EXPECT_EQ(result.written.writtenNames.size(), after);
        std::size_t old = 0;
        for (const BlockRow& row : plan.rows)
            old += env.files["C:\\out\\" + std::string(row.name) + ".bas"] == "old" ? 1 : 0;
        EXPECT_EQ(old, plan.rows.size() - after);
        ASSERT_FALSE(result.written.diagnostics.empty());
        // For example, with 5 rows and after == 2 the expected text is "Cancelled: 2 of 5 files
        // written; the others are as they were".
        const std::string expected = after == 0
                                         ? "Cancelled: no file was written; every file is as it was"
                                         : "Cancelled: 2 of " + std::to_string(plan.rows.size()) +
                                               " files written; the others are as they were";
        EXPECT_EQ(result.written.diagnostics.back().text, expected);
        // A cancelled run must not produce a listing copy, even though keepListingCopy is on.
        EXPECT_TRUE(writeListingCopy(result, request, env).writtenNames.empty())
            << "a cancelled run keeps no copy of the listing";
    }
}

// A driver hears how many of a run's files are done as they are written: each
// file once, the whole run at its end; a cancelled run tells what it did.
TEST(Pipeline, ARunTellsHowManyOfItsFilesAreDone) {
    const LoadedListing loaded =
        loadListing(readWholeFile(fixturePath("calls.dis")), {true, true, false});
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled after two files" : "every file");
        FakeEnvironment env;
        ConversionRequest request = requestFor(OutputMode::IndividualFiles);
        const ConversionPlan plan = planRun(loaded, loaded.functions, request.settings);
        const std::size_t total = plan.rows.size();
        ASSERT_GT(total, 3U);
        std::vector<std::size_t> told;
        // Every report must carry the run's total, and the done counts are recorded in order.
        request.onFileWritten = [&told, total](std::size_t done, std::size_t of) {
            EXPECT_EQ(of, total);
            told.push_back(done);
        };
        auto cancel = std::make_shared<CancelFlag>();
        request.cancel = cancel;
        // total + 1 is never reached, so the uncancelled run writes every file. In the other run
        // the second write sets the flag.
        CancellingWriter writer(env, *cancel, cancelled ? 2 : total + 1);
        (void)convert(
            loaded, plan, request, [](const JalrLine&) { return true; }, writer);

        std::vector<std::size_t> expected;
        // Expected reports are 1, 2, ... up to the files actually written: each file is reported
        // once, in order, with no extra report after a cancel.
        for (std::size_t done = 1; done <= (cancelled ? 2 : total); ++done)
            expected.push_back(done);
        EXPECT_EQ(told, expected);
    }
}

// A driver that shows no generated source gets the same files without it.
TEST(Pipeline, ARunWithoutTheSourceViewWritesTheSameFiles) {
    const LoadedListing loaded =
        loadListing(readWholeFile(fixturePath("calls.dis")), {true, true, false});
    for (const OutputMode mode :
         {OutputMode::IndividualFiles, OutputMode::SingleFile, OutputMode::Merged}) {
        ConversionRequest request = requestFor(mode);
        const ConversionPlan plan = planRun(loaded, loaded.functions, request.settings);
        FakeEnvironment shown;
        const ConversionResult withView = convert(
            loaded, plan, request, [](const JalrLine&) { return true; }, shown);
        // Only showSource changes between the two runs; the plan and request are otherwise
        // identical.
        request.showSource = false;
        FakeEnvironment unshown;
        const ConversionResult without = convert(
            loaded, plan, request, [](const JalrLine&) { return true; }, unshown);
        EXPECT_FALSE(withView.generatedSource.empty());
        EXPECT_TRUE(without.generatedSource.empty());
        EXPECT_EQ(unshown.files, shown.files);
        // Leaving out the source view must not change what is built, so the word counts match as
        // well as the files.
        EXPECT_EQ(without.wordCount, withView.wordCount);
    }
}

// In a merged block re-laid to run anywhere, each finding left says what it
// does to the block: which other routines' runs go through it, and which row
// to select too where that is what the user can do.
TEST(Pipeline, ReLaidFindingsNameWhatTheyAffectAndWhatToSelect) {
    const LoadedListing loaded = loadListing(
        readWholeFile(fixturePath("../execution/relay/relay-O2.dis")), {true, true, false});
    std::vector<FunctionEntry> functions = loaded.functions;
    // Only use_callbacks and apply are selected, so the routines they reach are left out of the
    // merged block.
    for (FunctionEntry& f : functions)
        f.selected = f.name == "use_callbacks" || f.name == "apply";
    ConversionRequest request = requestFor(OutputMode::Merged);
    // Asks for the merged block to be re-laid position-independently; the assert below requires
    // that it was.
    request.settings.positionIndependent = true;
    FakeEnvironment env;
    const ConversionPlan plan = planRun(loaded, functions, request.settings);
    ASSERT_EQ(plan.status, ConversionPlan::Status::Ready);
    const ConversionResult result = convert(
        loaded, plan, request, [](const JalrLine&) { return true; }, env);
    ASSERT_TRUE(result.relay && result.relay->relaid) << result.relay->refusal;
    bool callNamed = false, selectNamed = false;
    for (const check::Finding& f : result.findings) {
        SCOPED_TRACE(f.sentence());
        // Looks for the indirect jump in apply and checks that it names use_callbacks as the
        // routine whose run it affects.
        if (f.kind == check::FindingKind::IndirectJump && f.function == "apply") {
            // apply calls through what use_callbacks passes: addresses of
            // routines the block leaves out, which re-laying cannot prove.
            EXPECT_EQ(f.affectedRoutines, std::vector<std::string>{"use_callbacks"});
            EXPECT_TRUE(f.sentence().ends_with(" It affects the run of use_callbacks."));
            EXPECT_NE(f.detail.find("(--position-independent: the block's displacement is added"),
                      std::string::npos);
            callNamed = true;
        }
        // Looks for the absolute-address finding in use_callbacks that tells the user to select
        // twice too, and checks it carries the select-too advice.
        if (f.kind == check::FindingKind::AbsoluteAddress && f.function == "use_callbacks" &&
            f.detail.find("select twice too") != std::string::npos) {
            EXPECT_EQ(f.advice, check::kSelectTooAdvice);
            selectNamed = true;
        }
    }
    EXPECT_TRUE(callNamed);
    EXPECT_TRUE(selectNamed);
    // With the routines selected too, nothing is left to say.
    for (FunctionEntry& f : functions)
        f.selected = f.selected || f.name == "twice" || f.name == "negate";
    FakeEnvironment again;
    const ConversionResult whole = convert(
        loaded, planRun(loaded, functions, request.settings), request,
        [](const JalrLine&) { return true; }, again);
    for (const check::Finding& f : whole.findings)
        ADD_FAILURE() << f.sentence();
}

} // namespace
} // namespace travonix::test
