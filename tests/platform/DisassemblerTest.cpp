/*
 * Tests travonix::disassemble against real wrapper programs and fixture ELF files. The fixture
 * places ELF copies and sets Options. It then runs through a RecordingRunner, which logs each
 * command and window style before either calling the real ProcessRunner or returning a scripted
 * refusal. The cases cover several outcomes: bad names refused before anything runs; output
 * written to a temporary file beside the listing that replaces it only on success; failures that
 * keep the old listing and leave no temporary files; processes left running that are ended; and
 * the listing size estimated from the ELF. The second group adds symlinks, FIFOs and devices, two
 * concurrent runs and leaked children.
 */
#include "platform/Disassembler.h"

#include "PlatformTestSupport.h"
#include "core/ListingReader.h"
#include "platform/DisassemblyCommand.h"
#include "platform/LocalEnvironment.h"
#include "platform/TemporaryName.h"
#include "support/ListingText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <thread>
#include <tuple>

namespace travonix {
namespace {

namespace fs = std::filesystem;
using Kind = Diagnostic::Kind;

// The real runner, recording what it was asked to run; optionally refusing
// to start anything, as a platform that cannot start a program does.
class RecordingRunner : public ProcessRunner {
  public:
    using ProcessRunner::ProcessRunner;
    // Every command the code under test asked for, in call order, including refused ones.
    std::vector<ProcessCommand> commands;
    // Window style of each call, at the same index as its command.
    std::vector<std::int32_t> styles;
    // When set, each run returns this result without starting a process.
    std::optional<ProcessResult> refusal;

    // Records before choosing between the refusal and the real run, so refused attempts still show
    // in commands and styles.
    ProcessResult run(const ProcessCommand& command, std::int32_t windowStyle) override {
        commands.push_back(command);
        styles.push_back(windowStyle);
        if (refusal)
            return *refusal;
        return ProcessRunner::run(command, windowStyle);
    }
};

// What the reader makes of a listing file, with the options a first run reads with.
ReadResult readListingFile(const std::string& path) {
    // Default ReadOptions, the same as a reader with no earlier state.
    return readListing(test::readWholeFile(path), ReadOptions{});
}

// Flattens to comparable tuples so two reads are checked with one EXPECT_EQ that prints any
// difference.
std::vector<std::tuple<std::string, bool, std::size_t>> functionsOf(const ReadResult& read) {
    std::vector<std::tuple<std::string, bool, std::size_t>> out;
    for (const FunctionEntry& f : read.functions)
        out.emplace_back(f.name, f.readOnlyData, f.headerLine);
    return out;
}

// The temporary files in the listing's folder.
std::size_t temporaryFilesBeside(const std::string& listing) {
    std::size_t count = 0;
    // Only names isTemporaryName accepts are counted; the listing and the ELF are ignored. The
    // folder must exist, or the iterator throws.
    for (const auto& entry : fs::directory_iterator(fs::path(listing).parent_path()))
        count += isTemporaryName(entry.path().filename().string()) ? 1 : 0;
    return count;
}

class Disassembler : public ::testing::Test {
  protected:
    Disassembler() {
        options = defaultOptions();
        // Both wrapper names are installed so a command naming either can run, and
        // expectNothingRan can check that neither did.
        tools.addObjdump("xc32-objdump");
        tools.addObjdump("pic32-objdump");
    }

    // A copy of the calls fixture ELF in `folder` (created), named `name`.
    std::string placeElf(const std::string& folder, const std::string& name = "calls.elf") {
        fs::create_directories(folder);
        const std::string path = folder + "/" + name;
        // Plain copy_file fails if the target exists, so each folder and name pair is placed once
        // per test.
        fs::copy_file(test::fixturePath("calls.elf"), path);
        return path;
    }

    void useFiles(const std::string& elf, const std::string& listing) {
        options.elfPath = elf;
        options.listingPath = listing;
    }

    DisassemblyOutcome disassembleWith(ProcessRunner& chosen) {
        return travonix::disassemble(options, chosen, env);
    }
    // Uses the fixture's recording runner; disassembleWith takes another, as the timeout and
    // concurrency tests do.
    DisassemblyOutcome disassemble() { return disassembleWith(runner); }

    void expectNothingRan() {
        EXPECT_TRUE(runner.commands.empty());
        EXPECT_FALSE(tools.ran("xc32-objdump"));
        EXPECT_FALSE(tools.ran("pic32-objdump"));
    }

