/*
 * Turns an ELF file into a listing by running the disassembler into a freshly created temporary
 * file beside the listing, and replaces the listing only after a zero exit code. disassemble
 * checks in a fixed order (ELF chosen, ELF present, listing chosen, listing not the ELF, listing
 * replaceable), and each failed check returns early with one diagnostic. disassembleAndRead
 * guesses the listing's size from the ELF's bytes. It feeds each output piece to a ListingFeed,
 * reports progress after each piece, and finishes the feed only when this run's listing replaced
 * the old one.
 */
#include "platform/Disassembler.h"

#include "core/ListingFeed.h"
#include "core/ListingSizeGuess.h"
#include "platform/DisassemblyCommand.h"

#include <filesystem>

namespace travonix {

namespace {

constexpr const char* kNoElfMessage = "No .ELF file specified, use .ELF button to pick a .ELF file";
constexpr const char* kElfMissingMessage = " does not exist, use .ELF button to pick a .ELF file";
constexpr const char* kNoDisMessage = "No .DIS file specified, use .ELF button to pick a .ELF file";
constexpr const char* kDisIsElfMessage =
    " is both the .ELF file and the .DIS file: disassembling would overwrite the .ELF file, "
    "use .ELF button to pick a .ELF file whose name holds .elf";

// The listing's redirection would empty the ELF file before objdump reads it.
bool listingWouldReplaceElf(const Options& options) {
    // Equal strings are caught without touching the file system. equivalent then catches two
    // spellings of one file; an error, such as a listing not yet there, counts as not the same.
    if (options.listingPath == options.elfPath)
        return true;
    std::error_code ec;
    return std::filesystem::equivalent(options.listingPath, options.elfPath, ec) && !ec;
}

// The command's first word names the program in messages; an empty command gives a placeholder
// name instead.
std::string programName(const Options& options) {
    const auto words = splitCommandWords(options.disassemblerCommand);
    return words.empty() ? std::string("(no disassembler command)") : words.front();
}

// A cancelled run is reported on its own. A timeout still shows the exit code with a note added,
// and the process's error line is appended when it has one.
Diagnostic exitReport(const std::string& program, const ProcessResult& result) {
    if (result.status == ProcessResult::Status::Cancelled)
        return error(DiagnosticCode::DisassemblerCancelled,
                     "Disassembler " + program + " was cancelled; the listing is unchanged");
    std::string line =
        "Disassembler " + program + " ended with exit code " + std::to_string(result.exitCode);
    if (result.status == ProcessResult::Status::TimedOut)
        line += " (still running when the wait ended)";
    if (!result.errorLine.empty())
        line += ": " + result.errorLine;
    return error(DiagnosticCode::DisassemblerFailed, std::move(line));
}

// A diagnostic about the file at `path`.
Diagnostic aboutFile(Diagnostic diagnostic, const std::string& path) {
    diagnostic.file = path;
    return diagnostic;
}

} // namespace

std::optional<std::uint64_t> expectedListingBytes(Environment& environment,
                                                  const std::string& elfPath) {
    return guessListingBytes([&](std::uint64_t offset, std::size_t length) {
        return environment.readFilePart(elfPath, offset, length);
    });
}

DisassemblyOutcome disassemble(const Options& options, ProcessRunner& runner,
                               Environment& environment, const ListingReceiver& receiver) {
    DisassemblyOutcome outcome;
    if (options.elfPath.empty()) {
        outcome.diagnostics.push_back(message(DiagnosticCode::NoElfChosen, kNoElfMessage));
        return outcome;
    }
    if (!environment.fileExists(options.elfPath)) {
        outcome.diagnostics.push_back(
            aboutFile(message(DiagnosticCode::ElfMissing, options.elfPath + kElfMissingMessage),
                      options.elfPath));
        return outcome;
    }
    // Recorded before the listing's checks, so a run refused over the listing still carries the
    // ELF file's time.
    outcome.elfTime = environment.fileModifiedText(options.elfPath);
    if (options.listingPath.empty()) {
        outcome.diagnostics.push_back(message(DiagnosticCode::NoListingChosen, kNoDisMessage));
        return outcome;
    }
    if (listingWouldReplaceElf(options)) {
        outcome.diagnostics.push_back(
            aboutFile(message(DiagnosticCode::ListingIsElf, options.listingPath + kDisIsElfMessage),
                      options.listingPath));
        return outcome;
    }
    if (const Outcome refused = environment.notReplaceable(options.listingPath)) {
        outcome.diagnostics.push_back(aboutFile(
            error(DiagnosticCode::ListingNotReplaceable,
                  "Cannot replace the listing " + options.listingPath + ": " + refused->reason),
            options.listingPath));
        return outcome;
    }
    // objdump writes into a file of its own, made fresh for this run: a link
    // planted under a fixed name, or another run on the same ELF file, can
    // never be written through. The listing is replaced once it succeeded.
    const auto held = environment.createFileBeside(options.listingPath);
    if (!held.ok()) {
        outcome.diagnostics.push_back(aboutFile(
            error(DiagnosticCode::ListingNotWritten,
                  "Cannot write the listing " + options.listingPath + ": " + held.failure().reason),
            options.listingPath));
        return outcome;
    }
    // The path belongs to `held`, which stays alive until this function returns, so the temporary
    // file is held through the run and the replace.
    const std::string& partial = held.value()->path();
    ProcessCommand command = disassemblyCommand(options, partial);
    command.onOutput = receiver;
    const ProcessResult result = runner.run(command, kMinimizedNoFocus);
    // A start the platform refused, with no exit code of a program: reported,
    // and a listing already there is still read.
    if (result.status == ProcessResult::Status::CouldNotStart && result.exitCode == 0) {
        environment.removeFile(partial);
        outcome.diagnostics.push_back(error(DiagnosticCode::DisassemblerNotStarted,
                                            "Disassembler " + programName(options) +
                                                " could not be started: " + result.errorLine));
    } else if (result.exitCode != 0) {
        environment.removeFile(partial);
        outcome.diagnostics.push_back(exitReport(programName(options), result));
        return outcome;
    } else if (const Outcome failed = environment.replaceFile(partial, options.listingPath)) {
        environment.removeFile(partial);
        outcome.diagnostics.push_back(aboutFile(
            error(DiagnosticCode::ListingNotReplaced,
                  "Cannot replace the listing " + options.listingPath + ": " + failed->reason),
            options.listingPath));
        return outcome;
    } else {
        outcome.fresh = true;
    }
    // True after a successful replace, or after a refused start when an older listing exists at
    // the path.
    outcome.readListing = environment.fileExists(options.listingPath);
    return outcome;
}

DisassembledListing disassembleAndRead(const Options& options, ProcessRunner& runner,
                                       Environment& environment,
                                       const ListingProgressReport& progress,
                                       ListingFollower* follower) {
    // When no size can be guessed, 0 is passed to the feed and to each progress report as the
    // expected total.
    const std::uint64_t expected = expectedListingBytes(environment, options.elfPath).value_or(0);
    ListingFeed feed(readOptionsOf(options.conversion), expected, follower);
    DisassembledListing done;
    done.outcome = disassemble(options, runner, environment, [&](std::string_view piece) {
        feed.append(piece);
        if (progress)
            progress({feed.bytesReceived(), expected, feed.functionsRead()});
    });
    // Only a replaced listing finishes the feed. After any failure, read stays empty and the text
    // already fed is not used.
    if (done.outcome.fresh)
        done.read = feed.finish();
    return done;
}

} // namespace travonix
