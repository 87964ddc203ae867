// The %hi/%lo pairing rules of the re-laying, as tables of word sequences:
// which lui serves which uses, with which targets.

#include "core/relay/AddressPairs.h"
#include "core/relay/MipsFields.h"
#include "core/relay/Relayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace travonix::relay {
namespace {

constexpr std::uint32_t kV0 = 2, kV1 = 3, kA0 = 4, kA1 = 5, kT0 = 8;
constexpr std::uint32_t kBase = 0x9D000000;

// A few more encodings the cases need.
constexpr std::uint32_t lbu(std::uint32_t rt, std::int32_t offset, std::uint32_t base) {
    return itype(0x24, base, rt, static_cast<std::uint32_t>(offset));
}
constexpr std::uint32_t beqz(std::uint32_t rs, std::int32_t offset) {
    return itype(0x04, rs, 0, static_cast<std::uint32_t>(offset));
}
constexpr std::uint32_t mul(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt) {
    return (0x1Cu << 26) | (rs << 21) | (rt << 16) | (rd << 11) | 0x02;
}
constexpr std::uint32_t jrRa() {
    return (kRa << 21) | 0x08;
}

struct Expected {
    std::size_t lui;
    std::vector<std::uint32_t> targets;
    bool inDelaySlot = false;
};

struct PairCase {
    std::string rule;
    std::vector<std::uint32_t> words;
    std::vector<Expected> pairs;
};

const std::vector<PairCase>& pairCases() {
    static const std::vector<PairCase> cases = {
        {"addiu completes the address",
         {lui(kV0, 0x9D00), addiu(kA0, kV0, 0x10)},
         {{0, {0x9D000010}}}},
        {"a %lo of 0x8000 or more is negative: its %hi carried",
         {lui(kV0, 0x9D01), lw(kV1, -0x7F84, kV0)},
         {{0, {0x9D00807C}}}},
        {"ori is zero-extended: no carry",
         {lui(kV0, 0x9D00), ori(kV0, kV0, 0x8000)},
         {{0, {0x9D008000}}}},
        {"one lui serves several uses",
         {lui(kV0, 0x9D00), lbu(kA0, 4, kV0), lbu(kA1, 8, kV0), sw(kA1, 12, kV0)},
         {{0, {0x9D000004, 0x9D000008, 0x9D00000C}}}},
        {"the use may sit in a branch's delay slot",
         {lui(kV0, 0x9D00), beqz(kA0, 2), addiu(kV1, kV0, 0x20), kNop},
         {{0, {0x9D000020}}}},
        {"a write to the register ends the lui's value",
         {lui(kV0, 0x9D00), addu(kV0, kA0, kA1), addiu(kV1, kV0, 4)},
         {{0, {}}}},
        {"a load into the base register ends it after the load",
         {lui(kV0, 0x9D00), lw(kV0, 8, kV0), lw(kV1, 4, kV0)},
         {{0, {0x9D000008}}}},
        {"nothing after an unconditional jump's delay slot follows it",
         {lui(kV0, 0x9D00), jrRa(), kNop, addiu(kV1, kV0, 4)},
         {{0, {}}}},
        {"a lui in a delay slot is marked",
         {beqz(kA0, 3), lui(kV0, 0x9D00), addiu(kV1, kV0, 4)},
         {{1, {0x9D000004}, true}}},
        {"$zero is neither a lui's register nor a base",
         {lui(kZero, 0x9D00), addiu(kV1, kZero, 4), lui(kV0, 0x1234)},
         {{2, {}}}},
        {"an addu with an index carries the lui to its result",
         {lui(kV0, 0x9D01), addu(kV0, kV0, kA0), lbu(kV1, -0x7FF0, kV0)},
         {{0, {0x9D008010}}}},
        {"an addu of two luis' registers carries neither",
         {lui(kV0, 0x9D00), lui(kV1, 0x9D01), addu(kA0, kV0, kV1), lbu(kA1, 4, kA0)},
         {{0, {}}, {1, {}}}},
        {"a second lui of the register takes over",
         {lui(kV0, 0x9D00), lui(kV0, 0x9D01), addiu(kV1, kV0, 4)},
         {{0, {}}, {1, {0x9D010004}}}},
        {"a lui copied into a branch's delay slot shares the use of the one it copies",
         {beqz(kA0, 3), lui(kV0, 0x9D00), addiu(kV0, kZero, 5), lui(kV0, 0x9D00),
          lbu(kV1, 0x18, kV0), jrRa(), kNop},
         {{1, {0x9D000018}, true}, {3, {0x9D000018}}}},
        {"a branch's target sees the register as the branch left it, not as the words before "
         "the target did",
         {lui(kV0, 0x9D00), beqz(kA0, 2), kNop, lui(kV0, 0x9D01), lbu(kV1, 4, kV0), jrRa(), kNop},
         {{0, {0x9D000004}}, {3, {0x9D010004}}}},
    };
    return cases;
}

BlockImage codeImage(const std::vector<std::uint32_t>& words) {
    BlockImage image;
    image.words = words;
    image.routines = {{0, true, kBase}};
    return image;
}

TEST(AddressPairs, FollowTheHiLoRules) {
    for (const PairCase& c : pairCases()) {
        SCOPED_TRACE(c.rule);
        const std::vector<AddressPair> pairs = findAddressPairs(codeImage(c.words));
        ASSERT_EQ(pairs.size(), c.pairs.size());
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            EXPECT_EQ(pairs[p].lui, c.pairs[p].lui);
            EXPECT_EQ(pairs[p].inDelaySlot, c.pairs[p].inDelaySlot);
            std::vector<std::uint32_t> targets;
            for (const LowUse& use : pairs[p].uses)
                targets.push_back(use.target);
            EXPECT_EQ(targets, c.pairs[p].targets);
        }
    }
}

