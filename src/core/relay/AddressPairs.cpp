#include "core/relay/AddressPairs.h"

#include "core/InstructionWord.h"
#include "core/relay/MipsFields.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace travonix::relay {

namespace {

// A value a register may hold, as the analysis tells them apart: nothing it
// follows, the upper half a lui built, an address a pair completed, a word
// loaded through such an address, or an argument as the routine got it. Each
// is named by the word that made it (or the argument's number).
enum class ValueKind : std::uint32_t { Other = 0, Upper = 1, Built = 2, Loaded = 3, Argument = 4 };
using Value = std::uint32_t;
constexpr Value kOther = 0;
constexpr Value make(ValueKind kind, std::size_t index) {
    return (static_cast<std::uint32_t>(kind) << 28) | static_cast<std::uint32_t>(index);
}
constexpr ValueKind kindOf(Value v) {
    return static_cast<ValueKind>(v >> 28);
}
constexpr std::size_t indexOf(Value v) {
    return v & 0x0FFFFFFF;
}

// The values a register may hold where paths meet: a few, sorted. A set that
// would grow past its room holds "other" instead of what did not fit (and
// the analysis is told, so that nothing it dropped is taken as followed).
class ValueSet {
  public:
    static constexpr std::size_t kRoom = 6;
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] Value operator[](std::size_t k) const { return values_[k]; }
    [[nodiscard]] const Value* begin() const { return values_.data(); }
    [[nodiscard]] const Value* end() const { return values_.data() + size_; }
    [[nodiscard]] bool has(ValueKind kind) const {
        return std::any_of(begin(), end(), [kind](Value v) { return kindOf(v) == kind; });
    }
    [[nodiscard]] bool onlyKind(ValueKind kind) const {
        return size_ > 0 &&
               std::all_of(begin(), end(), [kind](Value v) { return kindOf(v) == kind; });
    }
    [[nodiscard]] bool tracked() const {
        return std::any_of(begin(), end(), [](Value v) { return v != kOther; });
    }
    void assign(Value v) {
        values_[0] = v;
        size_ = 1;
    }
    // Adds `v`. A set that is full holds "other" instead of its last value:
    // what did not fit is returned, for the analysis to give up on.
    std::optional<Value> add(Value v) {
        const auto at = std::lower_bound(values_.begin(), values_.begin() + size_, v);
        if (at != values_.begin() + size_ && *at == v)
            return std::nullopt;
        if (size_ == kRoom) {
            if (values_[0] == kOther)
                return v;
            const Value dropped = values_[kRoom - 1];
            std::copy_backward(values_.begin(), values_.end() - 1, values_.end());
            values_[0] = kOther;
            return dropped == v ? v : dropped;
        }
        std::copy_backward(at, values_.begin() + size_, values_.begin() + size_ + 1);
        *at = v;
        ++size_;
        return std::nullopt;
    }
    bool operator==(const ValueSet& other) const {
        return size_ == other.size_ && std::equal(begin(), end(), other.begin());
    }

  private:
    std::array<Value, kRoom> values_{};
    std::uint8_t size_ = 1; // holds "other" until told otherwise
};

using State = std::array<ValueSet, 32>;

constexpr std::uint32_t kV0 = 2, kV1 = 3, kA0 = 4;
// The registers a called routine may change: at, v0-v1, a0-a3, t0-t9, ra.
constexpr std::uint32_t kCallClobbered[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,
                                            10, 11, 12, 13, 14, 15, 24, 25, 31};
constexpr std::uint32_t kFunctJr = 0x08, kFunctJalr = 0x09, kFunctOr = 0x25, kFunctAddu = 0x21;

bool hasDelaySlot(std::uint32_t word) {
    return classOfWord(word) != WordClass::Other;
}

// beq $zero, $zero and bgez $zero (the forms of b): always taken.
bool isAlwaysTaken(std::uint32_t word) {
    const std::uint32_t op = opcodeOf(word);
    if (op == 0x04 && rsOf(word) == 0 && rtOf(word) == 0)
        return true;
    return op == 0x01 && rsOf(word) == 0 && (rtOf(word) == 0x01 || rtOf(word) == 0x11);
}

