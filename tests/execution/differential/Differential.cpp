/*
 * Builds random C programs with a MIPS cross compiler and converts selections of their functions
 * into a merged, re-laid block through planRun and convert. It then runs each selected routine
 * from that block at every load address and compares the results with the linked program's own
 * runs. buildProgram compiles twice and disassembles the result. runCases loads the listing, draws
 * the selections, converts each one, and compares each routine through firstDifference, which uses
 * BlockMachine so that only the block's words are in memory. A routine that differs is matched by
 * judge against the conversion's findings, so every difference ends up named, covered by a finding
 * on something the routine uses, or silent.
 */
#include "execution/differential/Differential.h"

#include "execution/BasGenerator.h"
#include "execution/BlockLayout.h"
#include "execution/MipsMachine.h"
#include "pipeline/Pipeline.h"
#include "support/FakeEnvironment.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace travonix::execution::differential {
namespace {

// Both tools are run by name, so they must be on PATH; missingToolchain looks for exactly these
// two names.
const char* const kCompiler = "mipsel-linux-gnu-gcc";
const char* const kObjdump = "mipsel-linux-gnu-objdump";
// The folder the fake environment writes under. convertSelected cuts this folder and the
// environment's separator off each path to get a file's bare name.
const std::string kOutputFolder = "C:\\out";

// Splits PATH at each colon and asks access() whether folder/program is executable. Empty entries
// are skipped, and an unset PATH gives no folders, so the answer is false.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Reads the whole file as bytes; a file that cannot be opened yields an empty string instead of an
// error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream state is checked after the write, so a failed open and a failed write both throw.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Runs a shell command; throws with what it wrote on stderr when it fails.
void run(const std::string& command, const std::filesystem::path& errors) {
    // Stderr goes into the errors file and is read back into the exception message. Stdout is left
    // alone, so a command that redirects it itself, like the objdump call, still works.
    const std::string line = command + " 2>'" + errors.string() + "'";
    if (std::system(line.c_str()) != 0)
        throw std::runtime_error("failed: " + command + "\n" + readFile(errors));
}

// The same linker script as the execution corpus, so generated programs land at the corpus
// addresses.
std::string linkerScript() {
    return std::string(TRAVONIX_FIXTURES_DIR) + "/../execution/corpus/corpus.ld";
}

// The flags of the execution corpus (corpus/make-corpus.sh).
std::string compileCommand(const std::string& level, const std::filesystem::path& source,
                           const std::filesystem::path& elf) {
    // A freestanding, non-PIC, little-endian MIPS32r2 image with r0 as its entry point. The level
    // is spliced in after a dash, so "O2" becomes -O2.
    return std::string(kCompiler) +
           " -march=mips32r2 -EL -fno-pic -mno-abicalls -G0 -ffreestanding -nostdlib"
           " -fno-asynchronous-unwind-tables -no-pie -Wl,--build-id=none"
           " -Wl,-z,max-page-size=16 -Wl,-e,r0 -T '" +
           linkerScript() + "' -" + level + " -o '" + elf.string() + "' '" + source.string() + "'";
}

// Every address in program flash where a symbol starts or ends.
std::vector<std::uint32_t> flashAddresses(const ElfImage& image) {
    std::vector<std::uint32_t> addresses;
    for (const ElfSymbol& symbol : image.symbols()) {
        // Both the start and the end of each symbol count. A 16-byte symbol at 9D000100 adds both
        // 9D000100 and 9D000110.
        for (std::uint32_t address : {symbol.value, symbol.value + symbol.size})
            if (address >= 0x9D000000u && address < 0x9D080000u)
                addresses.push_back(address);
    }
    // Sorted and deduplicated, since the end of one symbol is often the start of the next.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    return addresses;
}

// The level's position in kLevels feeds the selection seed, so each level draws different
// selections from the same program seed; an unknown level throws.
std::size_t levelIndex(const std::string& level) {
    for (std::size_t i = 0; i < std::size(kLevels); ++i)
        if (level == kLevels[i])
            return i;
    throw std::runtime_error("no optimisation level " + level);
}

// A selection's functions: the whole program (selection 0) or each function
// with a chance drawn for the selection, at least one routine among them.
std::vector<FunctionEntry> selectionOf(const BuiltProgram& built,
                                       std::vector<FunctionEntry> functions,
                                       std::size_t selection) {
    // Every function starts selected, and selection 0 keeps them all.
    for (FunctionEntry& f : functions)
        f.selected = true;
    if (selection == 0)
        return functions;
    // The draw depends only on the program seed, the level and the selection number, so the same
    // three values always give the same selection.
    Random random(mixSeed(mixSeed(built.seed, 1 + levelIndex(built.level)), selection));
    // Each selection draws its own percentage (20 plus a value below 60), then keeps or drops
    // every function with that chance.
    const std::uint32_t percent = 20 + random.below(60);
    for (FunctionEntry& f : functions)
        f.selected = random.chance(percent);
    const std::vector<std::string>& routines = built.program.routines;
    // The program's routines must not be empty. The fallback is added only when no drawn function
    // is one of them, and functions already selected stay selected.
    const std::string fallback = routines[random.below(routines.size())];
    const bool any = std::any_of(functions.begin(), functions.end(), [&](const FunctionEntry& f) {
        return f.selected && std::find(routines.begin(), routines.end(), f.name) != routines.end();
    });
    if (!any)
        for (FunctionEntry& f : functions)
            f.selected = f.selected || f.name == fallback;
    return functions;
}

// The result of one conversion: the relay report and the .bas texts keyed by bare file name, plus
// the check's findings.
struct Converted {
    GeneratedBas output;
    std::vector<check::Finding> findings;
};

Converted convertSelected(const LoadedListing& loaded,
                          const std::vector<FunctionEntry>& functions) {
    ConversionSettings settings;
    settings.mode = OutputMode::Merged;
    settings.mergedName = kMergedName;
    settings.outputFolder = kOutputFolder;
    settings.includeMain = true;
    // Merged, position-independent output with main included; the JALR callback below accepts
    // every line.
    settings.selectAll = true;
    settings.positionIndependent = true;
    const ConversionPlan plan = planRun(loaded, functions, settings);
    // This throw and the one for a result with nothing written are both caught in runCases, which
    // records the message as the case's error.
    if (plan.status != ConversionPlan::Status::Ready)
        throw std::runtime_error("the conversion was not planned");
    test::FakeEnvironment env;
    ConversionRequest request;
    request.settings = settings;
    request.stamp = Stamp{env.now(), env.userName()};
    request.separator = env.pathSeparator();
    request.showSource = false;
    request.keepClipboardText = false;
    ConversionResult result = convert(
        loaded, plan, request, [](const JalrLine&) { return true; }, env);
    if (result.outcome != ConversionResult::Outcome::Written)
        throw std::runtime_error("the conversion wrote nothing");
    Converted converted;
    converted.output.relay = result.relay;
    converted.findings = std::move(result.findings);
    // "C:\out" plus the separator is cut from the front and the four characters of ".bas" from the
    // end, so "C:\out\name.bas" is stored as "name".
    const std::string prefix = kOutputFolder + env.separator;
    for (const auto& [path, text] : env.files)
        if (path.starts_with(prefix) && path.ends_with(".bas"))
            converted.output.files[path.substr(prefix.size(), path.size() - prefix.size() - 4)] =
                text;
    return converted;
}

// The generated object a finding's row stands for: "g3" for "g3.0" (a
// routine's table of labels); nothing for a row the compiler made without a
// name of its own ("d6-0x20", a jump table before d6).
std::string objectOf(const std::string& row) {
    // A row holding '-' or '+' is an offset from another label and stands for no object of its
    // own. Otherwise everything before the first dot is kept, and a row with no dot comes back
    // whole.
    if (row.find('-') != std::string::npos || row.find('+') != std::string::npos)
        return {};
    return row.substr(0, row.find('.'));
}

std::string hexText(std::uint32_t value) {
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

std::string describe(const CorpusCall& call, std::uint32_t address, const CallOutcome& got,
                     const CallOutcome& want) {
    std::ostringstream out;
    out << call << " loaded at " << hexText(address) << ": block " << got << ", linked program "
        << want;
    return out.str();
}

// The end of the program's variables in RAM (.data and .bss at their link
// addresses), where a block's runs may write.
std::uint32_t variablesEnd(const ElfImage& image) {
    // Starts at the RAM base, so a program with no segment in RAM gives an empty range and restore
    // clears no variables.
    std::uint32_t end = MipsMachine::kRamBase;
    // Only segments that start inside the 1 MB of RAM count. memSize includes the .bss part that
    // the file does not hold.
    for (const ElfSegment& segment : image.segments())
        if (segment.vaddr >= MipsMachine::kRamBase &&
            segment.vaddr < MipsMachine::kRamBase + MipsMachine::kRamSize)
            end = std::max(end, segment.vaddr + segment.memSize);
    return end;
}

// A machine with only the block's words in memory, as the chip holds them.
class BlockMachine {
  public:
    // Maps exactly the pieces' words and loads them before any protection is set.
    BlockMachine(const BlockLayout& layout, std::uint32_t variablesEnd)
        : layout_(layout), variablesEnd_(variablesEnd) {
        for (const PlacedWords& piece : layout_.pieces)
            machine_.map(piece.address, 4 * static_cast<std::uint32_t>(piece.words.size()));
        layout_.loadInto(machine_);
        // Only the block runs: RAM outside it holds no code (a run gone astray
        // there would run its zeros as nops), flash takes no plain store.
        machine_.protect(MipsMachine::kRamBase, MipsMachine::kRamSize, true, false);
        // Each piece is made executable again. A piece whose physical address (the low 29 bits,
        // shared by kseg0 and kseg1) lies below 1 MB is RAM and stays writable. For example,
        // 0x80024A04 becomes 0x00024A04 and stays writable, while 0x9D000100 becomes 0x1D000100
        // and is read and execute only.
        for (const PlacedWords& piece : layout_.pieces) {
            const std::uint32_t physical = piece.address & 0x1FFFFFFFu;
            const bool inRam = physical < MipsMachine::kRamSize;
            machine_.protect(piece.address, 4 * static_cast<std::uint32_t>(piece.words.size()),
                             inRam, true);
        }
    }

    // One call at the layout's entry on this machine, with whatever state earlier runs and restore
    // left.
    CallOutcome run(const CorpusCall& call) { return runCall(machine_, layout_.entry, call); }

    // Puts back what an earlier run changed of the block, the variables and
    // the stack, so that the next run starts as on a fresh machine. Writes
    // only what changed: a write where code lies makes the emulator translate
    // that code again.
    void restore() {
        for (const PlacedWords& piece : layout_.pieces) {
            std::vector<std::uint8_t> want;
            // Each word is rebuilt as the four little-endian bytes it is stored as, so 0x11223344
            // becomes 44 33 22 11, and compared with memory.
            for (std::uint32_t word : piece.words)
                for (int shift = 0; shift < 32; shift += 8)
                    want.push_back(static_cast<std::uint8_t>(word >> shift));
            if (machine_.read(piece.address, want.size()) != want)
                machine_.write(piece.address, want);
        }
        // The variables' range is set to zeros, and so is the 8 KB just below the stack top, where
        // calls push their frames.
        zero(MipsMachine::kRamBase, variablesEnd_ - MipsMachine::kRamBase);
        zero(MipsMachine::kStackTop - 0x2000, 0x2000);
    }

  private:
    // A zero size is skipped. The range is read first and written only when some byte is non-zero,
    // for the same reason as the block's words.
    void zero(std::uint32_t address, std::uint32_t size) {
        const std::vector<std::uint8_t> zeros(size, 0);
        if (size && machine_.read(address, size) != zeros)
            machine_.write(address, zeros);
    }

    // Held by reference, so the layout must outlive the machine; in firstDifference both are
    // locals of the same loop pass.
    const BlockLayout& layout_;
    std::uint32_t variablesEnd_;
    MipsMachine machine_;
};

// Runs the routine of the block at every load address; the first difference
// in words, or nothing. The runs at one address share a machine, put back
// as it was after each run (the emulator then translates the code once); a
// run that differs there is run again on a fresh machine, whose result
// counts, as the linked program's runs start fresh too.
std::optional<std::string> firstDifference(const GeneratedBas& output, const std::string& routine,
                                           const ElfImage& image,
                                           const std::vector<CorpusCall>& calls,
                                           const std::vector<CallOutcome>& want,
                                           std::ostream* trace) {
    std::optional<std::string> difference;
    const std::uint32_t variables = variablesEnd(image);
    for (std::uint32_t address : kLoadAddresses) {
        // Each address gets a new layout and one shared machine, which is restored before every
        // call.
        const BlockLayout layout = relaidLayout(output, routine, address);
        BlockMachine shared(layout, variables);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            // Before the first call this compares and writes nothing, because the machine is
            // fresh.
            shared.restore();
            CallOutcome got = shared.run(calls[i]);
            if (!got.matches(want[i]))
                got = BlockMachine(layout, variables).run(calls[i]);
            const bool same = got.matches(want[i]);
            if (trace)
                *trace << (same ? "  same    " : "  DIFFERS ")
                       << describe(calls[i], address, got, want[i]) << '\n';
            // Only the first difference becomes the message, but every call at every address still
            // runs, so a trace lists them all.
            if (!same && !difference)
                difference = describe(calls[i], address, got, want[i]);
        }
    }
    return difference;
}

Verdict judge(const BuiltProgram& built, const Converted& converted, const std::string& routine) {
    // A finding that names the routine itself wins over one that only covers something the routine
    // reaches.
    if (std::any_of(converted.findings.begin(), converted.findings.end(),
                    [&](const check::Finding& f) { return findingNames(f, routine); }))
        return Verdict::Named;
    const std::set<std::string> reached = built.program.reachedFrom(routine);
    for (const check::Finding& f : converted.findings) {
        // A row the compiler made (a jump table, strings, a switch's lookup
        // table) counts for each routine whose code makes such rows.
        std::string object = objectOf(f.function);
        // An offset row, or an object the generator did not make, is counted under kCompilerRows.
        if (!built.program.names.count(object))
            object = kCompilerRows;
        // The first finding whose object the routine reaches decides the verdict; with none, the
        // difference is Silent.
        if (reached.count(object))
            return Verdict::NamesWhatItUses;
    }
    return Verdict::Silent;
}

} // namespace