// luis that reach one use together are one group: re-laid together or not at
// all.
TEST(AddressPairs, LuisSharingAUseAreOneGroup) {
    const std::vector<AddressPair> pairs = findAddressPairs(
        codeImage({beqz(kA0, 3), lui(kV0, 0x9D00), addiu(kV0, kZero, 5), lui(kV0, 0x9D00),
                   lbu(kV1, 0x18, kV0), lui(kA1, 0x9D00), lbu(kV1, 0x1C, kA1), jrRa(), kNop}));
    ASSERT_EQ(pairs.size(), 3U);
    EXPECT_EQ(pairs[0].group, pairs[1].group);
    EXPECT_NE(pairs[2].group, pairs[0].group);
}

// What becomes of the value an addiu completes decides whether it is taken
// for an address.
TEST(AddressPairs, AWholeValueIsAnAddressOnlyWhereItIsUsedAsOne) {
    struct FateCase {
        std::string what;
        std::vector<std::uint32_t> words;
        LowUse::Fate fate;
    };
    const std::vector<FateCase> cases = {
        {"loaded through",
         {lui(kV0, 0x9D00), addiu(kV0, kV0, 8), lbu(kV0, 0, kV0), jrRa(), kNop},
         LowUse::Fate::UsedAsAddress},
        {"an index added, then loaded through",
         {lui(kV0, 0x9D00), addiu(kV0, kV0, 8), addu(kV0, kV0, kA1), lbu(kV0, 0, kV0), jrRa(),
          kNop},
         LowUse::Fate::UsedAsAddress},
        {"added to an argument and returned: an element's address or a number",
         {lui(kV0, 0x9D00), addiu(kV0, kV0, 8), jrRa(), addu(kV0, kA0, kV0)},
         LowUse::Fate::Escapes},
        {"only multiplied: a number",
         {lui(kV0, 0x9D00), addiu(kV0, kV0, 8), mul(kV0, kV0, kA0), jrRa(), kNop},
         LowUse::Fate::NeverUsed},
        {"returned as it is",
         {lui(kV0, 0x9D00), jrRa(), addiu(kV0, kV0, 8)},
         LowUse::Fate::Escapes},
        {"stored",
         {lui(kV0, 0x9D00), addiu(kV0, kV0, 8), sw(kV0, 0, kA0), jrRa(), kNop},
         LowUse::Fate::Escapes},
    };
    for (const FateCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<AddressPair> pairs = findAddressPairs(codeImage(c.words));
        ASSERT_EQ(pairs.size(), 1U);
        ASSERT_EQ(pairs[0].uses.size(), 1U);
        EXPECT_EQ(pairs[0].uses[0].kind, LowUse::Kind::Complete);
        EXPECT_EQ(pairs[0].uses[0].fate, c.fate);
    }
}

