#include "cli/CliRun.h"

#include "check/ConversionCheck.h"
#include "core/Paths.h"
#include "core/SizeReport.h"
#include "core/Text.h"
#include "core/Version.h"
#include "pipeline/Pipeline.h"
#include "platform/Disassembler.h"
#include "platform/DisassemblyCommand.h"
#include "platform/ProgramSearch.h"

#include <cstdint>
#include <cstring>
#include <set>

namespace travonix::cli {

namespace {

// What the tool tells on stderr, and whether anything failed.
class Reporter {
  public:
    explicit Reporter(std::ostream& err) : err_(err) {}

    void show(const Diagnostics& diagnostics) {
        for (const Diagnostic& d : diagnostics)
            show(d);
    }
    void show(const Diagnostic& d) {
        switch (d.kind) {
        case Diagnostic::Kind::Message:
            err_ << terminalText(d.text) << '\n';
            break;
        case Diagnostic::Kind::Warning:
            err_ << "travonix-cli: warning: " << terminalText(d.text) << '\n';
            break;
        case Diagnostic::Kind::Error:
            failed_ = true;
            err_ << "travonix-cli: " << terminalText(d.text) << '\n';
            break;
        }
    }
    void fail(DiagnosticCode code, const std::string& text) { show(error(code, text)); }
    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] std::ostream& stream() { return err_; }

  private:
    std::ostream& err_;
    bool failed_ = false;
};

// The folder part of a path as the user wrote it: "." for a bare file name.
std::string folderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos)
        return ".";
    if (cut == 0)
        return path.substr(0, 1);
    return path.substr(0, cut);
}

bool checkReadable(Environment& env, const std::string& path, Reporter& reporter) {
    if (!env.fileExists(path)) {
        reporter.fail(DiagnosticCode::InputMissing, "cannot read '" + path + "': no such file");
        return false;
    }
    return true;
}

Options optionsFor(const CliRequest& r) {
    Options options = defaultOptions();
    ConversionSettings& c = options.conversion;
    c.includeMain = r.includeMain;
    c.selectAll = true;
    c.fullReading = r.allFuncs;
    c.mode = r.mode;
    c.mergedName = r.name ? std::string(trimBlanks(*r.name)) : std::string();
    c.keepListingCopy = r.saveDisasm;
    c.positionIndependent = r.positionIndependent;
    return options;
}

// Without --objdump: the default command when its program is on the search
// path, else the first disassembler found of the known ones, with the
// default's options; said on stderr. False, with the reason on stderr, when
// none is found.
bool chooseDisassembler(Options& options, Reporter& reporter) {
    const std::vector<std::string> words = splitCommandWords(options.disassemblerCommand);
    if (words.empty() || findProgramOnPath(words.front()))
        return true;
    const std::vector<std::string>& candidates = disassemblerCandidates();
    const std::optional<std::string> found = firstProgramOnPath(candidates);
    if (!found) {
        std::string tried = words.front();
        for (const std::string& name : candidates)
            tried += (&name == &candidates.back() ? " nor " : ", ") + name;
        reporter.fail(DiagnosticCode::NoDisassembler,
                      "no disassembler found on the search path: neither " + tried +
                          "; install one, or name it with --objdump \"CMD\"");
        return false;
    }
    std::string command = *found;
    for (std::size_t i = 1; i < words.size(); ++i)
        command += " " + words[i];
    options.disassemblerCommand = command;
    reporter.stream() << "travonix-cli: " << words.front() << " is not on the search path; using "
                      << command << '\n';
    return true;
}

// Runs the disassembler on an ELF input, reading the listing while it is
// written. Nothing when there is no fresh listing; the reason is on stderr.
std::optional<LoadedListing> disassembleInput(Options& options, const CliRequest& r,
                                              Environment& env, ProcessRunner& runner,
                                              Reporter& reporter, ProgressLine* progress) {
    options.elfPath = r.input;
    options.listingPath = r.disPath ? *r.disPath : listingPathFor(r.input);
    if (r.objdump)
        options.disassemblerCommand = withZeroWords(*r.objdump);
    else if (!chooseDisassembler(options, reporter))
        return std::nullopt;
    ListingLoad load;
    DisassembledListing done = disassembleAndRead(
        options, runner, env,
        [progress](const ListingProgress& figures) {
            if (progress && progress->due())
                progress->show(listingProgressText(figures));
        },
        &load);
    if (progress)
        progress->clear();
    reporter.show(done.outcome.diagnostics);
    if (!done.outcome.readListing || !done.outcome.diagnostics.empty())
        return std::nullopt;
    return load.finish(std::move(*done.read));
}

