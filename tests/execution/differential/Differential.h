#pragma once

#include "check/Finding.h"
#include "execution/CallOutcome.h"
#include "execution/Corpus.h"
#include "execution/ElfImage.h"
#include "execution/differential/ProgramGenerator.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace travonix::execution::differential {

// The differential property test: generated C programs built with the cross
// gcc, merged with positionIndependent (the whole program and seeded random
// selections of its functions), and every routine the block holds run at
// three load addresses with only the block's words in memory, against the
// same routine run from the linked program.

inline constexpr const char* kLevels[] = {"O1", "O2", "Os"};
// Two addresses in data RAM and one in program flash inside the range the
// programs are linked for.
inline constexpr std::uint32_t kLoadAddresses[] = {0xA0001000, 0x80024A04, 0x9D000200};

// What one routine of one conversion did.
enum class Verdict {
    Equal,           // every run equal to the linked program
    Refused,         // the tool did not re-lay the block
    Named,           // differs, and a finding names the routine
    NamesWhatItUses, // differs, and findings name only what it calls or reads
    Silent,          // differs, and nothing said
};
inline constexpr std::size_t kVerdicts = 5;
const char* verdictName(Verdict verdict);
// A run that the property allows.
inline bool passes(Verdict verdict) {
    return verdict == Verdict::Equal || verdict == Verdict::Refused || verdict == Verdict::Named;
}

// Whether a finding says that the routine's run goes wrong: it is the
// finding's routine, or one of the routines it names as affected (when the
// finding carries such a list).
template <typename FindingType>
bool findingNames(const FindingType& finding, const std::string& routine) {
    if (finding.function == routine)
        return true;
    if constexpr (requires { finding.affectedRoutines; }) {
        for (const auto& name : finding.affectedRoutines)
            if (name == routine)
                return true;
    }
    return false;
}

// The packages to install when the cross gcc or objdump is not on PATH;
// nothing when both are.
std::optional<std::string> missingToolchain();

// A folder under the system's temporary folder, removed at the end unless kept.
class WorkFolder {
  public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void keep() { keep_ = true; }

  private:
    std::filesystem::path path_;
    bool keep_ = false;
};

// One program built at one level: the C source, the linked ELF and the
// listing objdump writes for it.
struct BuiltProgram {
    std::uint64_t seed = 0;
    std::string level;
    GeneratedProgram program;
    std::filesystem::path source;
    std::string listing;
    ElfImage image;
};

// Generates the program of `seed`, links it once to learn its addresses, then
// again with its address-like constants set to them. Throws
// std::runtime_error with the compiler's words when a build fails.
BuiltProgram buildProgram(std::uint64_t seed, const std::string& level,
                          const std::filesystem::path& folder,
                          const std::set<std::string>& dropped = {});

// The calls every routine is run with.
std::vector<CorpusCall> argumentSets(std::uint64_t seed);

// One routine of one conversion.
struct RoutineResult {
    std::string routine;
    Verdict verdict = Verdict::Equal;
    std::string difference; // the first run that differs, in words
};

// One conversion: the whole program (selection 0) or a seeded selection.
struct ConversionCase {
    std::size_t selection = 0;
    std::vector<std::string> selected; // empty for the whole program
    std::string error;                 // why the conversion could not be run
    std::vector<RoutineResult> routines;
};

struct CaseOptions {
    std::size_t selections = 3; // random selections besides the whole program
    std::optional<std::size_t> onlySelection;
    // The functions to select by name, in place of the seeded selections
    // (one case, numbered 1): a program made smaller keeps its selection.
    std::optional<std::set<std::string>> names;
    std::optional<std::string> onlyRoutine;
    // Tells every run and every finding (for reproducing one case).
    std::ostream* trace = nullptr;
};

// Converts the program as each case wants and judges every routine the
// block holds.
std::vector<ConversionCase> runCases(const BuiltProgram& built, const CaseOptions& options);

// The runner's command line that runs exactly this case again and tells it.
std::string reproduceCommand(const std::string& runner, std::uint64_t seed,
                             const std::string& level, std::size_t selection,
                             const std::string& routine);

} // namespace travonix::execution::differential