// A branch that compares its registers with zero only (or with each other
// when both are $zero): reading a loaded word there is a null test.
bool comparesWithZero(std::uint32_t word) {
    const std::uint32_t op = opcodeOf(word);
    if (op == 0x04 || op == 0x05 || op == 0x14 || op == 0x15)
        return rsOf(word) == kZero || rtOf(word) == kZero;
    return op == 0x01 || op == 0x06 || op == 0x07 || op == 0x16 || op == 0x17;
}

// The registers a word reads, as a mask: its rs and rt fields where the form
// reads them. A register named but not read only makes the analysis more
// careful.
std::uint32_t registersRead(std::uint32_t word) {
    const std::uint32_t op = opcodeOf(word);
    const std::uint32_t rs = std::uint32_t{1} << rsOf(word);
    const std::uint32_t rt = std::uint32_t{1} << rtOf(word);
    std::uint32_t mask = 0;
    if (op == 0x02 || op == 0x03 || op == kOpLui)
        mask = 0;
    else if (op >= 0x08 && op <= 0x0E) // addi ... xori
        mask = rs;
    else if (memoryAccessOf(word) == MemoryAccess::Load)
        mask = rs;
    else if (op == 0x10 || op == 0x11 || op == 0x12) // coprocessor moves read rt at most
        mask = rt;
    else if (op == 0x01 || op == 0x06 || op == 0x07 || op == 0x16 || op == 0x17)
        mask = rs;
    else
        mask = rs | rt;
    return mask & ~std::uint32_t{1}; // $zero holds nothing
}

class FlowAnalysis {
  public:
    explicit FlowAnalysis(const BlockImage& image) : image_(image) {}

    BlockFlow run() {
        arguments_.assign(image_.routines.size(), {});
        findTableTargets();
        for (std::size_t r = 0; r < image_.routines.size(); ++r)
            if (image_.routines[r].code)
                analyseRoutine(r);
        finishPairs();
        for (const auto& [index, built] : built_)
            if (built.escaped || !built.passed.empty())
                flow_.escaped.push_back(built.target);
        std::sort(flow_.escaped.begin(), flow_.escaped.end());
        flow_.escaped.erase(std::unique(flow_.escaped.begin(), flow_.escaped.end()),
                            flow_.escaped.end());
        std::sort(flow_.jumps.begin(), flow_.jumps.end(),
                  [](const RegisterJump& a, const RegisterJump& b) { return a.index < b.index; });
        std::sort(flow_.calls.begin(), flow_.calls.end(),
                  [](const RoutineCall& a, const RoutineCall& b) { return a.index < b.index; });
        std::sort(flow_.reads.begin(), flow_.reads.end(),
                  [](const DataRead& a, const DataRead& b) { return a.index < b.index; });
        return std::move(flow_);
    }

  private:
    struct BuiltAddress {
        std::size_t pair = 0;
        std::uint32_t target = 0;
        bool known = true;    // one target, from luis that agree
        bool escaped = false; // stored, returned, passed to a routine not followed
        bool used = false;    // loaded or stored through, or jumped to
        std::vector<std::pair<std::size_t, std::uint32_t>> passed; // (routine, argument)
        std::vector<std::size_t> compared; // other addresses it is compared with
    };
    // What a routine does with an argument as it got it.
    struct ArgumentUse {
        bool used = false;    // loaded or stored through, or jumped to
        bool escaped = false; // stored, returned, passed on
    };

    // Code words that a word of the block's data names: where a jump table
    // or a table of pointers may send a jr.
    void findTableTargets() {
        for (std::size_t i = 0; i < image_.words.size(); ++i) {
            if (image_.isCode(i))
                continue;
            if (const std::optional<std::size_t> at = image_.locate(image_.words[i]))
                if (image_.isCode(*at) && image_.words[i] % 4 == 0)
                    tableTargets_.push_back(*at);
        }
        std::sort(tableTargets_.begin(), tableTargets_.end());
    }

    std::size_t pairOf(std::size_t lui) {
        const auto [it, fresh] = pairIndex_.try_emplace(lui, flow_.pairs.size());
        if (fresh) {
            const std::uint32_t word = image_.words[lui];
            const bool inSlot = lui > first_ && hasDelaySlot(image_.words[lui - 1]);
            flow_.pairs.push_back({lui, rtOf(word), immediateOf(word) << 16, inSlot, {}, {}, 0});
        }
        return it->second;
    }
    void doubt(std::size_t pair, PairDoubt why) {
        AddressPair& p = flow_.pairs[pair];
        if (p.doubt == PairDoubt::None)
            p.doubt = why;
    }

