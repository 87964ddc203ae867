#include "core/relay/Relayer.h"

#include "core/InstructionWord.h"
#include "core/relay/AddressPairs.h"
#include "core/relay/MipsFields.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace travonix::relay {

namespace {

// The words a site becomes.
constexpr std::size_t kDataPairWords = 8; // replaces the lui
constexpr std::size_t kCodePairWords = 2; // replaces the lui
constexpr std::size_t kJumpWords = 10;    // inserted before the jr/jalr
// Where the `bal` of a sequence lands: the word its `ra` holds the address of.
constexpr std::size_t kLinkedWord = 4;
// Rounds of dropping pairs whose uses move apart before the block is left as it was.
constexpr int kSettleRounds = 8;

enum class SiteKind : std::uint8_t { None, DataPair, CodePair, Jump };

struct Site {
    SiteKind kind = SiteKind::None;
    const AddressPair* pair = nullptr; // for the pairs
    // A pair's lui in a delay slot: its sequence goes before the branch, and
    // the slot holds a nop.
    bool hoisted = false;
};

bool isPair(const Site& site) {
    return site.kind == SiteKind::DataPair || site.kind == SiteKind::CodePair;
}

std::size_t pairWords(const Site& site) {
    return site.kind == SiteKind::DataPair ? kDataPairWords : kCodePairWords;
}

struct Layout {
    std::vector<std::size_t> start; // per old word (and one past the end): its group's first word
    std::vector<std::size_t> at;    // per old word: where the word itself (or its sequence) is
    std::vector<std::size_t> after; // per old word: the first word after it
};

Layout layOut(const std::vector<Site>& sites) {
    Layout layout;
    layout.start.resize(sites.size() + 1);
    layout.at.resize(sites.size());
    layout.after.resize(sites.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        layout.start[i] = next;
        if (sites[i].kind == SiteKind::Jump)
            next += kJumpWords;
        if (i + 1 < sites.size() && sites[i + 1].hoisted)
            next += pairWords(sites[i + 1]);
        layout.at[i] = next;
        next += isPair(sites[i]) && !sites[i].hoisted ? pairWords(sites[i]) : 1;
        layout.after[i] = next;
    }
    layout.start[sites.size()] = next;
    return layout;
}

// A branch or jump whose delay slot may run before it instead: not a likely
// branch (its slot runs only when taken), and not one that reads `reg`.
bool slotMayGoBefore(std::uint32_t branch, std::uint32_t reg) {
    const std::uint32_t op = opcodeOf(branch);
    bool plain = (op >= 0x02 && op <= 0x07);
    if (op == 0x01)
        plain = rtOf(branch) == 0 || rtOf(branch) == 1 || rtOf(branch) == 16 || rtOf(branch) == 17;
    if (op == 0x00)
        plain = (branch & 0x3F) == 0x08 || (branch & 0x3F) == 0x09;
    return plain && rsOf(branch) != reg && rtOf(branch) != reg;
}

class Relayer {
  public:
    explicit Relayer(BlockImage image) : image_(std::move(image)), sites_(image_.words.size()) {}

    RelayOutcome run() {
        if (image_.words.empty() || image_.routines.empty() || image_.routines.front().first != 0)
            return refuse("the block is empty or does not start with a routine");
        if (!image_.index())
            return refuse("two of its routines claim the same link addresses");
        flow_ = analyseBlock(image_);
        findBranchTargets();
        choosePairs();
        chooseJumps();
        const std::optional<Layout> layout = settle();
        if (!layout)
            return refuse("its address pairs reach places that keep moving as instructions are "
                          "added");
        chooseTables();
        proveJumps();
        return emit(*layout);
    }

  private:
    RelayOutcome refuse(std::string why) {
        RelayOutcome out;
        out.refusal = std::move(why);
        return out;
    }

