// The differential property over a fixed set of seeds: generated C programs
// built with the cross gcc at -O1, -O2 and -Os, merged with
// positionIndependent whole and in seeded random selections, every routine
// the block holds run at three load addresses against the linked program. A
// routine may run equal, be in a block the tool refused to re-lay, or be
// named by a finding; any other difference fails with the command that
// reproduces it. The long campaign is scripts/differential-campaign.sh.

#include "execution/differential/Differential.h"

#include <gtest/gtest.h>

namespace travonix::execution::differential {
namespace {

#ifdef TRAVONIX_DIFFERENTIAL_FEW_SEEDS
// The sanitizer build runs each seed about five times slower.
constexpr std::uint64_t kSeeds = 6;
#else
constexpr std::uint64_t kSeeds = 20;
#endif
constexpr std::size_t kSelections = 3;

class DifferentialProperty : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(DifferentialProperty, EveryRoutineRunsEqualOrIsNamed) {
    if (const std::optional<std::string> missing = missingToolchain())
        GTEST_SKIP() << *missing;
    const std::uint64_t seed = GetParam();
    WorkFolder folder;
    for (const char* level : kLevels) {
        const BuiltProgram built = buildProgram(seed, level, folder.path());
        CaseOptions options;
        options.selections = kSelections;
        for (const ConversionCase& c : runCases(built, options)) {
            EXPECT_TRUE(c.error.empty()) << "seed " << seed << " -" << level << " selection "
                                         << c.selection << ": " << c.error;
            std::string selection = c.selection == 0 ? "the whole program" : "";
            for (const std::string& name : c.selected)
                selection += name + " ";
            for (const RoutineResult& r : c.routines)
                EXPECT_TRUE(passes(r.verdict))
                    << verdictName(r.verdict) << ": seed " << seed << " -" << level << " selection "
                    << c.selection << " (" << selection << ") routine " << r.routine << ": "
                    << r.difference << "\n  reproduce: "
                    << reproduceCommand(TRAVONIX_DIFFERENTIAL_RUNNER, seed, level, c.selection,
                                        r.routine);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, DifferentialProperty,
                         ::testing::Range<std::uint64_t>(1, kSeeds + 1));

// The same seed writes the same program; another seed another one.
TEST(DifferentialGenerator, IsDeterministicFromItsSeed) {
    const std::vector<std::uint32_t> addresses = {0x9D000120, 0x9D0081A4};
    EXPECT_EQ(generateProgram(5, addresses).source, generateProgram(5, addresses).source);
    EXPECT_NE(generateProgram(5, addresses).source, generateProgram(6, addresses).source);
    // Only the address-like values differ between the two builds of a program.
    EXPECT_EQ(generateProgram(5, {}).routines, generateProgram(5, addresses).routines);
}

} // namespace
} // namespace travonix::execution::differential