    // A value read where the analysis cannot follow it further.
    void lose(Value v) {
        switch (kindOf(v)) {
        case ValueKind::Upper:
            doubt(pairOf(indexOf(v)), PairDoubt::ReadOtherwise);
            break;
        case ValueKind::Built:
            built_[indexOf(v)].escaped = true;
            break;
        case ValueKind::Loaded:
            flow_.reads[readIndex_.at(indexOf(v))].onlyJumpedTo = false;
            break;
        case ValueKind::Argument:
            arguments_[routine_][indexOf(v)].escaped = true;
            break;
        case ValueKind::Other:
            break;
        }
    }
    // A value used as an address: loaded or stored through, or jumped to.
    void useAsAddress(const ValueSet& set) {
        for (Value v : set) {
            if (kindOf(v) == ValueKind::Loaded)
                flow_.reads[readIndex_.at(indexOf(v))].jumpedTo = true;
            else if (kindOf(v) == ValueKind::Built)
                built_[indexOf(v)].used = true;
            else if (kindOf(v) == ValueKind::Argument)
                arguments_[routine_][indexOf(v)].used = true;
        }
    }
    static bool addressLike(const ValueSet& set) {
        return set.has(ValueKind::Upper) || set.has(ValueKind::Built) || set.has(ValueKind::Loaded);
    }
    void loseAll(const ValueSet& set) {
        for (Value v : set)
            lose(v);
    }
    // Only the upper halves are in doubt when read by arithmetic or a
    // comparison; an address or a loaded word compared or counted with stays
    // what it is.
    void readByArithmetic(const ValueSet& set) {
        for (Value v : set)
            if (kindOf(v) == ValueKind::Upper || kindOf(v) == ValueKind::Loaded)
                lose(v);
    }

    void joinInto(ValueSet& into, const ValueSet& from) {
        for (Value v : from)
            if (const std::optional<Value> dropped = into.add(v)) {
                lose(*dropped);
                lose(v);
            }
    }

    // Where the routine's control goes after the block that ends at `last`.
    struct Edge {
        std::size_t to;
        enum class Effect : std::uint8_t { None, Call, Return, Leave } effect = Effect::None;
    };

    void analyseRoutine(std::size_t r) {
        first_ = image_.routines[r].first;
        end_ = std::min(image_.routineEnd(first_), image_.words.size());
        routine_ = r;
        if (first_ >= end_)
            return;
        // Every lui has its pair from the start, so the pairs lie in block
        // order whatever order the flow meets them in.
        for (std::size_t i = first_; i < end_; ++i)
            if (isLui(image_.words[i]) && rtOf(image_.words[i]) != kZero)
                pairOf(i);
        findLeaders();
        std::vector<State> in(leaders_.size());
        std::vector<bool> reached(leaders_.size(), false);
        State entry;
        for (std::uint32_t k = 0; k < 4; ++k)
            entry[kA0 + k].assign(make(ValueKind::Argument, k));
        in[0] = entry;
        reached[0] = true;
        std::deque<std::size_t> work{0};
        std::vector<bool> queued(leaders_.size(), false);
        queued[0] = true;
        std::vector<Edge> edges;
        // A block no path was seen to reach (a target of a jump table that is
        // not in the block, dead code) starts knowing nothing, and what
        // follows it is followed from there.
        for (std::size_t seed = 0; seed <= leaders_.size(); ++seed) {
            if (seed > 0 && !reached[seed - 1]) {
                reached[seed - 1] = true;
                queued[seed - 1] = true;
                work.push_back(seed - 1);
            }
            while (!work.empty()) {
                const std::size_t b = work.front();
                work.pop_front();
                queued[b] = false;
                State state = in[b];
                const std::size_t last = runBlock(b, state);
                edges.clear();
                successors(last, edges);
                for (const Edge& edge : edges) {
                    State out = state;
                    if (edge.effect == Edge::Effect::Call)
                        callEffect(last, out);
                    else if (edge.effect != Edge::Effect::None)
                        leaveEffect(out, edge.effect == Edge::Effect::Return);
                    if (edge.to == kExit)
                        continue;
                    const std::size_t target = leaderOf(edge.to);
                    bool changed = !reached[target];
                    if (!reached[target]) {
                        in[target] = out;
                        reached[target] = true;
                    } else {
                        for (std::size_t reg = 0; reg < 32; ++reg) {
                            const ValueSet before = in[target][reg];
                            joinInto(in[target][reg], out[reg]);
                            changed = changed || !(before == in[target][reg]);
                        }
                    }
                    if (changed && !queued[target]) {
                        queued[target] = true;
                        work.push_back(target);
                    }
                }
            }
        }
    }