    void leave(std::size_t index, LeftReason reason) { left_.push_back({address(index), reason}); }
    [[nodiscard]] std::uint32_t address(std::size_t index) const { return image_.addressOf(index); }
    // Inside the block, its end included (the end of a table is an address a
    // loop compares with).
    [[nodiscard]] bool reaches(std::uint32_t target) const {
        return image_.locate(target) || image_.endingAt(target);
    }
    [[nodiscard]] bool isCodeAddress(std::uint32_t target) const {
        const std::optional<std::size_t> at = image_.locate(target);
        return at && image_.isCode(*at);
    }
    // Where a block address lies under a layout.
    [[nodiscard]] std::uint32_t moved(const Layout& layout, std::uint32_t target) const {
        const std::uint32_t base = image_.base();
        if (const std::optional<std::size_t> at = image_.locate(target))
            return base + 4 * static_cast<std::uint32_t>(layout.start[*at]) +
                   (target - image_.addressOf(*at));
        if (const std::optional<std::size_t> last = image_.endingAt(target))
            return base + 4 * static_cast<std::uint32_t>(layout.after[*last]);
        return target;
    }

    // Whether a branch of the block lands on the word at `index`.
    [[nodiscard]] bool isBranchTarget(std::size_t index) const { return targeted_[index]; }

    void findBranchTargets() {
        targeted_.assign(image_.words.size(), false);
        for (std::size_t i = 0; i < image_.words.size(); ++i) {
            const WordClass c = classOfWord(image_.words[i]);
            if (!image_.isCode(i) || (c != WordClass::Branch && c != WordClass::BranchAndLink))
                continue;
            if (const std::optional<std::size_t> at =
                    image_.locate(branchTarget(address(i), image_.words[i])))
                targeted_[*at] = true;
        }
    }

    // Why one pair cannot be re-laid, judged alone.
    [[nodiscard]] std::optional<LeftReason> pairDoubt(const AddressPair& pair) const {
        switch (pair.doubt) {
        case PairDoubt::Constant:
            return LeftReason::BuildsANumber;
        case PairDoubt::ReadOtherwise:
            return LeftReason::UpperHalfReadOtherwise;
        case PairDoubt::Mixed:
            return LeftReason::UseReachedOtherwise;
        case PairDoubt::None:
            break;
        }
        if (!std::all_of(pair.uses.begin(), pair.uses.end(),
                         [&](const LowUse& u) { return reaches(u.target); }))
            return LeftReason::ServesInsideAndOutside;
        if (pair.inDelaySlot) {
            if (pair.lui == 0 || !image_.isCode(pair.lui - 1) || isBranchTarget(pair.lui))
                return LeftReason::SlotIsBranchedTo;
            const std::uint32_t branch = image_.words[pair.lui - 1];
            if (!slotMayGoBefore(branch, pair.reg))
                return isLikelyBranch(branch) ? LeftReason::SlotRunOnlyWhenTaken
                                              : LeftReason::SlotOfReadingBranch;
        }
        if (pair.reg == kSp || pair.reg == kRa)
            return LeftReason::StackOrReturnRegister;
        const bool code = isCodeAddress(pair.uses.front().target);
        for (const LowUse& u : pair.uses)
            if (isCodeAddress(u.target) != code || (code && u.target % 4 != 0))
                return LeftReason::ServesCodeAndData;
        for (const LowUse& u : pair.uses) {
            if (u.kind == LowUse::Kind::Or)
                return LeftReason::BuildsANumber;
            if (u.kind == LowUse::Kind::Complete && u.fate == LowUse::Fate::Escapes)
                return LeftReason::AddressEscapes;
            if (u.kind == LowUse::Kind::Complete && u.fate == LowUse::Fate::NeverUsed)
                return LeftReason::NeverUsedAsAddress;
        }
        return std::nullopt;
    }