TEST(AddressPairs, DataRoutinesAreNotRead) {
    BlockImage image = codeImage({lui(kV0, 0x9D00), addiu(kV1, kV0, 4)});
    image.routines = {{0, false, kBase}};
    EXPECT_TRUE(findAddressPairs(image).empty());
}

// What the re-laying leaves as it is, and that it says why.
struct LeftCase {
    std::string what;
    std::vector<std::uint32_t> code; // then one data word at the end of the block
    std::uint32_t dataWord;
    std::uint32_t leftAddress;
    std::string reasonPart;
};

TEST(Relayer, LeavesWhatItCannotFollowAndSaysWhy) {
    // The block: the code words, then one data word at kBase + 4 * code.size().
    const std::vector<LeftCase> cases = {
        {"a lui in the delay slot of a branch that reads its register",
         {beqz(kT0, 3), lui(kT0, 0x9D00), lbu(kV1, 0x14, kT0), jrRa(), kNop},
         0,
         kBase + 4,
         "delay slot"},
        {"a register serving code and data",
         {lui(kT0, 0x9D00), lw(kV1, 0, kT0), lbu(kA0, 0x14, kT0), jrRa(), kNop},
         0,
         kBase,
         "both code and data"},
        {"a register serving inside and outside the block",
         {lui(kT0, 0x9D00), lbu(kV1, 0x14, kT0), lbu(kA0, 0x400, kT0), jrRa(), kNop},
         0,
         kBase,
         "inside and outside"},
        {"a data word pointing at data of the block",
         {jrRa(), kNop},
         kBase + 8,
         kBase + 8,
         "address of data"},
    };
    for (const LeftCase& c : cases) {
        SCOPED_TRACE(c.what);
        BlockImage image = codeImage(c.code);
        image.routines.push_back(
            {c.code.size(), false, kBase + 4 * static_cast<std::uint32_t>(c.code.size())});
        image.words.push_back(c.dataWord);
        const RelayOutcome out = relayBlock(image);
        ASSERT_TRUE(out.relaid) << out.refusal;
        bool found = false;
        for (const LeftAsIs& left : out.left)
            found = found || (left.address == c.leftAddress &&
                              std::string(leftReasonText(left.reason)).find(c.reasonPart) !=
                                  std::string::npos);
        EXPECT_TRUE(found);
        EXPECT_EQ(std::count(out.fixed.begin(), out.fixed.end(), c.leftAddress), 0);
    }
}

// A data address becomes a run-time address built from `bal`, and every
// branch keeps its target under the new layout.
TEST(Relayer, MakesADataAddressFromItsOwnAddressAndRelaysBranches) {
    BlockImage image =
        codeImage({beqz(kA0, 3), kNop, lui(kV0, 0x9D00), lbu(kV0, 0x18, kV0), jrRa(), kNop});
    image.routines.push_back({6, false, kBase + 24});
    image.words.push_back(0x04030201);
    const RelayOutcome out = relayBlock(image);
    ASSERT_TRUE(out.relaid) << out.refusal;
    ASSERT_EQ(out.words.size(), image.words.size() + 7);
    // The branch went to the jr at word 4; the jr is now word 11.
    EXPECT_EQ(out.words[0], beqz(kA0, 10));
    EXPECT_EQ(out.words[2], addiu(kSp, kSp, -8));
    EXPECT_EQ(out.words[4], bal(1));
    // lui/ori of the upper half moved with the table (from word 6 to word
    // 13: 0x1C bytes) less the link address of word 6, where the bal returns
    // to: 0x9D000000 + 0x1C - 0x9D000018.
    EXPECT_EQ(out.words[5], lui(kV0, 0));
    EXPECT_EQ(out.words[6], ori(kV0, kV0, 4));
    EXPECT_EQ(out.words[7], addu(kV0, kV0, kRa));
    EXPECT_EQ(out.words[10], lbu(kV0, 0x18, kV0));
    EXPECT_EQ(out.routineStarts, (std::vector<std::size_t>{0, 13}));
    // The lui, its use and the branch that still lands where it did.
    EXPECT_EQ(out.fixed, (std::vector<std::uint32_t>{kBase, kBase + 8, kBase + 12}));
}