    static constexpr std::size_t kExit = static_cast<std::size_t>(-1);

    [[nodiscard]] bool inRoutine(std::uint32_t address, std::size_t& index) const {
        const std::optional<std::size_t> at = image_.locate(address);
        if (!at || *at < first_ || *at >= end_ || address % 4 != 0)
            return false;
        index = *at;
        return true;
    }

    void findLeaders() {
        std::vector<bool> leader(end_ - first_ + 1, false);
        auto mark = [&](std::size_t i) {
            if (i >= first_ && i < end_)
                leader[i - first_] = true;
        };
        mark(first_);
        for (std::size_t i = first_; i < end_; ++i) {
            const std::uint32_t word = image_.words[i];
            if (!hasDelaySlot(word))
                continue;
            mark(i + 2);
            if (isLikelyBranch(word))
                mark(i + 1);
            if (const std::optional<std::uint32_t> target =
                    fixedTarget(image_.addressOf(i), word)) {
                std::size_t at = 0;
                if (inRoutine(*target, at))
                    mark(at);
            }
        }
        indirectTargets_.clear();
        for (auto it = std::lower_bound(tableTargets_.begin(), tableTargets_.end(), first_);
             it != tableTargets_.end() && *it < end_; ++it) {
            mark(*it);
            indirectTargets_.push_back(*it);
        }
        leaders_.clear();
        for (std::size_t i = first_; i < end_; ++i)
            if (leader[i - first_])
                leaders_.push_back(i);
        // A jr may also land where the code follows an unconditional jump's
        // delay slot: the cases of a switch whose table is not in the block.
        for (std::size_t i = first_; i + 2 < end_; ++i)
            if (hasDelaySlot(image_.words[i]) && unconditional(image_.words[i]))
                indirectTargets_.push_back(i + 2);
        std::sort(indirectTargets_.begin(), indirectTargets_.end());
        indirectTargets_.erase(std::unique(indirectTargets_.begin(), indirectTargets_.end()),
                               indirectTargets_.end());
    }

    static bool unconditional(std::uint32_t word) {
        const WordClass c = classOfWord(word);
        return c == WordClass::Jump || c == WordClass::RegisterJump || isAlwaysTaken(word);
    }

    [[nodiscard]] std::size_t leaderOf(std::size_t index) const {
        return static_cast<std::size_t>(std::upper_bound(leaders_.begin(), leaders_.end(), index) -
                                        leaders_.begin() - 1);
    }

    // Runs the words of block `b` over `state`; returns its last word.
    std::size_t runBlock(std::size_t b, State& state) {
        const std::size_t stop = b + 1 < leaders_.size() ? leaders_[b + 1] : end_;
        std::size_t i = leaders_[b];
        for (;; ++i) {
            step(i, state);
            if (i + 1 >= stop)
                return i;
            // A likely branch's slot runs only when taken: it is a block of its own.
            if (hasDelaySlot(image_.words[i]) && isLikelyBranch(image_.words[i]))
                return i;
        }
    }