    // luis that share a use are re-laid together or not at all: each is
    // judged, and one that cannot be re-laid keeps the others as they are.
    // A group none of whose uses reach the block builds no address of it:
    // the check judges it as before.
    void choosePairs() {
        std::map<std::size_t, std::vector<std::size_t>> groups;
        for (std::size_t p = 0; p < flow_.pairs.size(); ++p)
            groups[flow_.pairs[p].group].push_back(p);
        for (const auto& [group, members] : groups) {
            bool inside = false;
            for (std::size_t p : members)
                for (const LowUse& u : flow_.pairs[p].uses)
                    inside = inside || reaches(u.target);
            if (!inside)
                continue;
            std::vector<std::optional<LeftReason>> why;
            bool any = false;
            for (std::size_t p : members) {
                why.push_back(pairDoubt(flow_.pairs[p]));
                any = any || why.back().has_value();
            }
            const bool code = isCodeAddress(flow_.pairs[members.front()].uses.empty()
                                                ? 0
                                                : flow_.pairs[members.front()].uses.front().target);
            for (std::size_t k = 0; k < members.size(); ++k) {
                const AddressPair& pair = flow_.pairs[members[k]];
                if (!pair.uses.empty() && isCodeAddress(pair.uses.front().target) != code) {
                    any = true;
                    why[k] = LeftReason::ServesCodeAndData;
                }
            }
            if (any) {
                for (std::size_t k = 0; k < members.size(); ++k)
                    leave(flow_.pairs[members[k]].lui,
                          why[k].value_or(LeftReason::SharesUseWithLeftLui));
                continue;
            }
            for (std::size_t p : members) {
                const AddressPair& pair = flow_.pairs[p];
                if (pair.uses.empty())
                    continue; // its value goes nowhere: nothing to move
                sites_[pair.lui] = {code ? SiteKind::CodePair : SiteKind::DataPair, &pair,
                                    pair.inDelaySlot};
            }
        }
    }

    void chooseJumps() {
        for (std::size_t i = 0; i < image_.words.size(); ++i) {
            if (!image_.isCode(i))
                continue;
            const std::uint32_t word = image_.words[i];
            const WordClass c = classOfWord(word);
            if (c != WordClass::RegisterJump && c != WordClass::RegisterCall)
                continue;
            const std::uint32_t target = rsOf(word);
            if (c == WordClass::RegisterJump && target == kRa)
                continue; // a return
            if (target == kSp || target == kRa || target == kZero) {
                leave(i, LeftReason::JumpThroughFixedRegister);
                continue;
            }
            if (i > 0 && image_.isCode(i - 1) &&
                classOfWord(image_.words[i - 1]) != WordClass::Other) {
                leave(i, LeftReason::JumpInDelaySlot);
                continue;
            }
            if (target == kAt || (i + 1 < image_.words.size() && touchesAt(image_.words[i + 1]))) {
                leave(i, LeftReason::JumpNearAt);
                continue;
            }
            if (sites_[i].kind != SiteKind::None)
                continue;
            sites_[i] = {SiteKind::Jump, nullptr, false};
        }
    }

    // A pair is made to move only when all its uses move by the same
    // distance, which the uses do not say themselves: the lui's value is what
    // changes. Dropping a pair changes the layout, so this runs until no pair
    // is dropped, a few rounds at most: a block whose layout does not settle
    // by then is left as it was.
    std::optional<Layout> settle() {
        for (int round = 0; round < kSettleRounds; ++round) {
            Layout layout = layOut(sites_);
            bool dropped = false;
            for (std::size_t i = 0; i < sites_.size(); ++i) {
                const Site& site = sites_[i];
                if (!isPair(site))
                    continue;
                const std::uint32_t shift = shiftOf(layout, *site.pair);
                for (const LowUse& u : site.pair->uses) {
                    if (moved(layout, u.target) - u.target != shift) {
                        dropGroup(*site.pair);
                        dropped = true;
                        break;
                    }
                }
            }
            if (!dropped)
                return layout;
        }
        return std::nullopt;
    }

    // A pair whose uses move apart is left, and with it every lui it shares a
    // use with.
    void dropGroup(const AddressPair& dropped) {
        for (const AddressPair& pair : flow_.pairs) {
            if (pair.group != dropped.group || !isPair(sites_[pair.lui]))
                continue;
            sites_[pair.lui] = {};
            leave(pair.lui,
                  &pair == &dropped ? LeftReason::UsesMoveApart : LeftReason::SharesUseWithLeftLui);
        }
    }