// A lui in the delay slot of a branch that does not read its register: the
// sequence goes before the branch, the slot becomes a nop, and the branch
// still reaches its target.
TEST(Relayer, MovesALuiOutOfADelaySlot) {
    BlockImage image =
        codeImage({beqz(kA0, 2), lui(kV0, 0x9D00), kNop, lbu(kV0, 0x18, kV0), jrRa(), kNop});
    image.routines.push_back({6, false, kBase + 24});
    image.words.push_back(0x04030201);
    const RelayOutcome out = relayBlock(image);
    ASSERT_TRUE(out.relaid) << out.refusal;
    ASSERT_EQ(out.words.size(), image.words.size() + 8);
    EXPECT_EQ(out.words[0], addiu(kSp, kSp, -8));
    EXPECT_EQ(out.words[2], bal(1));
    EXPECT_EQ(out.words[8], beqz(kA0, 2)); // to the lbu, word 11
    EXPECT_EQ(out.words[9], kNop);
    EXPECT_EQ(out.words[11], lbu(kV0, 0x18, kV0));
    EXPECT_TRUE(out.left.empty());
}

// A lui that gcc copied into a branch's delay slot reaches the same use as
// the lui it copies: both are re-laid, or neither and the use keeps its
// finding. Taken alone, the copy seems to lead nowhere.
TEST(Relayer, ReLaysALuiCopiedIntoADelaySlotWithTheOneItCopies) {
    BlockImage image = codeImage({beqz(kA0, 3), lui(kV0, 0x9D00), addiu(kV0, kZero, 5),
                                  lui(kV0, 0x9D00), lbu(kV0, 0x1C, kV0), jrRa(), kNop});
    image.routines.push_back({7, false, kBase + 28});
    image.words.push_back(0x04030201);
    const RelayOutcome out = relayBlock(image);
    ASSERT_TRUE(out.relaid) << out.refusal;
    EXPECT_TRUE(out.left.empty());
    for (std::uint32_t a : {kBase + 4, kBase + 12, kBase + 16})
        EXPECT_EQ(std::count(out.fixed.begin(), out.fixed.end(), a), 1) << std::hex << a;
    // Both luis became sequences: the copy's before the branch.
    EXPECT_EQ(out.words[0], addiu(kSp, kSp, -8));
    EXPECT_EQ(out.words[8], beqz(kA0, 10));
}

// An address one past a routine's end where another row of the listing
// starts is that row's address: with the row not in the block, it is left
// for the check, not moved to whatever follows the routine in the block.
TEST(Relayer, TakesAnAddressWhereARowStartsForThatRow) {
    // Routine A at kBase (2 words) builds the address kBase + 8, where the
    // unselected row B starts; the block goes on with C, linked elsewhere.
    BlockImage image;
    image.words = {jrRa(), kNop, lui(kV0, 0x9D00), lbu(kV0, 8, kV0), jrRa(), kNop};
    image.routines = {{0, true, kBase}, {2, true, kBase + 0x100}};
    image.rowStarts = {kBase, kBase + 8, kBase + 0x100};
    const RelayOutcome out = relayBlock(image);
    ASSERT_TRUE(out.relaid) << out.refusal;
    EXPECT_EQ(out.words, image.words); // nothing moved
    EXPECT_TRUE(out.fixed.empty());
    // Without a row there, the address is A's end, a table's end pointer.
    image.rowStarts.clear();
    EXPECT_FALSE(relayBlock(image).fixed.empty());
}