    // The one error a failure reports, holding every part (and of `code`,
    // when given).
    static void expectOneError(const DisassemblyOutcome& outcome,
                               std::initializer_list<const char*> parts,
                               std::optional<DiagnosticCode> code = std::nullopt) {
        // A fatal failure here returns only from this helper, and the calling test continues.
        ASSERT_EQ(outcome.diagnostics.size(), 1U);
        const Diagnostic& d = outcome.diagnostics[0];
        EXPECT_EQ(d.kind, Kind::Error);
        if (code) {
            EXPECT_EQ(d.code, *code) << d.text;
        }
        // The diagnostic text must be a single line.
        EXPECT_EQ(d.text.find('\n'), std::string::npos) << d.text;
        for (const char* part : parts)
            EXPECT_NE(d.text.find(part), std::string::npos)
                << "missing \"" << part << "\" in: " << d.text;
    }

    // The temporary files a run left in the listing's folder: none, once it
    // ended and the listing it replaced is removed.
    std::size_t leftoversBeside(const std::string& listing) {
        // Without the wait, a removal still under way would be counted as a leftover.
        env.waitForRemovals();
        return temporaryFilesBeside(listing);
    }

    test::TempDir work;
    test::ToolFolder tools;
    LocalEnvironment env;
    Options options;
    RecordingRunner runner;
};

TEST_F(Disassembler, TurnsAnElfIntoTheListingWhateverThePathHolds) {
    // Blanks, quotes and shell syntax in the folder name: nothing of it may run.
    const fs::path previous = fs::current_path();
    // The working directory is the test folder, so any command substitution that did run would
    // create its directory where the check at the end looks. It is restored before the first
    // ASSERT, so a fatal failure cannot leave it changed.
    fs::current_path(work.path());
    const std::string folder = work.file("a b $(mkdir pwned1) `mkdir pwned2` \"q\" ; mkdir pwned3");
    const std::string elf = placeElf(folder);
    const std::string listing = folder + "/calls.dis";
    useFiles(elf, listing);
    // The command names xc32-objdump.exe, yet the run reaches the xc32-objdump tool, as its
    // argument log shows.
    options.disassemblerCommand = "xc32-objdump.exe -D -z";

    const DisassemblyOutcome outcome = disassemble();
    fs::current_path(previous);

    EXPECT_TRUE(outcome.diagnostics.empty());
    EXPECT_TRUE(outcome.readListing);
    // One argument per line: the ELF path arrives as one argument with its blanks, quotes and
    // dollar signs intact.
    EXPECT_EQ(test::readWholeFile(tools.argsLog("xc32-objdump")), "-D\n-z\n" + elf + "\n");
    // The tool's recorded environment must be exactly "C".
    EXPECT_EQ(test::readWholeFile(tools.envLog("xc32-objdump")), "C\n");
    for (const char* name : {"pwned1", "pwned2", "pwned3"})
        EXPECT_FALSE(test::exists(work.file(name))) << name;
    ASSERT_TRUE(outcome.elfTime.has_value());
    EXPECT_EQ(outcome.elfTime, env.fileModifiedText(elf));

    ASSERT_EQ(runner.commands.size(), 1U);
    // objdump writes into a new file beside the listing; the listing is
    // replaced once it succeeded.
    const std::string partial = runner.commands[0].standardOutputFile;
    EXPECT_EQ(fs::path(partial).parent_path(), fs::path(folder));
    EXPECT_TRUE(isTemporaryName(fs::path(partial).filename().string())) << partial;
    // commandLine keeps this cmd.exe form even in this run, while the run itself used the
    // arguments vector.
    EXPECT_EQ(runner.commands[0].commandLine,
              "cmd.exe /C xc32-objdump.exe -D -z \"" + elf + "\" >\"" + partial + "\"");
    // After success the temporary output no longer exists under its own name.
    EXPECT_FALSE(test::exists(partial));
    EXPECT_EQ(leftoversBeside(listing), 0U);
    EXPECT_EQ(runner.styles[0], kMinimizedNoFocus);

    // The listing written is the committed listing of the same ELF, line for line.
    const ReadResult written = readListingFile(listing);
    // The fixture listing was made from the same ELF, so function names, kinds, header lines and
    // text must all match.
    const ReadResult expected = readListingFile(test::fixturePath("calls.dis"));
    ASSERT_FALSE(expected.functions.empty());
    EXPECT_EQ(functionsOf(written), functionsOf(expected));
    EXPECT_EQ(test::textsOf(written.listing), test::textsOf(expected.listing));
    ASSERT_FALSE(written.functions.empty());
    EXPECT_EQ(written.functions.front().name, "crc_step");
}

TEST_F(Disassembler, RunsEachToolchainsCommandFoundWithoutItsExe) {
    const std::string elf = placeElf(work.file("proj"));
    const std::string listing = work.file("proj/calls.dis");
    useFiles(elf, listing);
    struct Case {
        std::string command;
        const char* program; // the wrapper that ran
        std::string arguments;
    };
    const Case cases[] = {
        {kMPLabXCommand, "xc32-objdump", "-D\n" + elf + "\n"},
        {kMPLabCommand, "pic32-objdump", "-D\n" + elf + "\n"},
        // A command that received " -z " at start-up: its blanks are no arguments.
        {withZeroWords(kMPLabXCommand), "xc32-objdump", "-D\n-z\n" + elf + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        options.disassemblerCommand = c.command;
        // Each case starts without a listing and with an empty command log, so index 0 is this
        // case's command.
        fs::remove(listing);
        runner.commands.clear();

        const DisassemblyOutcome outcome = disassemble();
        EXPECT_TRUE(outcome.diagnostics.empty());
        EXPECT_TRUE(outcome.readListing);
        ASSERT_EQ(runner.commands.size(), 1U);
        // The first argument is the command's first word as written, e.g. "xc32-objdump.exe" for
        // the MPLAB X command.
        EXPECT_EQ(runner.commands[0].arguments.front(), splitCommandWords(c.command).front());
        EXPECT_EQ(runner.commands[0].commandLine, "cmd.exe /C " + c.command + " \"" + elf +
                                                      "\" >\"" +
                                                      runner.commands[0].standardOutputFile + "\"");
        EXPECT_EQ(test::readWholeFile(tools.argsLog(c.program)), c.arguments);
        EXPECT_FALSE(readListingFile(listing).functions.empty());
    }
}

TEST_F(Disassembler, ChecksTheNamesBeforeRunningAnything) {
    const std::string missing = work.file("gone dir/demo.elf");
    const std::string elf = placeElf(work.file("proj"));
    struct Case {
        std::string elf;
        std::string listing;
        std::string message;
        bool elfTimeNoted; // the ELF checks were passed
        DiagnosticCode code;
        std::string file; // the diagnostic is about
    };
    // The cases follow the order of the checks: no ELF name, then an ELF that does not exist, then
    // no listing name. Only the third case has passed the ELF checks, so only it has an elfTime.
    const Case cases[] = {
        {"", work.file("proj/calls.dis"),
         "No .ELF file specified, use .ELF button to pick a .ELF file", false,
         DiagnosticCode::NoElfChosen, ""},
        {missing, work.file("gone dir/demo.dis"),
         missing + " does not exist, use .ELF button to pick a .ELF file", false,
         DiagnosticCode::ElfMissing, missing},
        {elf, "", "No .DIS file specified, use .ELF button to pick a .ELF file", true,
         DiagnosticCode::NoListingChosen, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        useFiles(c.elf, c.listing);
        const DisassemblyOutcome outcome = disassemble();
        ASSERT_EQ(outcome.diagnostics.size(), 1U);
        EXPECT_EQ(outcome.diagnostics[0].kind, Kind::Message);
        EXPECT_EQ(outcome.diagnostics[0].text, c.message);
        EXPECT_EQ(outcome.diagnostics[0].code, c.code);
        EXPECT_EQ(outcome.diagnostics[0].file, c.file);
        EXPECT_FALSE(outcome.readListing);
        if (c.elfTimeNoted) {
            ASSERT_TRUE(outcome.elfTime.has_value());
            EXPECT_EQ(outcome.elfTime, env.fileModifiedText(elf));
        } else {
            EXPECT_EQ(outcome.elfTime, std::nullopt);
        }
    }
    // None of the three cases may have started a program.
    expectNothingRan();
}

TEST_F(Disassembler, NeverWritesTheListingOverTheElfFile) {
    // An ELF without an extension, so a listing path can name the ELF itself.
    const std::string elf = placeElf(work.file("proj"), "calls");
    const std::string original = test::readWholeFile(elf);
    fs::create_symlink(elf, work.file("proj/link.dis"));
    // Three spellings of the same file: the identical path, one with "./", and a symlink. Each
    // must be seen as the ELF.
    for (const std::string& listing :
         {elf, work.file("proj/./calls"), work.file("proj/link.dis")}) {
        SCOPED_TRACE(listing);
        useFiles(elf, listing);
        const DisassemblyOutcome outcome = disassemble();
        ASSERT_EQ(outcome.diagnostics.size(), 1U);
        EXPECT_EQ(outcome.diagnostics[0].kind, Kind::Message);
        EXPECT_EQ(outcome.diagnostics[0].text,
                  listing + " is both the .ELF file and the .DIS file: disassembling would "
                            "overwrite the .ELF file, use .ELF button to pick a .ELF file whose "
                            "name holds .elf");
        EXPECT_EQ(outcome.diagnostics[0].code, DiagnosticCode::ListingIsElf);
        EXPECT_EQ(outcome.diagnostics[0].file, listing);
        EXPECT_FALSE(outcome.readListing);
        EXPECT_EQ(leftoversBeside(listing), 0U);
    }
    expectNothingRan();
    // The ELF's bytes are unchanged after all three refusals.
    EXPECT_EQ(test::readWholeFile(elf), original);
}

TEST_F(Disassembler, AFailingDisassemblerWritesNoListingAndReportsItsError) {
    const std::string elf = work.file("not-an-elf.elf");
    // A text file given as the ELF, so the real tool runs and fails.
    test::writeFile(elf, "this is no ELF file\n");
    const std::string listing = work.file("not-an-elf.dis");
    useFiles(elf, listing);
    options.disassemblerCommand = "xc32-objdump.exe -D";

    const DisassemblyOutcome outcome = disassemble();
    // The message must name the command's program, its exit code 1 and the tool's own error text.
    expectOneError(outcome, {"xc32-objdump.exe", "exit code 1", "file format not recognized"},
                   DiagnosticCode::DisassemblerFailed);
    EXPECT_FALSE(outcome.readListing);
    // The ELF checks passed before the run, so its time is still noted.
    EXPECT_TRUE(outcome.elfTime.has_value());
    EXPECT_TRUE(tools.ran("xc32-objdump"));
    EXPECT_FALSE(test::exists(listing));
    EXPECT_EQ(leftoversBeside(listing), 0U);
}

// The receiver reads the listing as objdump writes it: the whole text of a
// successful run, which is then `fresh`; a run that fails after writing
// leaves the listing as it was and nothing fresh.
TEST_F(Disassembler, HandsTheListingToItsReaderAsItIsWritten) {
    const std::string elf = placeElf(work.file("proj"));
    const std::string listing = work.file("proj/calls.dis");
    useFiles(elf, listing);
    options.disassemblerCommand = "xc32-objdump -D -z";
    std::string received;
    // Each piece is appended, so after a run `received` holds everything the receiver was given.
    const ListingReceiver receiver = [&](std::string_view piece) { received += piece; };

    const DisassemblyOutcome written = travonix::disassemble(options, runner, env, receiver);
    EXPECT_TRUE(written.diagnostics.empty());
    EXPECT_TRUE(written.fresh);
    EXPECT_EQ(received, test::readWholeFile(listing));
    EXPECT_EQ(readListing(received, ReadOptions{}).functions.size(),
              readListingFile(test::fixturePath("calls.dis")).functions.size());

    // This wrapper prints one line and exits with 2.
    tools.addWrapper("failing-objdump", "echo 'half a listing'; exit 2");
    options.disassemblerCommand = "failing-objdump -D -z";
    received.clear();
    const DisassemblyOutcome failed = travonix::disassemble(options, runner, env, receiver);
    EXPECT_FALSE(failed.fresh);
    EXPECT_FALSE(failed.readListing);
    // The receiver was still given the partial output, but the run is not fresh and the file on
    // disk is the earlier listing.
    EXPECT_EQ(received, "half a listing\n");
    EXPECT_EQ(readListingFile(listing).functions.size(),
              readListingFile(test::fixturePath("calls.dis")).functions.size())
        << "the listing from before stays";
    EXPECT_EQ(leftoversBeside(listing), 0U);
}

// The size the window's progress measures against: of the order of the
// listing objdump writes (zero words, as in this program's gap, make
// shorter lines than code); nothing for what is no ELF file.
TEST_F(Disassembler, GuessesTheListingsSizeFromTheElfSections) {
    const std::uint64_t real = fs::file_size(test::fixturePath("farcall.dis"));
    const std::optional<std::uint64_t> guess =
        expectedListingBytes(env, test::fixturePath("farcall.elf"));
    ASSERT_TRUE(guess.has_value());
    // Integer bounds of 60% and 160% of the real size: a 1000-byte listing needs a guess above 600
    // and below 1600.
    EXPECT_GT(*guess, real * 6 / 10);
    EXPECT_LT(*guess, real * 16 / 10);

    const std::string elf = test::readWholeFile(test::fixturePath("calls.elf"));
    const std::string notElf = work.file("not.elf");
    const std::string cut = work.file("cut.elf");
    const std::string bigEndian = work.file("big.elf");
    test::writeFile(notElf, "this is no ELF file\n");
    // The file is the ELF minus its last 10 bytes.
    test::writeFile(cut, elf.substr(0, elf.size() - 10)); // the section table runs past the end
    std::string swapped = elf;
    // One header byte changed and the rest left intact.
    swapped[5] = 2;
    test::writeFile(bigEndian, swapped);
    // .text (the first section after the null one) claiming a gigabyte.
    const std::string claiming = work.file("claiming.elf");
    std::string huge = elf;
    // Three bytes starting at 32 read as a little-endian number; for example, bytes 0x10, 0x02 and
    // 0x00 give 0x210.
    const auto tableAt = static_cast<unsigned char>(huge[32]) |
                         static_cast<unsigned char>(huge[33]) << 8 |
                         static_cast<unsigned char>(huge[34]) << 16;
    huge[tableAt + 40 + 20 + 3] = 0x40;
    test::writeFile(claiming, huge);
    // A path with no file also yields no guess.
    for (const std::string& path : {notElf, cut, bigEndian, claiming, work.file("missing.elf")})
        EXPECT_FALSE(expectedListingBytes(env, path).has_value()) << path;
}

TEST_F(Disassembler, AMissingOrFailingProgramIsReportedAndTheListingOnDiskStays) {
    const std::string elf = placeElf(work.file("proj"));
    const std::string listing = work.file("proj/calls.dis");
    // The good listing is written first so each failing case can be checked to leave it byte for
    // byte.
    const std::string good = test::readWholeFile(test::fixturePath("calls.dis"));
    test::writeFile(listing, good);
    useFiles(elf, listing);
    // Writes a line to standard output and another to standard error, then exits with 3; the
    // report must carry the standard-error line.
    tools.addWrapper("half-objdump", "echo 'half a listing'; echo 'out of memory' >&2; exit 3");
    // A file with execute permission (0755) whose content is no program.
    tools.addFile("garbage-objdump",
                  "\x7f"
                  "not a program",
                  0755);
    struct Case {
        const char* command;
        std::initializer_list<const char*> report;
    };
    const Case cases[] = {
        {"no-such-objdump.exe -D -z ", {"no-such-objdump.exe", "exit code 127", "not found"}},
        {"half-objdump -D", {"Disassembler half-objdump", "exit code 3", ": out of memory"}},
        {"garbage-objdump -D", {"garbage-objdump", "exit code 126"}},
        // No program at all: the ELF file must not become one.
        {"  ", {"(no disassembler command)", "exit code 127", "no program given"}},
    };
    // Every case runs against the same listing, which must still hold `good` afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        options.disassemblerCommand = c.command;
        const DisassemblyOutcome outcome = disassemble();
        expectOneError(outcome, c.report);
        EXPECT_FALSE(outcome.readListing);
        EXPECT_EQ(test::readWholeFile(listing), good);
        EXPECT_EQ(leftoversBeside(listing), 0U);
    }
}

TEST_F(Disassembler, ADisassemblerStillRunningAfterTheWaitIsEndedAndWritesNoMore) {
    const std::string pidFile = work.file("pid");
    // The wrapper's own child keeps writing: it must end with the wrapper.
    tools.addWrapper("slow-objdump",
                     "echo $$ > '" + pidFile + "'; (while :; do echo x; sleep 0.05; done) & wait");
    const std::string elf = placeElf(work.file("proj"));
    const std::string listing = work.file("proj/calls.dis");
    test::writeFile(listing, "listing of the last good build");
    useFiles(elf, listing);
    options.disassemblerCommand = "slow-objdump -D";
    // Long enough for the wrapper to have written its id on a loaded machine.
    RecordingRunner quick(std::chrono::milliseconds{5000});

    const DisassemblyOutcome outcome = disassembleWith(quick);
    expectOneError(outcome, {"slow-objdump", "exit code 259", "still running"});
    EXPECT_FALSE(outcome.readListing);

    // kill with signal 0 sends nothing and only checks that the process exists; a non-zero result
    // means it is gone.
    const pid_t pid = std::stoi(test::readWholeFile(pidFile));
    EXPECT_NE(::kill(pid, 0), 0) << "the disassembler must not outlive the wait";
    // At 0.05 s per line, a loop still running would have appended several lines within 200 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds{200});
    EXPECT_EQ(test::readWholeFile(listing), "listing of the last good build");
    EXPECT_EQ(leftoversBeside(listing), 0U);
}

TEST_F(Disassembler, ARunnerStartFailureStillLetsAListingAlreadyThereBeRead) {
    const std::string elf = placeElf(work.file("proj"));
    const std::string listing = work.file("proj/calls.dis");
    useFiles(elf, listing);
    // Every run is refused with CouldNotStart, and the text is built by startFailureText.
    runner.refusal =
        ProcessResult{ProcessResult::Status::CouldNotStart, 0,
                      startFailureText(kErrShellFailed, "Failed to Shell child process")};

    const DisassemblyOutcome first = disassemble();
    expectOneError(first, {"could not be started", "Failed to Shell child process"});
    EXPECT_FALSE(first.readListing) << "no listing yet: nothing to read";
    EXPECT_EQ(leftoversBeside(listing), 0U);

    // A listing is now present, so the second refused run still reports the error but reads that
    // listing.
    fs::copy_file(test::fixturePath("calls.dis"), listing);
    const DisassemblyOutcome second = disassemble();
    expectOneError(second, {"could not be started", "Failed to Shell child process"});
    EXPECT_TRUE(second.readListing);
    EXPECT_EQ(second.elfTime, env.fileModifiedText(elf));
    EXPECT_EQ(test::readWholeFile(listing), test::readWholeFile(test::fixturePath("calls.dis")));
    // Both refused attempts were recorded.
    EXPECT_EQ(runner.commands.size(), 2U);
    // The refusal does not lead to pic32-objdump being tried instead.
    EXPECT_FALSE(tools.ran("pic32-objdump"));
}

} // namespace
} // namespace travonix

namespace travonix {
namespace {

// Files that are not what they seem beside the ELF file or under the
// listing's name: nothing is written through them or over them.
class DisassemblerAmongHostileFiles : public Disassembler {};

TEST_F(DisassemblerAmongHostileFiles, ALinkPlantedBesideTheElfIsNeverWrittenThrough) {
    const std::string elf = placeElf(work.file("proj"));
    const std::string listing = work.file("proj/calls.dis");
    const std::string victim = work.file("elsewhere.txt");
    test::writeFile(victim, "precious");
    // The name objdump once always wrote to, as a project archive may ship it.
    fs::create_symlink(victim, listing + ".travonix-partial");
    useFiles(elf, listing);
    options.disassemblerCommand = "xc32-objdump -D";

    const DisassemblyOutcome good = disassemble();
    EXPECT_TRUE(good.diagnostics.empty());
    EXPECT_FALSE(readListingFile(listing).functions.empty());
    // The successful run wrote elsewhere, not through the link.
    EXPECT_EQ(test::readWholeFile(victim), "precious");

    options.disassemblerCommand = "missing-objdump -D";
    const DisassemblyOutcome failed = disassemble();
    EXPECT_FALSE(failed.diagnostics.empty());
    EXPECT_EQ(test::readWholeFile(victim), "precious") << "a failed run must not empty it";
    // The planted link is left in place as a link.
    EXPECT_TRUE(fs::is_symlink(listing + ".travonix-partial"));
    EXPECT_EQ(leftoversBeside(listing), 0U);
}

TEST_F(DisassemblerAmongHostileFiles, AListingNameHoldingADeviceOrAFifoIsRefusedByName) {
    const std::string elf = placeElf(work.file("proj"));
    const std::string fifo = work.file("proj/fifo.dis");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = work.file("proj/null.dis");
    // Making a device may fail without privilege; then only the FIFO case is run.
    const bool madeDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case {
        std::string listing;
        const char* what;
    };
    std::vector<Case> cases = {{fifo, "FIFO"}};
    if (madeDevice)
        cases.push_back({device, "device"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listing);
        useFiles(elf, c.listing);
        const DisassemblyOutcome outcome = disassemble();
        expectOneError(outcome,
                       {"Cannot replace the listing", c.listing.c_str(), c.what,
                        "only regular files are replaced"},
                       DiagnosticCode::ListingNotReplaceable);
        ASSERT_FALSE(outcome.diagnostics.empty());
        EXPECT_EQ(outcome.diagnostics[0].file, c.listing);
        EXPECT_FALSE(outcome.readListing);
        struct stat info {};
        // lstat examines the node itself, so its type is checked rather than whatever it might
        // point at.
        ASSERT_EQ(::lstat(c.listing.c_str(), &info), 0);
        EXPECT_FALSE(S_ISREG(info.st_mode)) << "the node must stay what it was";
    }
    expectNothingRan();
    // The skip comes last, after the FIFO case has already been checked.
    if (!madeDevice)
        GTEST_SKIP() << "device nodes need the right to make them (root): only the FIFO was tried";
}

TEST_F(DisassemblerAmongHostileFiles, TwoRunsOnOneElfAtOnceEachWriteAWholeListing) {
    // The 0.3 s delay makes the two runs overlap before the real objdump takes over.
    tools.addWrapper("slow-objdump", "sleep 0.3; exec mipsel-linux-gnu-objdump \"$@\"");
    const std::string elf = placeElf(work.file("proj"));
    const std::string listing = work.file("proj/calls.dis");
    useFiles(elf, listing);
    options.disassemblerCommand = "slow-objdump -D -z";
    // A second runner for the other thread, so the two command logs are never written at once.
    RecordingRunner other;
    DisassemblyOutcome first, second;
    std::thread beside([&] { second = disassembleWith(other); });
    first = disassemble();
    beside.join();

    EXPECT_TRUE(first.diagnostics.empty());
    EXPECT_TRUE(second.diagnostics.empty());
    ASSERT_EQ(runner.commands.size(), 1U);
    ASSERT_EQ(other.commands.size(), 1U);
    // Concurrent runs must use different temporary files.
    EXPECT_NE(runner.commands[0].standardOutputFile, other.commands[0].standardOutputFile);
    // Whichever run replaced the listing last, it must be a whole listing.
    EXPECT_EQ(functionsOf(readListingFile(listing)),
              functionsOf(readListingFile(test::fixturePath("calls.dis"))));
    EXPECT_EQ(leftoversBeside(listing), 0U);
}

TEST_F(DisassemblerAmongHostileFiles, AChildLeftRunningByADisassemblerThatSucceededIsEnded) {
    const std::string pidFile = work.file("child");
    // objdump writes the listing, then leaves a child appending to it.
    tools.addWrapper("leaky-objdump", "mipsel-linux-gnu-objdump \"$@\"; "
                                      "(while :; do echo more; sleep 0.02; done) & echo $! > '" +
                                          pidFile + "'; exit 0");
    const std::string elf = placeElf(work.file("proj"));
    const std::string listing = work.file("proj/calls.dis");
    useFiles(elf, listing);
    options.disassemblerCommand = "leaky-objdump -D -z";

    const DisassemblyOutcome outcome = disassemble();
    EXPECT_TRUE(outcome.diagnostics.empty());
    const std::string written = test::readWholeFile(listing);
    // At 0.02 s per line, a child still running would have appended about 15 lines in 300 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds{300});
    EXPECT_EQ(test::readWholeFile(listing), written) << "nothing may write the listing now";
    const pid_t child = std::stoi(test::readWholeFile(pidFile));
    // Ended: gone, or a zombie that nobody has reaped yet.
    const std::string stat = fs::exists("/proc/" + std::to_string(child) + "/stat")
                                 ? test::readWholeFile("/proc/" + std::to_string(child) + "/stat")
                                 : std::string();
    // The last ") " is used because the process name inside the parentheses may itself hold one.
    // For example, "1234 (sh) Z 1" gives 'Z' two characters after it.
    const std::size_t state = stat.rfind(") ");
    EXPECT_TRUE(stat.empty() || (state != std::string::npos && stat[state + 2] == 'Z'))
        << "the child must not outlive the run: " << stat;
}

} // namespace
} // namespace travonix