    // A table of the block's data whose words are re-laid as code addresses:
    // every word the block's code loads from it goes only into jr/jalr (at
    // least one does), and its address goes nowhere the analysis does not
    // follow. Anything else may hold numbers that merely equal an address.
    // A row of the listing may hold several objects (gcc's local tables and
    // strings share one): a table runs from an address its code reads at to
    // the next address the code names in the row, or the row's end.
    void chooseTables() {
        std::vector<std::uint32_t> named;
        for (const AddressPair& pair : flow_.pairs)
            for (const LowUse& u : pair.uses)
                named.push_back(u.target);
        for (const DataRead& read : flow_.reads)
            named.push_back(read.target);
        named.insert(named.end(), flow_.escaped.begin(), flow_.escaped.end());
        std::sort(named.begin(), named.end());
        named.erase(std::unique(named.begin(), named.end()), named.end());
        struct Table {
            std::uint32_t start = 0, end = 0;
            bool jumped = false, doubtful = false;
        };
        std::map<std::uint32_t, Table> tables;
        for (const DataRead& read : flow_.reads) {
            const std::optional<std::size_t> at = image_.locate(read.target);
            if (!at || image_.isCode(*at))
                continue;
            const std::size_t r = image_.routineAt(*at);
            const std::uint32_t rowEnd =
                image_.addressOf(image_.routineEnd(image_.routines[r].first) - 1) + 4;
            const auto next = std::upper_bound(named.begin(), named.end(), read.target);
            Table& table = tables[read.target];
            table.start = read.target;
            table.end = next != named.end() && *next < rowEnd ? *next : rowEnd;
            table.jumped = table.jumped || read.jumpedTo;
            table.doubtful = table.doubtful || !read.onlyJumpedTo;
        }
        for (const auto& [start, table] : tables) {
            const bool escapes =
                std::binary_search(flow_.escaped.begin(), flow_.escaped.end(), start);
            if (table.jumped && !table.doubtful && !escapes)
                codeTables_.emplace_back(table.start, table.end);
        }
    }

    [[nodiscard]] bool inCodeTable(std::uint32_t address) const {
        const auto after =
            std::upper_bound(codeTables_.begin(), codeTables_.end(), address,
                             [](std::uint32_t a, const std::pair<std::uint32_t, std::uint32_t>& t) {
                                 return a < t.first;
                             });
        return after != codeTables_.begin() && address < (after - 1)->second;
    }

    // Whether a value that reaches a jump is an address of the block's code
    // in the form the re-laid block keeps: a pair re-laid as code, a word of
    // a table re-laid as code addresses.
    [[nodiscard]] bool isRelaidCode(const JumpSource& source) const {
        if (source.kind == JumpSource::Kind::Built)
            return sites_[flow_.pairs[source.pair].lui].kind == SiteKind::CodePair &&
                   isCodeAddress(source.target);
        if (source.kind == JumpSource::Kind::Loaded)
            return inCodeTable(source.target);
        return false;
    }

    // An argument holds such an address when the routine is called only from
    // the block (its address is never taken) and every call passes one.
    [[nodiscard]] bool argumentIsRelaidCode(std::size_t routine, std::uint32_t reg) const {
        if (taken_[routine])
            return false;
        bool called = false;
        for (const RoutineCall& call : flow_.calls) {
            if (call.callee != routine)
                continue;
            called = true;
            for (const JumpSource& s : call.arguments[reg - 4])
                if (!isRelaidCode(s))
                    return false;
        }
        return called;
    }

    // Every jump through a register gets the displacement; it is counted as
    // made to work only where every value that reaches it is proven to be an
    // address of the block's code.
    void proveJumps() {
        taken_.assign(image_.routines.size(), false);
        const auto take = [this](std::uint32_t target) {
            if (const std::optional<std::size_t> at = image_.locate(target))
                if (image_.routines[image_.routineAt(*at)].first == *at)
                    taken_[image_.routineAt(*at)] = true;
        };
        for (const AddressPair& pair : flow_.pairs)
            for (const LowUse& u : pair.uses)
                take(u.target);
        for (std::size_t i = 0; i < image_.words.size(); ++i)
            if (!image_.isCode(i))
                take(image_.words[i]);
        for (const RegisterJump& jump : flow_.jumps) {
            if (sites_[jump.index].kind != SiteKind::Jump)
                continue;
            bool proven = !jump.sources.empty();
            for (const JumpSource& s : jump.sources)
                proven = proven && (isRelaidCode(s) || (s.kind == JumpSource::Kind::Argument &&
                                                        argumentIsRelaidCode(jump.routine, s.reg)));
            if (proven)
                provenJumps_.push_back(jump.index);
            else
                leave(jump.index, LeftReason::JumpSourceUnknown);
        }
        std::sort(provenJumps_.begin(), provenJumps_.end());
    }