// A value that merely equals an address of the block is not moved: a number
// built with lui/addiu and returned, a number built with lui/ori, a table of
// plain words. A table the code only jumps through is moved.
TEST(Relayer, LeavesNumbersThatEqualAddresses) {
    struct NumberCase {
        std::string what;
        std::vector<std::uint32_t> code; // then one data word, at kBase + 4 * code.size()
        std::uint32_t dataWord;
        LeftReason reason;
        std::uint32_t leftAt; // offset from kBase
    };
    const std::vector<NumberCase> cases = {
        {"lui/addiu added to an argument and returned",
         {lui(kV0, 0x9D00), addiu(kV0, kV0, 8), jrRa(), addu(kV0, kA0, kV0)},
         0,
         LeftReason::AddressEscapes,
         0},
        {"lui/addiu multiplied",
         {lui(kV0, 0x9D00), addiu(kV0, kV0, 8), mul(kV0, kV0, kA0), jrRa(), kNop},
         0,
         LeftReason::NeverUsedAsAddress,
         0},
        {"lui/ori",
         {lui(kV0, 0x9D00), ori(kV0, kV0, 8), jrRa(), kNop},
         0,
         LeftReason::BuildsANumber,
         0},
        {"a table word returned as a number",
         {lui(kV0, 0x9D00), lw(kV0, 0x10, kV0), jrRa(), kNop},
         kBase + 8,
         LeftReason::WordNotKnownAsAddress,
         0x10},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.what);
        BlockImage image = codeImage(c.code);
        image.routines.push_back(
            {c.code.size(), false, kBase + 4 * static_cast<std::uint32_t>(c.code.size())});
        image.words.push_back(c.dataWord);
        const RelayOutcome out = relayBlock(image);
        ASSERT_TRUE(out.relaid) << out.refusal;
        // The numbers are as they were (a lui with memory uses becomes a sequence).
        EXPECT_EQ(out.words.back(), c.dataWord);
        if (c.reason != LeftReason::WordNotKnownAsAddress) {
            EXPECT_EQ(std::vector<std::uint32_t>(out.words.begin(), out.words.begin() + 2),
                      std::vector<std::uint32_t>(c.code.begin(), c.code.begin() + 2));
        }
        bool found = false;
        for (const LeftAsIs& left : out.left)
            found = found || (left.address == kBase + c.leftAt && left.reason == c.reason);
        EXPECT_TRUE(found);
        EXPECT_EQ(std::count(out.fixed.begin(), out.fixed.end(), kBase + c.leftAt), 0);
    }
}

TEST(Relayer, MovesAJumpTableTheCodeOnlyJumpsThrough) {
    const std::uint32_t jrV0 = (kV0 << 21) | 0x08;
    BlockImage image = codeImage({lui(kV0, 0x9D00), lw(kV0, 0x18, kV0), jrV0, kNop, jrRa(), kNop});
    image.routines.push_back({6, false, kBase + 24});
    image.words.push_back(kBase + 16); // the second jr ra
    const RelayOutcome out = relayBlock(image);
    ASSERT_TRUE(out.relaid) << out.refusal;
    for (const LeftAsIs& left : out.left)
        ADD_FAILURE() << std::hex << left.address << ": " << leftReasonText(left.reason);
    // The table word follows the second jr ra to its new place.
    EXPECT_EQ(out.words.back(), kBase + 4 * static_cast<std::uint32_t>(out.words.size() - 3));
    EXPECT_EQ(std::count(out.fixed.begin(), out.fixed.end(), kBase + 24), 1);
    EXPECT_EQ(std::count(out.fixed.begin(), out.fixed.end(), kBase + 8), 1); // the jr
}

// A routine left out of the selection leaves a gap in the link addresses: a
// branch across it is laid out to the distance in the block.
TEST(Relayer, ClosesTheGapOfARoutineLeftOut) {
    BlockImage image;
    image.words = {jrRa(), kNop, bal(-0x41), kNop, jrRa(), kNop};
    image.routines = {{0, true, kBase}, {2, true, kBase + 0x100}};
    const RelayOutcome out = relayBlock(image);
    ASSERT_TRUE(out.relaid) << out.refusal;
    EXPECT_EQ(out.words[2], bal(-3));
    EXPECT_EQ(out.routineStarts, (std::vector<std::size_t>{0, 2}));
}

TEST(Relayer, RefusesRoutinesThatClaimTheSameAddresses) {
    BlockImage image;
    image.words = {jrRa(), kNop, jrRa(), kNop};
    image.routines = {{0, true, kBase}, {2, true, kBase + 4}};
    const RelayOutcome out = relayBlock(image);
    EXPECT_FALSE(out.relaid);
    EXPECT_NE(out.refusal.find("same link addresses"), std::string::npos);
}

} // namespace
} // namespace travonix::relay
