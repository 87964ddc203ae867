#pragma once

#include "core/relay/BlockImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace travonix::relay {

// One use of a lui's register as the upper half of an address: an
// addiu/ori that completes it, or a load/store whose offset does.
struct LowUse {
    enum class Kind : std::uint8_t {
        Access,   // a load or store: the address is used as one here
        Complete, // addiu: the whole address goes on in a register
        Or,       // ori: how whole numbers are built
    };
    // For an addiu: what became of the whole value it made.
    enum class Fate : std::uint8_t {
        UsedAsAddress, // loaded or stored through, jumped to (here or by a routine it is passed to)
        NeverUsed,     // never seen to be used as an address: it may be a number
        Escapes,       // stored, returned or passed where the analysis does not follow
    };
    std::size_t index = 0;
    std::uint32_t target = 0; // the %hi's value plus this use's %lo
    Kind kind = Kind::Access;
    Fate fate = Fate::UsedAsAddress;
};

// Why a lui cannot be re-laid whatever its targets are.
enum class PairDoubt : std::uint8_t {
    None,
    Constant,      // completed with ori: gcc builds whole numbers so, never addresses
    ReadOtherwise, // its upper half is read by something other than a %lo use
    Mixed,         // a use of it is also reached by a value that no lui gave
};

// A `lui rX, %hi(...)` and the %lo uses of rX that its value reaches along
// every path the routine can take, in block order. The target of a use is
// (hi << 16) + the %lo, sign extended for addiu and the loads and stores (so
// a %lo of 0x8000 or more means the %hi carried), zero extended for ori. One
// lui may serve several uses, and one use may be reached from several luis
// (gcc copies a branch target's lui into the branch's delay slot): such luis
// share a group, and are re-laid together or not at all.
struct AddressPair {
    std::size_t lui = 0;
    std::uint32_t reg = 0;
    std::uint32_t upper = 0;  // the lui's value: its immediate << 16
    bool inDelaySlot = false; // the lui is itself in a branch's or jump's delay slot
    std::vector<LowUse> uses;
    PairDoubt doubt = PairDoubt::None;
    std::size_t group = 0; // the index of the group's first pair
};

// Where a value that reaches a jump through a register came from.
struct JumpSource {
    enum class Kind : std::uint8_t {
        Built,    // an address a pair completed (addiu): `pair`, `target`
        Loaded,   // a word loaded from the block's data at `target`
        Argument, // the routine's argument register `reg` as it was called
        Unknown,  // anything else
    };
    Kind kind = Kind::Unknown;
    std::size_t pair = 0;
    std::uint32_t target = 0;
    std::uint32_t reg = 0;
};

// A jr through a register other than ra, or a jalr.
struct RegisterJump {
    std::size_t index = 0;
    std::size_t routine = 0;
    std::vector<JumpSource> sources;
};

// A call of a routine of the block (bal or jal to its first word) and what
// its argument registers held.
struct RoutineCall {
    std::size_t index = 0;
    std::size_t caller = 0;
    std::size_t callee = 0;
    std::array<std::vector<JumpSource>, 4> arguments;
};

// What a word loaded from the block's data was used for.
struct DataRead {
    std::size_t index = 0;    // the load
    std::uint32_t target = 0; // the address it read, less any index added
    bool onlyJumpedTo = true; // the loaded word went nowhere but into jr/jalr (or back
                              // to the caller, where a switch leaves it in $v0)
    bool jumpedTo = false;    // it went into a jr/jalr
};

// What the analysis learned of a block's code.
struct BlockFlow {
    std::vector<AddressPair> pairs;
    std::vector<RegisterJump> jumps;
    std::vector<RoutineCall> calls;
    std::vector<DataRead> reads;
    // Targets of completed addresses that went somewhere the analysis does
    // not follow (stored, passed to a call, returned): whatever reads there
    // is unknown.
    std::vector<std::uint32_t> escaped;
};

// Follows each code routine's control flow (delay slots, branches, fall
// through, the calls' and returns' register conventions) and finds where the
// upper halves that luis build go. A word whose effect on registers is not
// known makes every value held anywhere unknown. Uses through $zero and luis
// of $zero are none. The image is indexed (BlockImage::index).
[[nodiscard]] BlockFlow analyseBlock(const BlockImage& image);

// The pairs alone, of an image indexed here.
[[nodiscard]] std::vector<AddressPair> findAddressPairs(const BlockImage& image);

} // namespace travonix::relay