    [[nodiscard]] std::uint32_t shiftOf(const Layout& layout, const AddressPair& pair) const {
        return moved(layout, pair.uses.front().target) - pair.uses.front().target;
    }

    RelayOutcome emit(const Layout& layout) {
        RelayOutcome out;
        out.words.reserve(layout.start.back());
        for (std::size_t i = 0; i < image_.words.size(); ++i) {
            const std::uint32_t word = image_.words[i];
            const Site& site = sites_[i];
            if (site.kind == SiteKind::Jump) {
                emitDisplacement(out.words, rsOf(word));
                if (std::binary_search(provenJumps_.begin(), provenJumps_.end(), i))
                    fixed_.push_back(address(i));
            }
            if (i + 1 < sites_.size() && sites_[i + 1].hoisted)
                emitPair(layout, sites_[i + 1], out.words);
            if (isPair(site)) {
                if (site.hoisted)
                    out.words.push_back(kNop);
                else
                    emitPair(layout, site, out.words);
                markFixed(*site.pair);
                continue;
            }
            if (!image_.isCode(i)) {
                out.words.push_back(relaidDataWord(layout, i));
                continue;
            }
            if (site.kind == SiteKind::Jump) {
                out.words.push_back(withSource(word, kAt));
                continue;
            }
            const WordClass c = classOfWord(word);
            if (c == WordClass::Branch || c == WordClass::BranchAndLink) {
                const std::uint32_t target = branchTarget(address(i), word);
                const std::uint32_t to = image_.locate(target) ? moved(layout, target) : target;
                const std::int64_t offset =
                    (static_cast<std::int64_t>(static_cast<std::int32_t>(to - image_.base())) -
                     4 * static_cast<std::int64_t>(layout.at[i] + 1)) /
                    4;
                if (offset < std::numeric_limits<std::int16_t>::min() ||
                    offset > std::numeric_limits<std::int16_t>::max())
                    return refuse("a branch at " + hex(address(i)) +
                                  " would no longer reach its target once instructions are added");
                out.words.push_back(withBranchOffset(word, static_cast<std::int32_t>(offset)));
                if (image_.locate(target))
                    fixed_.push_back(address(i)); // it lands where it did as linked
                continue;
            }
            out.words.push_back(word);
        }
        for (const BlockImage::Routine& routine : image_.routines)
            out.routineStarts.push_back(layout.start[routine.first]);
        out.entry = layout.start[std::min(image_.entry, image_.words.size())];
        // A use shared with a pair that was left keeps its finding.
        std::vector<std::uint32_t> kept;
        for (const LeftAsIs& l : left_)
            kept.push_back(l.address);
        for (const AddressPair& pair : flow_.pairs)
            if (sites_[pair.lui].kind == SiteKind::None)
                for (const LowUse& u : pair.uses)
                    kept.push_back(address(u.index));
        std::sort(kept.begin(), kept.end());
        out.fixed = std::move(fixed_);
        std::sort(out.fixed.begin(), out.fixed.end());
        out.fixed.erase(std::unique(out.fixed.begin(), out.fixed.end()), out.fixed.end());
        std::erase_if(out.fixed, [&kept](std::uint32_t a) {
            return std::binary_search(kept.begin(), kept.end(), a);
        });
        out.left = std::move(left_);
        out.reachedDirectlyFrom = reachedFrom();
        out.relaid = true;
        return out;
    }

