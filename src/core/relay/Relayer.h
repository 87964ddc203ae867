#pragma once

#include "core/relay/BlockImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace travonix::relay {

// Why the re-laying leaves a word of the block as it is.
enum class LeftReason : std::uint8_t {
    ServesInsideAndOutside,   // a lui whose uses reach the block and beyond it
    ServesCodeAndData,        // a lui whose uses reach both
    SlotOfReadingBranch,      // a lui in the slot of a branch that reads its register
    SlotRunOnlyWhenTaken,     // a lui in the slot of a likely branch
    SlotIsBranchedTo,         // a lui in a delay slot that a branch lands on
    StackOrReturnRegister,    // a lui of $sp or $ra
    BuildsANumber,            // a lui completed with ori: a number, not an address
    UpperHalfReadOtherwise,   // a lui whose upper half is used other than by %lo uses
    UseReachedOtherwise,      // a %lo use also reached by a value no lui gave
    SharesUseWithLeftLui,     // a lui that shares a use with one that is left
    NeverUsedAsAddress,       // a whole value never used as an address: maybe a number
    AddressEscapes,           // a whole value stored, returned or passed on
    UsesMoveApart,            // a lui whose uses the added instructions move apart
    JumpThroughFixedRegister, // a jump through $sp, $ra or $zero
    JumpInDelaySlot,          // a jr/jalr in a delay slot
    JumpNearAt,               // a jr/jalr that uses $at, or whose slot does
    JumpSourceUnknown,        // a jr/jalr through a value not known to be the block's code
    DataAddressWord,          // a data word holding an address of the block's data
    WordNotKnownAsAddress,    // a data word equal to a code address, in a table not
                              // seen to be jumped through
};

// The words the user reads for a reason.
[[nodiscard]] std::string_view leftReasonText(LeftReason reason);

// Something of the block that the re-laying leaves as it is, and why.
struct LeftAsIs {
    std::uint32_t address = 0; // the word's link address
    LeftReason reason = LeftReason::JumpSourceUnknown;
};

// A merged block re-laid so that it finds its own address at run time.
//
// Every code address stays in link form: a lui/%lo pair that builds the
// address of a routine in the block, and each word of the block's read-only
// data that holds one (a jump table, a table of function pointers), get the
// routine's address under the new layout; before every `jr` through a
// register other than `ra` and every `jalr`, the block adds its displacement
// (where it runs less where it was linked) into $at and jumps through $at.
// Every address of read-only data
// built with lui/%lo is made in run form where it is built: the lui becomes
// a short sequence that saves `ra`, takes the address of the next
// instruction with `bal`, and adds it to the link-time distance. Branches,
// the entry offset and the routines' starts follow the new layout.
struct RelayOutcome {
    bool relaid = false;
    std::string refusal; // why the block is left as it was, when it is
    std::vector<std::uint32_t> words;
    std::vector<std::size_t> routineStarts; // the image's routines' first words, re-laid
    std::size_t entry = 0;
    // Link addresses of the block's words (as linked) whose problem the
    // re-laying solved: the lui and the uses of each pair made to move, each
    // jr/jalr given the displacement, each code-address word of the data.
    std::vector<std::uint32_t> fixed;
    std::vector<LeftAsIs> left;
    // For each routine of the image, the other routines whose words lead
    // straight to it (calls, branches, addresses built or held, running on
    // past their last word), by index.
    std::vector<std::vector<std::size_t>> reachedDirectlyFrom;
};

[[nodiscard]] RelayOutcome relayBlock(const BlockImage& image);

// The routines whose run can reach `routine` (not itself), sorted: whose run
// a problem left in it affects.
[[nodiscard]] std::vector<std::size_t>
routinesReaching(const std::vector<std::vector<std::size_t>>& reachedDirectlyFrom,
                 std::size_t routine);

} // namespace travonix::relay