const char* verdictName(Verdict verdict) {
    switch (verdict) {
    case Verdict::Equal:
        return "equal";
    case Verdict::Refused:
        return "refused";
    case Verdict::Named:
        return "named";
    case Verdict::NamesWhatItUses:
        return "names-what-it-uses";
    case Verdict::Silent:
        return "SILENT";
    }
    // Reached only for a value outside the five enumerators.
    return "?";
}

// Returns the first missing tool together with the package that provides it, or nothing when both
// are found.
std::optional<std::string> missingToolchain() {
    if (!onPath(kCompiler))
        return std::string(kCompiler) +
               " is not on PATH: install Debian's gcc-mipsel-linux-gnu package";
    if (!onPath(kObjdump))
        return std::string(kObjdump) +
               " is not on PATH: install Debian's binutils-mipsel-linux-gnu package";
    return std::nullopt;
}

WorkFolder::WorkFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "travonix-differential-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the string's own buffer and creates the folder, so
    // pattern then holds the real path.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

WorkFolder::~WorkFolder() {
    // Removal errors are swallowed through the error_code, so the destructor never throws.
    if (!keep_) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

BuiltProgram buildProgram(std::uint64_t seed, const std::string& level,
                          const std::filesystem::path& folder,
                          const std::set<std::string>& dropped) {
    // All files of one build share the stem, for example "seed42-O2", so the second build
    // overwrites the first.
    const std::string stem = "seed" + std::to_string(seed) + "-" + level;
    const std::filesystem::path source = folder / (stem + ".c");
    const std::filesystem::path elf = folder / (stem + ".elf");
    const std::filesystem::path listing = folder / (stem + ".dis");
    const std::filesystem::path errors = folder / (stem + ".err");

    // First with stand-in values, to learn where the program's rows lie.
    writeFile(source, generateProgram(seed, {}, dropped).source);
    run(compileCommand(level, source, elf), errors);
    const std::vector<std::uint32_t> addresses = flashAddresses(ElfImage::load(elf.string()));

    // Both generateProgram calls get the same seed and dropped set; only the flash addresses
    // differ.
    BuiltProgram built{seed, level, generateProgram(seed, addresses, dropped), source, {}, {}};
    writeFile(source, built.program.source);
    run(compileCommand(level, source, elf), errors);
    // -D disassembles every section, and -z keeps blocks of zeros in the listing instead of
    // skipping them.
    run(std::string(kObjdump) + " -D -z '" + elf.string() + "' >'" + listing.string() + "'",
        errors);
    built.listing = readFile(listing);
    built.image = ElfImage::load(elf.string());
    return built;
}

std::vector<CorpusCall> argumentSets(std::uint64_t seed) {
    // A stream of its own (key 7) derived from the program seed, so every selection and level of
    // one seed runs the same four calls.
    Random random(mixSeed(seed, 7));
    // Every routine gets four calls: all zeros, a fixed mixed-sign set, four small values from -8
    // to 31, and four full 32-bit values.
    std::vector<CorpusCall> calls = {CorpusCall({0, 0, 0, 0}), CorpusCall({3, -5, 7, 1000})};
    std::array<std::int32_t, 4> small{};
    std::array<std::int32_t, 4> wide{};
    for (std::size_t i = 0; i < 4; ++i) {
        small[i] = static_cast<std::int32_t>(random.below(40)) - 8;
        wide[i] = static_cast<std::int32_t>(random.next());
    }
    calls.emplace_back(small);
    calls.emplace_back(wide);
    return calls;
}

std::vector<ConversionCase> runCases(const BuiltProgram& built, const CaseOptions& options) {
    const LoadedListing loaded = loadListing(built.listing, ReadOptions{true, true, false});
    const std::vector<CorpusCall> calls = argumentSets(built.seed);
    std::map<std::string, std::vector<CallOutcome>> references;
    // References are computed once per routine and reused by every selection. std::map keeps the
    // returned reference valid across later emplaces.
    auto referenceOf = [&](const std::string& routine) -> const std::vector<CallOutcome>& {
        auto it = references.find(routine);
        if (it != references.end())
            return it->second;
        std::vector<CallOutcome> outcomes;
        for (const CorpusCall& call : calls) {
            outcomes.push_back(referenceCall(built.image, routine, call));
            // referenceOf is called inside the try around firstDifference, so this throw becomes
            // that routine's "no run" difference rather than ending runCases.
            if (outcomes.back().status != RunStatus::Returned)
                throw std::runtime_error("the linked program's " + routine + " does not return: " +
                                         describe(call, 0, outcomes.back(), outcomes.back()));
        }
        return references.emplace(routine, std::move(outcomes)).first->second;
    };

    std::vector<ConversionCase> cases;
    // Selections run from 0 to options.selections inclusive, so there is always one more case than
    // that count.
    for (std::size_t selection = 0; selection <= options.selections; ++selection) {
        if (options.onlySelection && *options.onlySelection != selection)
            continue;
        // With names given, only selection 1 runs, and its drawn choice is replaced by exactly
        // those names.
        if (options.names && selection != 1)
            continue;
        ConversionCase result;
        result.selection = selection;
        std::vector<FunctionEntry> functions = selectionOf(built, loaded.functions, selection);
        if (options.names)
            for (FunctionEntry& f : functions)
                f.selected = options.names->count(f.name) != 0;
        std::set<std::string> selected;
        for (const FunctionEntry& f : functions)
            if (f.selected) {
                selected.insert(f.name);
                // result.selected stays empty for selection 0, where every function is in.
                if (selection != 0)
                    result.selected.push_back(f.name);
            }
        std::optional<Converted> converted;
        try {
            converted = convertSelected(loaded, functions);
        } catch (const std::exception& e) {
            // A failed conversion keeps the case with its error and no routines.
            result.error = e.what();
            cases.push_back(std::move(result));
            continue;
        }
        const std::optional<RelayReport>& relay = converted->output.relay;
        // With no report, or a report that did not re-lay, each selected routine is recorded as
        // Refused without being run.
        const bool refused = !relay || !relay->relaid;
        if (options.trace) {
            *options.trace << "selection " << selection << ": "
                           << (selection == 0 ? "the whole program" : "");
            for (const std::string& name : result.selected)
                *options.trace << name << ' ';
            *options.trace << '\n';
            if (refused)
                *options.trace << "  refused: " << (relay ? relay->refusal : "no report") << '\n';
            for (const check::Finding& f : converted->findings)
                *options.trace << "  finding [" << check::findingKindName(f.kind) << "] "
                               << f.function << " at " << hexText(f.address) << ": " << f.sentence()
                               << '\n';
            if (relay)
                for (const relay::LeftAsIs& left : relay->left)
                    *options.trace << "  left at " << hexText(left.address) << ": "
                                   << relay::leftReasonText(left.reason) << '\n';
        }
        for (const std::string& routine : built.program.routines) {
            // Only routines that are both selected and present as symbols in the ELF are judged.
            if (!selected.count(routine) || !built.image.symbol(routine))
                continue;
            if (options.onlyRoutine && *options.onlyRoutine != routine)
                continue;
            RoutineResult judged{routine, Verdict::Refused, {}};
            if (!refused) {
                if (options.trace)
                    *options.trace << "routine " << routine << '\n';
                std::optional<std::string> difference;
                try {
                    difference = firstDifference(converted->output, routine, built.image, calls,
                                                 referenceOf(routine), options.trace);
                } catch (const std::exception& e) {
                    difference = std::string("no run: ") + e.what();
                }
                // A routine without a difference is Equal; otherwise judge decides how the
                // difference was reported.
                judged.verdict = difference ? judge(built, *converted, routine) : Verdict::Equal;
                judged.difference = difference.value_or("");
            }
            result.routines.push_back(std::move(judged));
        }
        cases.push_back(std::move(result));
    }
    return cases;
}

std::string reproduceCommand(const std::string& runner, std::uint64_t seed,
                             const std::string& level, std::size_t selection,
                             const std::string& routine) {
    // The seed, level, selection and routine together pin down one case, since every random draw
    // above derives from them.
    return runner + " --seed " + std::to_string(seed) + " --level " + level + " --selection " +
           std::to_string(selection) + " --routine " + routine;
}

} // namespace travonix::execution::differential