    // A word of read-only data that holds an address in the block follows the
    // layout. An address of code is then right wherever the block runs (it is
    // moved where it is jumped to); an address of data is loaded as it is,
    // and nothing moves it at run time.
    // The words that give a pair's register its value: a data address in run
    // form, a code address in link form under the new layout.
    void emitPair(const Layout& layout, const Site& site, std::vector<std::uint32_t>& words) {
        const std::uint32_t reg = site.pair->reg;
        const std::uint32_t linked =
            image_.base() + 4 * static_cast<std::uint32_t>(words.size() + kLinkedWord);
        if (site.kind == SiteKind::CodePair) {
            const std::uint32_t value = site.pair->upper + shiftOf(layout, *site.pair);
            words.insert(words.end(), {lui(reg, value >> 16), ori(reg, reg, value & 0xFFFF)});
            return;
        }
        const std::uint32_t distance = site.pair->upper + shiftOf(layout, *site.pair) - linked;
        words.insert(words.end(), {addiu(kSp, kSp, -8), sw(kRa, 4, kSp), bal(1),
                                   lui(reg, distance >> 16), ori(reg, reg, distance & 0xFFFF),
                                   addu(reg, reg, kRa), lw(kRa, 4, kSp), addiu(kSp, kSp, 8)});
    }

    // The words that put `reg` plus the block's displacement in $at before a
    // jump through it (the jump then goes through $at): `reg` keeps its link
    // form, so a routine that calls through it twice moves it once each time.
    void emitDisplacement(std::vector<std::uint32_t>& words, std::uint32_t reg) const {
        const std::uint32_t minusLinked =
            0u - (image_.base() + 4 * static_cast<std::uint32_t>(words.size() + kLinkedWord));
        words.insert(words.end(),
                     {addiu(kSp, kSp, -8), sw(kRa, 4, kSp), bal(1), kNop, addu(kAt, reg, kRa),
                      lui(kRa, minusLinked >> 16), ori(kRa, kRa, minusLinked & 0xFFFF),
                      addu(kAt, kAt, kRa), lw(kRa, 4, kSp), addiu(kSp, kSp, 8)});
    }

    // A word of the block's data is moved only where it is proven to be a
    // code address (in a table the code only jumps through): a number that
    // merely equals an address stays as it is, and so does an address of
    // data, which nothing could move at run time.
    std::uint32_t relaidDataWord(const Layout& layout, std::size_t i) {
        const std::uint32_t word = image_.words[i];
        if (!reaches(word))
            return word;
        if (isCodeAddress(word) && word % 4 == 0) {
            if (inCodeTable(address(i))) {
                fixed_.push_back(address(i));
                return moved(layout, word);
            }
            leave(i, LeftReason::WordNotKnownAsAddress);
            return word;
        }
        leave(i, LeftReason::DataAddressWord);
        return word;
    }

    // Which routines run into which: calls, branches and jumps by their
    // targets, addresses built or held, and a routine's last word running on
    // into the next.
    std::vector<std::vector<std::size_t>> reachedFrom() const {
        std::vector<std::vector<std::size_t>> from(image_.routines.size());
        const auto link = [&](std::size_t a, std::uint32_t target) {
            const std::optional<std::size_t> at = image_.locate(target);
            if (!at)
                return;
            const std::size_t b = image_.routineAt(*at);
            if (b != a)
                from[b].push_back(a);
        };
        for (std::size_t i = 0; i < image_.words.size(); ++i) {
            const std::size_t r = image_.routineAt(i);
            if (!image_.isCode(i)) {
                link(r, image_.words[i]);
                continue;
            }
            if (const std::optional<std::uint32_t> target =
                    fixedTarget(address(i), image_.words[i]))
                link(r, *target);
        }
        for (const AddressPair& pair : flow_.pairs)
            for (const LowUse& u : pair.uses)
                link(image_.routineAt(pair.lui), u.target);
        for (std::size_t r = 0; r < image_.routines.size(); ++r) {
            const std::size_t end = image_.routineEnd(image_.routines[r].first);
            if (image_.routines[r].code && end > image_.routines[r].first)
                link(r, image_.addressOf(end - 1) + 4);
        }
        for (std::vector<std::size_t>& list : from) {
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
        }
        return from;
    }