std::optional<LoadedListing> readInput(Options& options, const CliRequest& r, Environment& env,
                                       ProcessRunner& runner, Reporter& reporter,
                                       ProgressLine* progress) {
    if (!checkReadable(env, r.input, reporter))
        return std::nullopt;
    std::optional<LoadedListing> loaded;
    if (r.inputIsElf) {
        loaded = disassembleInput(options, r, env, runner, reporter, progress);
        if (!loaded)
            return std::nullopt;
    } else {
        options.listingPath = r.input;
        std::optional<ListingText> text = env.readListingText(options.listingPath);
        if (!text) {
            reporter.fail(DiagnosticCode::ListingNotReadable,
                          "cannot read '" + options.listingPath + "'");
            return std::nullopt;
        }
        loaded = loadListing(std::move(*text), readOptionsOf(options.conversion));
    }
    reporter.show(loaded->diagnostics);
    if (hasError(loaded->diagnostics))
        return std::nullopt;
    return loaded;
}

void printListing(const Listing& listing, std::ostream& out) {
    for (std::size_t i = 0; i < listing.size(); ++i)
        out << terminalText(listing.text(i)) << '\n';
}

void printFunctions(const std::vector<FunctionEntry>& functions, std::ostream& out) {
    for (const FunctionEntry& f : functions)
        out << (f.readOnlyData ? 1 : 0) << '\t' << terminalText(f.name) << '\n';
}

bool selectFunctions(std::vector<FunctionEntry>& functions, const CliRequest& r,
                     Reporter& reporter) {
    if (r.functions.empty())
        return true;
    const std::set<std::string> wanted(r.functions.begin(), r.functions.end());
    for (const std::string& name : r.functions) {
        bool listed = false;
        for (const FunctionEntry& f : functions)
            listed = listed || f.name == name;
        if (listed)
            continue;
        if (name == "main" && !r.includeMain && !r.allFuncs)
            reporter.fail(DiagnosticCode::MainLeftOut,
                          "function 'main' is left out unless --main is given");
        else
            reporter.fail(DiagnosticCode::FunctionNotListed,
                          "function '" + name + "' is not in the function list");
        return false;
    }
    for (FunctionEntry& f : functions)
        f.selected = wanted.count(f.name) != 0;
    return true;
}

// The findings a line each, opened by `opening`. A program's tens of
// thousands of findings are megabytes: each line is made in one string
// reused from line to line and goes straight into the text for the terminal,
// which is written a piece of 64 KiB at a time (on stderr, each piece at
// once, not three system calls a line).
void printFindings(const std::vector<check::Finding>& findings, std::string_view opening,
                   std::ostream& to) {
    std::string line;
    std::string lines;
    for (const check::Finding& finding : findings) {
        check::writeFindingLine(finding, line);
        lines += opening;
        appendTerminalText(lines, line);
        lines += '\n';
        if (lines.size() >= (std::size_t{1} << 16)) {
            to << lines;
            lines.clear();
        }
    }
    to << lines;
}

// --check: the findings on stdout, nothing written.
int checkOnly(const std::vector<check::Finding>& findings, std::ostream& out) {
    printFindings(findings, {}, out);
    return findings.empty() ? kExitOk : kExitFindings;
}

// The files a run wrote, its size report and its completion message on
// stdout, after the messages of the writes on stderr.
int reportWritten(const ConversionResult& result, const WriteReport& copy, std::ostream& out,
                  Reporter& reporter) {
    reporter.show(result.written.diagnostics);
    reporter.show(copy.diagnostics);
    std::vector<std::string> paths = result.written.writtenPaths;
    paths.insert(paths.end(), copy.writtenPaths.begin(), copy.writtenPaths.end());
    for (const std::string& path : paths)
        out << path << '\n';
    out << sizeReportText(result.wordCount) << '\n';
    if (!result.completion.empty())
        out << terminalText(result.completion) << '\n';
    return reporter.failed() ? kExitFailure : kExitOk;
}