    void successors(std::size_t last, std::vector<Edge>& edges) {
        const std::uint32_t word = image_.words[last];
        if (hasDelaySlot(word) && isLikelyBranch(word)) {
            // Taken: its slot; not taken: past the slot.
            edges.push_back({last + 1});
            if (last + 2 < end_)
                edges.push_back({last + 2});
            else
                edges.push_back({kExit, Edge::Effect::Leave});
            return;
        }
        const bool isSlot = last > first_ && hasDelaySlot(image_.words[last - 1]);
        if (!isSlot) {
            if (last + 1 < end_)
                edges.push_back({last + 1});
            else
                edges.push_back({kExit, Edge::Effect::Leave}); // runs on into the next routine
            return;
        }
        const std::size_t b = last - 1;
        const std::uint32_t branch = image_.words[b];
        const WordClass c = classOfWord(branch);
        const auto fallThrough = [&](Edge::Effect effect) {
            if (last + 1 < end_)
                edges.push_back({last + 1, effect});
            else
                edges.push_back(
                    {kExit, effect == Edge::Effect::Call ? effect : Edge::Effect::Leave});
        };
        switch (c) {
        case WordClass::Call:
        case WordClass::ModeCall:
        case WordClass::BranchAndLink:
        case WordClass::RegisterCall:
            fallThrough(Edge::Effect::Call);
            return;
        case WordClass::RegisterJump:
            if (rsOf(branch) == kRa) {
                edges.push_back({kExit, Edge::Effect::Return});
                return;
            }
            for (std::size_t t : indirectTargets_)
                edges.push_back({t});
            return;
        case WordClass::Jump:
        case WordClass::Branch: {
            std::size_t at = 0;
            const std::uint32_t target = *fixedTarget(image_.addressOf(b), branch);
            if (inRoutine(target, at))
                edges.push_back({at});
            else
                edges.push_back({kExit, Edge::Effect::Leave}); // on to another routine
            if (c == WordClass::Branch && !isAlwaysTaken(branch) && !isLikelyBranch(branch))
                fallThrough(Edge::Effect::None);
            return;
        }
        case WordClass::Other:
            break;
        }
        fallThrough(Edge::Effect::None);
    }

    // What a call does to the registers: the arguments go where the analysis
    // does not follow (into the routine called, which may keep them), and
    // the registers a routine may change hold nothing known afterwards.
    void callEffect(std::size_t slot, State& state) {
        const std::size_t call = slot - 1;
        const std::uint32_t word = image_.words[call];
        const WordClass c = classOfWord(word);
        if (c == WordClass::Call || c == WordClass::BranchAndLink) {
            const std::optional<std::uint32_t> target = fixedTarget(image_.addressOf(call), word);
            const std::optional<std::size_t> at = target ? image_.locate(*target) : std::nullopt;
            if (at && image_.isCode(*at) && image_.routines[image_.routineAt(*at)].first == *at) {
                RoutineCall record;
                record.index = call;
                record.caller = routine_;
                record.callee = image_.routineAt(*at);
                for (std::uint32_t k = 0; k < 4; ++k) {
                    record.arguments[k] = sources(state[kA0 + k]);
                    // An address handed to a routine of the block is judged
                    // by what that routine does with the argument.
                    for (Value v : state[kA0 + k]) {
                        if (kindOf(v) == ValueKind::Built)
                            built_[indexOf(v)].passed.emplace_back(record.callee, k);
                        else
                            lose(v);
                    }
                    state[kA0 + k].assign(kOther);
                }
                flow_.calls.push_back(std::move(record));
            }
        }
        for (std::uint32_t k = 0; k < 4; ++k)
            loseAll(state[kA0 + k]);
        for (std::uint32_t reg : kCallClobbered)
            state[reg].assign(kOther);
    }

    // Leaving the routine: a return hands on its results, a branch on to
    // another routine its arguments too, where the analysis does not follow.
    void leaveEffect(const State& state, bool isReturn) {
        // A word loaded from a table and jumped through is often still in
        // $v0 when a case returns: handing it back does not make it a number.
        for (Value v : state[kV0])
            if (!(isReturn && kindOf(v) == ValueKind::Loaded))
                lose(v);
        // $v1 carries a result only for 64-bit values, never an address.
        if (!isReturn)
            loseAll(state[kV1]);
        if (!isReturn)
            for (std::uint32_t k = 0; k < 4; ++k)
                loseAll(state[kA0 + k]);
    }

    std::vector<JumpSource> sources(const ValueSet& set) {
        std::vector<JumpSource> out;
        for (Value v : set) {
            JumpSource s;
            switch (kindOf(v)) {
            case ValueKind::Built: {
                const BuiltAddress& built = built_[indexOf(v)];
                if (built.known) {
                    s.kind = JumpSource::Kind::Built;
                    s.pair = built.pair;
                    s.target = built.target;
                }
                break;
            }
            case ValueKind::Loaded: {
                const DataRead& read = flow_.reads[readIndex_.at(indexOf(v))];
                s.kind = JumpSource::Kind::Loaded;
                s.target = read.target;
                break;
            }
            case ValueKind::Argument:
                s.kind = JumpSource::Kind::Argument;
                s.reg = kA0 + static_cast<std::uint32_t>(indexOf(v));
                break;
            case ValueKind::Upper:
                lose(v);
                break;
            case ValueKind::Other:
                break;
            }
            out.push_back(s);
        }
        return out;
    }