    void markFixed(const AddressPair& pair) {
        fixed_.push_back(address(pair.lui));
        for (const LowUse& u : pair.uses)
            fixed_.push_back(address(u.index));
    }

    static std::string hex(std::uint32_t value) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string text(8, '0');
        for (int k = 7; k >= 0; --k, value >>= 4)
            text[static_cast<std::size_t>(k)] = kDigits[value & 0xF];
        return text;
    }

    BlockImage image_;
    std::vector<Site> sites_;
    BlockFlow flow_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codeTables_; // [start, end), sorted
    std::vector<bool> taken_;
    std::vector<std::size_t> provenJumps_;
    std::vector<std::uint32_t> fixed_;
    std::vector<LeftAsIs> left_;
    std::vector<bool> targeted_;
};

} // namespace

RelayOutcome relayBlock(const BlockImage& image) {
    return Relayer(image).run();
}

std::vector<std::size_t> routinesReaching(const std::vector<std::vector<std::size_t>>& from,
                                          std::size_t routine) {
    std::vector<bool> seen(from.size(), false);
    std::vector<std::size_t> found;
    std::vector<std::size_t> work{routine};
    if (routine < seen.size())
        seen[routine] = true;
    while (!work.empty()) {
        const std::size_t r = work.back();
        work.pop_back();
        if (r >= from.size())
            continue;
        for (std::size_t a : from[r]) {
            if (seen[a])
                continue;
            seen[a] = true;
            found.push_back(a);
            work.push_back(a);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string_view leftReasonText(LeftReason reason) {
    switch (reason) {
    case LeftReason::ServesInsideAndOutside:
        return "its register serves addresses both inside and outside the block";
    case LeftReason::ServesCodeAndData:
        return "its register serves addresses of both code and data";
    case LeftReason::SlotOfReadingBranch:
        return "it sits in the delay slot of a branch that reads its register (a switch's "
               "bounds test does), so the added instructions can go neither before nor in it";
    case LeftReason::SlotRunOnlyWhenTaken:
        return "it sits in the delay slot of a branch that runs the slot only when taken";
    case LeftReason::SlotIsBranchedTo:
        return "it sits in a delay slot that a branch also lands on";
    case LeftReason::StackOrReturnRegister:
        return "it loads $sp or $ra, which the added instructions need";
    case LeftReason::BuildsANumber:
        return "it is completed with ori, as whole numbers are built, so it is taken for a "
               "number that merely equals an address";
    case LeftReason::UpperHalfReadOtherwise:
        return "its upper half is also used other than as part of an address";
    case LeftReason::UseReachedOtherwise:
        return "one of its uses is also reached by a value that no lui gave";
    case LeftReason::SharesUseWithLeftLui:
        return "it shares a use with another lui that is left as it is";
    case LeftReason::NeverUsedAsAddress:
        return "the value it builds is never seen to be used as an address (loaded or stored "
               "through, or jumped to), so it may be a number that merely equals one";
    case LeftReason::AddressEscapes:
        return "the value it builds is stored, returned or passed on where it cannot be "
               "followed, so it cannot be told whether it is used as an address";
    case LeftReason::UsesMoveApart:
        return "its uses reach places that the added instructions move by different distances";
    case LeftReason::JumpThroughFixedRegister:
        return "it jumps through $sp, $ra or $zero, which the added instructions cannot move";
    case LeftReason::JumpInDelaySlot:
        return "it sits in the delay slot of a branch or jump";
    case LeftReason::JumpNearAt:
        return "it or its delay slot uses $at, where the moved address is made";
    case LeftReason::JumpSourceUnknown:
        return "the block's displacement is added to it, which is right only if the register "
               "holds an address of the block's code, and that cannot be told here";
    case LeftReason::DataAddressWord:
        return "it holds the address of data in the block, which is loaded as it is and "
               "cannot follow the block";
    case LeftReason::WordNotKnownAsAddress:
        return "it equals an address of the block's code, but nothing in the block is seen to "
               "jump through its table, so it may be a number";
    }
    return "";
}

} // namespace travonix::relay