int convert(const LoadedListing& loaded, const std::vector<FunctionEntry>& functions,
            const Options& options, const CliRequest& r, Environment& env, std::ostream& out,
            Reporter& reporter, ProgressLine* progress) {
    const ConversionSettings& settings = options.conversion;
    const ConversionPlan plan = planRun(loaded, functions, settings);
    reporter.show(plan.diagnostics);
    if (plan.status == ConversionPlan::Status::NoSelection)
        reporter.fail(DiagnosticCode::NoSelection, kNoSelectionText);
    if (plan.status != ConversionPlan::Status::Ready)
        return kExitFailure;

    ConversionRequest request{
        settings, Stamp{env.now(), env.userName()}, env.pathSeparator(), r.check, r.strict,
        nullptr};
    request.showSource = false;        // nothing here shows it
    request.keepClipboardText = false; // nor has a clipboard
    if (progress)
        request.onFileWritten = [progress](std::size_t done, std::size_t total) {
            if (progress->due())
                progress->show(writingProgressText(done, total));
        };
    const ConversionResult result = travonix::convert(
        loaded, plan, request,
        [&](const JalrLine&) {
            reporter.stream() << terminalText(kJalrQuestion)
                              << (r.yes ? " Yes (--yes)" : " No (use --yes to go on)") << '\n';
            return r.yes;
        },
        env);
    if (progress)
        progress->clear();
    switch (result.outcome) {
    case ConversionResult::Outcome::CheckedOnly:
        return checkOnly(result.findings, out);
    case ConversionResult::Outcome::Abandoned:
        return kExitAbandoned;
    case ConversionResult::Outcome::Refused:
    case ConversionResult::Outcome::Written:
    case ConversionResult::Outcome::Cancelled: // the command line has no Cancel
        break;
    }
    if (result.relay)
        reporter.stream() << "travonix-cli: " << terminalText(relayReportText(*result.relay))
                          << '\n';
    // After the messages the run has always given, so those keep their order.
    printFindings(result.findings, "travonix-cli: warning: ", reporter.stream());
    if (result.outcome == ConversionResult::Outcome::Refused)
        return kExitFindings;
    return reportWritten(result, writeListingCopy(result, request, env), out, reporter);
}

// Whether the character needs a look before it is printed.
bool needsLook(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == 0xC2;
}

// Where the run of characters from `i` that are printed as they are ends.
// Built with TRAVONIX_WORD_AT_A_TIME_ESCAPE, the text is looked at eight
// characters at a time (findings are megabytes of text, nearly all of it
// plain), and a word that holds a byte below 0x20, 0x7F or 0xC2 is looked at
// a character at a time; without it, a character at a time throughout.
std::size_t plainRunEnd(std::string_view text, std::size_t i) {
#if TRAVONIX_WORD_AT_A_TIME_ESCAPE
    constexpr std::uint64_t kOnes = 0x0101010101010101U;
    constexpr std::uint64_t kHighBits = 0x8080808080808080U;
    const auto below = [](std::uint64_t word, std::uint64_t limit) {
        return (word - kOnes * limit) & ~word & kHighBits;
    };
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        if (below(word, 0x20) | below(word ^ (kOnes * 0x7F), 1) | below(word ^ (kOnes * 0xC2), 1))
            break;
    }
#endif
    while (i < text.size() && !needsLook(static_cast<unsigned char>(text[i])))
        ++i;
    return i;
}

} // namespace

std::string terminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendTerminalText(out, text);
    return out;
}

void appendTerminalText(std::string& out, std::string_view text) {
    const auto escape = [&out](unsigned char c) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        out += "\\x";
        out += kDigits[c >> 4];
        out += kDigits[c & 0xF];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t run = plainRunEnd(text, i);
        out.append(text.substr(i, run - i));
        if (run == text.size())
            break;
        i = run;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            escape(c); // a C1 control in UTF-8 (U+009B opens a sequence too)
            escape(static_cast<unsigned char>(text[++i]));
        } else if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
            escape(c);
        } else {
            out += static_cast<char>(c);
        }
    }
}

int runCli(const CliRequest& r, Environment& env, ProcessRunner& runner, std::ostream& out,
           std::ostream& err, ProgressLine* progress) {
    Reporter reporter(err);
    Options options = optionsFor(r);
    std::optional<LoadedListing> read = readInput(options, r, env, runner, reporter, progress);
    if (!read)
        return kExitFailure;
    if (r.list || r.printListing) {
        if (r.printListing)
            printListing(read->listing, out);
        if (r.list)
            printFunctions(read->functions, out);
        return kExitOk;
    }
    if (!selectFunctions(read->functions, r, reporter))
        return kExitFailure;
    options.conversion.outputFolder = r.outputDir ? *r.outputDir : folderOf(options.listingPath);
    return convert(*read, read->functions, options, r, env, out, reporter, progress);
}

} // namespace travonix::cli