    // A %lo use of every upper half `base` holds, each reaching `target`
    // from its own lui's value.
    void useUpper(std::size_t i, const ValueSet& base, std::uint32_t low, LowUse::Kind kind) {
        const bool mixed = !base.onlyKind(ValueKind::Upper);
        for (Value v : base) {
            if (kindOf(v) != ValueKind::Upper)
                continue;
            const std::size_t p = pairOf(indexOf(v));
            flow_.pairs[p].uses.push_back({i, flow_.pairs[p].upper + low, kind});
            if (mixed)
                doubt(p, PairDoubt::Mixed);
        }
    }

    // The address a completed value or an upper half plus `low` names, when
    // the values agree on one.
    std::optional<std::uint32_t> addressIn(const ValueSet& base, std::uint32_t low) {
        std::optional<std::uint32_t> found;
        for (Value v : base) {
            std::optional<std::uint32_t> here;
            if (kindOf(v) == ValueKind::Upper)
                here = flow_.pairs[pairOf(indexOf(v))].upper + low;
            else if (kindOf(v) == ValueKind::Built && built_[indexOf(v)].known)
                here = built_[indexOf(v)].target;
            if (!here || (found && *found != *here))
                return std::nullopt;
            found = here;
        }
        return found;
    }

    void step(std::size_t i, State& state) {
        const std::uint32_t word = image_.words[i];
        const std::uint32_t op = opcodeOf(word);
        const std::uint32_t rs = rsOf(word);
        const std::uint32_t rt = rtOf(word);
        const WordClass c = classOfWord(word);

        if (isLui(word)) {
            if (rt != kZero) {
                pairOf(i);
                state[rt].assign(make(ValueKind::Upper, i));
            }
            return;
        }
        if (op == kOpAddiu && rs != kZero) {
            const ValueSet base = state[rs];
            const auto low = static_cast<std::uint32_t>(signedImmediateOf(word));
            if (base.has(ValueKind::Upper)) {
                useUpper(i, base, low, LowUse::Kind::Complete);
                ValueSet result;
                if (base.onlyKind(ValueKind::Upper)) {
                    const std::size_t p = pairOf(indexOf(base[0]));
                    const std::optional<std::uint32_t> target = addressIn(base, low);
                    auto& built = built_[i];
                    built.pair = p;
                    built.target = target.value_or(0);
                    built.known = target.has_value();
                    result.assign(make(ValueKind::Built, i));
                }
                if (rt != kZero)
                    state[rt] = result;
                return;
            }
            // An address moved within its object stays that address; any
            // other sum is a number.
            ValueSet result;
            if (base.onlyKind(ValueKind::Built))
                result = base;
            else
                readByArithmetic(base);
            if (rt != kZero)
                state[rt] = result;
            return;
        }
        if (op == kOpOri && rs != kZero) {
            const ValueSet base = state[rs];
            for (Value v : base) {
                if (kindOf(v) == ValueKind::Upper) {
                    const std::size_t p = pairOf(indexOf(v));
                    flow_.pairs[p].uses.push_back(
                        {i, flow_.pairs[p].upper | immediateOf(word), LowUse::Kind::Or});
                    doubt(p, PairDoubt::Constant);
                } else {
                    lose(v);
                }
            }
            if (rt != kZero)
                state[rt].assign(kOther);
            return;
        }
        const MemoryAccess access = memoryAccessOf(word);
        if (access != MemoryAccess::None) {
            const ValueSet base = state[rs];
            const auto low = static_cast<std::uint32_t>(signedImmediateOf(word));
            if (rs != kZero) {
                useUpper(i, base, low, LowUse::Kind::Access);
                for (Value v : base) {
                    if (kindOf(v) == ValueKind::Loaded)
                        lose(v); // a loaded word used as a pointer to data
                    else if (kindOf(v) == ValueKind::Built)
                        built_[indexOf(v)].used = true;
                    else if (kindOf(v) == ValueKind::Argument)
                        arguments_[routine_][indexOf(v)].used = true;
                }
            }
            if (access == MemoryAccess::Store) {
                if (rt != kZero)
                    loseAll(state[rt]);
                if (op == 0x38 && rt != kZero) // sc writes its success flag
                    state[rt].assign(kOther);
                return;
            }
            const Written written = registerWrittenBy(word);
            if (!written.reg || *written.reg == kZero)
                return;
            ValueSet result;
            const bool isWordLoad = op == 0x23;
            const std::optional<std::uint32_t> target =
                rs != kZero ? addressIn(base, low) : std::nullopt;
            if (isWordLoad && target && base.tracked()) {
                const auto [it, fresh] = readIndex_.try_emplace(i, flow_.reads.size());
                if (fresh)
                    flow_.reads.push_back({i, *target, true});
                else if (flow_.reads[it->second].target != *target)
                    flow_.reads[it->second].onlyJumpedTo = false; // which table is not known
                result.assign(make(ValueKind::Loaded, i));
            } else if (const auto it = readIndex_.find(i); it != readIndex_.end()) {
                flow_.reads[it->second].onlyJumpedTo = false;
            }
            state[*written.reg] = result;
            return;
        }
        if (op == 0 && ((word & 0x3F) == kFunctAddu || (word & 0x3F) == kFunctOr)) {
            const std::uint32_t rd = rdOf(word);
            ValueSet result;
            if (rt == kZero || rs == kZero) { // a move
                result = state[rt == kZero ? rs : rt];
            } else if ((word & 0x3F) == kFunctAddu) {
                // An index added to an upper half or an address: still that
                // table's (gcc's `lui at,%hi(t); addu at,at,v0; lw v0,%lo(t)(at)`).
                const ValueSet& a = state[rs];
                const ValueSet& b = state[rt];
                const bool aTracked = addressLike(a), bTracked = addressLike(b);
                if (aTracked != bTracked) {
                    const ValueSet& held = aTracked ? a : b;
                    if (held.onlyKind(ValueKind::Upper) || held.onlyKind(ValueKind::Built))
                        result = held;
                    else
                        readByArithmetic(held);
                } else {
                    readByArithmetic(a);
                    readByArithmetic(b);
                }
            } else {
                readByArithmetic(state[rs]);
                readByArithmetic(state[rt]);
            }
            if (rd != kZero)
                state[rd] = result;
            return;
        }
        if (c == WordClass::RegisterJump || c == WordClass::RegisterCall) {
            if (!(c == WordClass::RegisterJump && rs == kRa)) {
                RegisterJump jump;
                jump.index = i;
                jump.routine = routine_;
                jump.sources = sources(state[rs]);
                useAsAddress(state[rs]);
                flow_.jumps.push_back(std::move(jump));
            }
            if (c == WordClass::RegisterCall && rdOf(word) != kZero)
                state[rdOf(word)].assign(kOther);
            return;
        }
        // Anything else: what it reads is in doubt where it is an upper half
        // (a loaded word compared with zero stays what it is), what it
        // writes holds nothing known.
        const std::uint32_t read = registersRead(word);
        const bool nullTest = (c == WordClass::Branch) && comparesWithZero(word);
        // Two addresses compared (a pointer with the end of its table): each
        // is as much an address as the other.
        if (rs != kZero && rt != kZero && (read & (std::uint32_t{1} << rt)) != 0)
            for (Value a : state[rs])
                for (Value b : state[rt])
                    if (kindOf(a) == ValueKind::Built && kindOf(b) == ValueKind::Built && a != b) {
                        built_[indexOf(a)].compared.push_back(indexOf(b));
                        built_[indexOf(b)].compared.push_back(indexOf(a));
                    }
        for (std::uint32_t reg = 1; reg < 32; ++reg) {
            if ((read & (std::uint32_t{1} << reg)) == 0)
                continue;
            for (Value v : state[reg]) {
                if (kindOf(v) == ValueKind::Upper)
                    lose(v);
                else if (kindOf(v) == ValueKind::Loaded && !nullTest)
                    lose(v);
            }
        }
        const Written written = registerWrittenBy(word);
        const bool conditionalMove = op == 0 && ((word & 0x3F) == 0x0A || (word & 0x3F) == 0x0B);
        if (conditionalMove && rdOf(word) != kZero) {
            // movz/movn may leave the old value: it stays, beside a number.
            if (const std::optional<Value> dropped = state[rdOf(word)].add(kOther))
                lose(*dropped);
            return;
        }
        if (written.unknown) {
            for (ValueSet& set : state) {
                loseAll(set);
                set.assign(kOther);
            }
            return;
        }
        if (written.reg && *written.reg != kZero)
            state[*written.reg].assign(kOther);
    }

    // Each pair's uses once, in block order; luis that share a use in one
    // group.
    // What became of each whole address an addiu made.
    [[nodiscard]] LowUse::Fate fateOf(std::size_t addiu) const {
        const auto it = built_.find(addiu);
        if (it == built_.end())
            return LowUse::Fate::NeverUsed; // made into something else at once
        // Used as an address anywhere, it is one wherever it goes: a data
        // address re-laid is the true address at run time, a code address
        // keeps the form every jump of the block expects.
        const BuiltAddress& built = it->second;
        bool used = built.used;
        bool escaped = built.escaped;
        for (const auto& [routine, k] : built.passed) {
            const ArgumentUse& argument = arguments_[routine][k];
            used = used || argument.used;
            escaped = escaped || argument.escaped;
        }
        for (std::size_t other : built.compared)
            if (const auto o = built_.find(other); o != built_.end())
                used = used || o->second.used;
        if (used)
            return LowUse::Fate::UsedAsAddress;
        return escaped ? LowUse::Fate::Escapes : LowUse::Fate::NeverUsed;
    }

    void finishPairs() {
        for (AddressPair& pair : flow_.pairs)
            for (LowUse& u : pair.uses)
                if (u.kind == LowUse::Kind::Complete)
                    u.fate = fateOf(u.index);
        std::vector<std::pair<std::size_t, std::size_t>> usedBy; // (use, pair)
        for (std::size_t p = 0; p < flow_.pairs.size(); ++p) {
            std::vector<LowUse>& uses = flow_.pairs[p].uses;
            std::sort(uses.begin(), uses.end(),
                      [](const LowUse& a, const LowUse& b) { return a.index < b.index; });
            uses.erase(
                std::unique(uses.begin(), uses.end(),
                            [](const LowUse& a, const LowUse& b) { return a.index == b.index; }),
                uses.end());
            for (const LowUse& u : uses)
                usedBy.emplace_back(u.index, p);
        }
        std::vector<std::size_t> parent(flow_.pairs.size());
        std::iota(parent.begin(), parent.end(), std::size_t{0});
        const auto root = [&parent](std::size_t p) {
            while (parent[p] != p)
                p = parent[p] = parent[parent[p]];
            return p;
        };
        std::sort(usedBy.begin(), usedBy.end());
        for (std::size_t k = 1; k < usedBy.size(); ++k) {
            if (usedBy[k].first != usedBy[k - 1].first)
                continue;
            const std::size_t a = root(usedBy[k].second), b = root(usedBy[k - 1].second);
            parent[std::max(a, b)] = std::min(a, b);
        }
        for (std::size_t p = 0; p < flow_.pairs.size(); ++p)
            flow_.pairs[p].group = root(p);
    }

    const BlockImage& image_;
    BlockFlow flow_;
    std::unordered_map<std::size_t, std::size_t> pairIndex_; // lui word -> pair
    std::unordered_map<std::size_t, BuiltAddress> built_;    // addiu word -> what it built
    std::unordered_map<std::size_t, std::size_t> readIndex_; // load word -> read
    std::vector<std::array<ArgumentUse, 4>> arguments_;      // by routine
    std::vector<std::size_t> tableTargets_;
    std::vector<std::size_t> indirectTargets_;
    std::vector<std::size_t> leaders_;
    std::size_t first_ = 0, end_ = 0, routine_ = 0;
};

} // namespace

BlockFlow analyseBlock(const BlockImage& image) {
    return FlowAnalysis(image).run();
}

std::vector<AddressPair> findAddressPairs(const BlockImage& image) {
    BlockImage indexed = image;
    if (!indexed.index())
        return {};
    return analyseBlock(indexed).pairs;
}

} // namespace travonix::relay
