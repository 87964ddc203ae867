/*
 * Writes seeded random C programs for the differential test, and records for each one its
 * routines, every name it introduces, and which names each routine or table refers to. Writer
 * draws every choice from one Random seeded with the program's seed, in a fixed order: the shared
 * data objects first, then routines r0, r1 and onward, each built from random statements whose
 * tables and helpers are written just before it. Address-like constants come from a supplied list
 * of linked addresses, or from placeholders of the same shape when the list is empty, so a program
 * can be written, linked, and written again with real addresses. Routines in the dropped set keep
 * their signature but return their first argument. reachedFrom walks the recorded references to
 * find everything a routine depends on.
 */
#include "execution/differential/ProgramGenerator.h"

#include <functional>
#include <sstream>

namespace travonix::execution::differential {

// Advances the state by a fixed increment, then scrambles a copy with two xor-shift-and-multiply
// rounds and a final xor-shift. Each output therefore depends only on the starting state and on
// how many calls came before.
std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Derives an independent seed from a seed and a part number: the part is multiplied into the seed
// before a Random starts from it. The first output is thrown away and the second returned, so
// seeds that differ only in `part` give unrelated results.
std::uint64_t mixSeed(std::uint64_t seed, std::uint64_t part) {
    Random random(seed ^ (part * 0xD1B54A32D192ED03ULL));
    random.next();
    return random.next();
}

// A pseudo-name in the references graph for data the compiler lays out itself (string literals and
// switch tables). Statements that need such data refer to it because there is no C name to point
// at.
const char* const kCompilerRows = "(rows the compiler made)";

// Depth-first walk over `references`, starting at `routine`. Names with no entry (plain tables,
// the compiler-rows marker) are leaves. `insert().second` stops a name from being queued twice, so
// cycles end. The routine itself is never added. Example: r2 -> {d5}, d5 -> {d1} gives {d5, d1}.
std::set<std::string> GeneratedProgram::reachedFrom(const std::string& routine) const {
    std::set<std::string> reached;
    std::vector<std::string> todo{routine};
    while (!todo.empty()) {
        const std::string name = todo.back();
        todo.pop_back();
        auto it = references.find(name);
        if (it == references.end())
            continue;
        for (const std::string& next : it->second)
            if (next != routine && reached.insert(next).second)
                todo.push_back(next);
    }
    return reached;
}

namespace {

// Uppercase hex with a `u` suffix, so the C compiler reads the literal as unsigned. For example,
// 0x9D000030 becomes "0x9D000030u".
std::string hex(std::uint32_t value) {
    std::ostringstream out;
    out << "0x" << std::hex << std::uppercase << value << "u";
    return out.str();
}

// The name and element count of a generated array. The byte and short arrays reuse it as well as
// the int tables.
struct IntTable {
    std::string name;
    std::uint32_t size = 0;
};

// Writes one program; every draw from the random source happens whatever
// the addresses are, so the two builds of a program differ only in the
// values of its address-like constants.
class Writer {
  public:
    // `addresses` and `dropped` are held by reference, so they must outlive the Writer.
    // generateProgram keeps both alive for the single write() call.
    Writer(std::uint64_t seed, const std::vector<std::uint32_t>& addresses,
           const std::set<std::string>& dropped)
        : random_(seed), addresses_(addresses), dropped_(dropped) {}

    // Must be called once: it moves program_ out, and the routine count is drawn after
    // sharedObjects, so reordering these calls changes every program a seed gives.
    GeneratedProgram write() {
        out_ << "/* Every routine takes four ints, is safe for any of them and returns an\n"
             << "   int. */\n\n";
        sharedObjects();
        const std::uint32_t count = 5 + random_.below(5);
        for (std::uint32_t k = 0; k < count; ++k)
            routine(k);
        program_.source = out_.str();
        return std::move(program_);
    }

  private:
    // One counter serves every prefix (d, g, h), so all generated names are distinct, for example
    // d0, d1, g2, h3. Routine names r<k> come from `k` instead, so the number of data names never
    // shifts them.
    std::string newName(char prefix) {
        std::string name = prefix + std::to_string(next_++);
        program_.names.insert(name);
        return name;
    }

    // A value that equals an address of the linked program (or, before it
    // is linked, one of the same shape: its low half is never zero, so the
    // instructions that build it stay the same when the real value comes).
    std::uint32_t addressLike() {
        const std::uint32_t pick = static_cast<std::uint32_t>(random_.next());
        // The nudge is drawn before the branch on `addresses_`, so the placeholder build and the
        // real build consume the same draws. With no addresses, `pick` = 3 gives 0x9D000000 + 12 +
        // 0x24 = 0x9D000030.
        const std::uint32_t nudge = random_.chance(70) ? 0 : 4 * (1 + random_.below(3));
        std::uint32_t value = addresses_.empty() ? 0x9D000000u + ((pick % 0x400u) << 2) + 0x24u
                                                 : addresses_[pick % addresses_.size()] + nudge;
        // A real address such as 0x9D010000 becomes 0x9D010004. The placeholder formula always has
        // a low half of at least 0x24, so this only changes real addresses.
        if ((value & 0xFFFFu) == 0)
            value += 4;
        return value;
    }

    std::string qualifier() { return random_.chance(50) ? "static const " : "const "; }

    // Only lowercase letters and spaces, so the text goes between double quotes in the C source
    // without escaping.
    std::string letters(std::uint32_t length) {
        std::string text;
        for (std::uint32_t i = 0; i < length; ++i)
            text += random_.chance(15) ? ' ' : static_cast<char>('a' + random_.below(26));
        return text;
    }

    // With `negative` set, some values are negated. A drawn zero stays zero.
    std::string numbers(std::uint32_t count, std::uint32_t bound, bool negative) {
        std::string text;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::int64_t value = random_.below(bound);
            if (negative && random_.chance(30))
                value = -value;
            text += (i ? ", " : "") + std::to_string(value);
        }
        return text;
    }

    // Recording the table in intTables_ makes it a candidate for the statements that pick an int
    // table. Sizes start at 4, which case 6 relies on.
    IntTable intTable(std::ostream& to) {
        IntTable table{newName('d'), 4 + random_.below(28)};
        to << qualifier() << "int " << table.name << "[" << table.size << "] = {"
           << numbers(table.size, 100000, true) << "};\n";
        intTables_.push_back(table);
        return table;
    }

    // Declaration order here fixes the link order the later statements depend on. afterBig_ is
    // written immediately after big_ so that it lands behind the 40 KB table. When the big table
    // is skipped, big_ stays empty and afterBig_ stays default.
    void sharedObjects() {
        bytes_ = {newName('d'), 5 + random_.below(60)};
        out_ << qualifier() << "unsigned char " << bytes_.name << "[" << bytes_.size << "] = {"
             << numbers(bytes_.size, 256, false) << "};\n";
        intTable(out_);
        shorts_ = {newName('d'), 3 + random_.below(20)};
        out_ << qualifier() << "short " << shorts_.name << "[" << shorts_.size << "] = {"
             << numbers(shorts_.size, 30000, true) << "};\n";
        if (random_.chance(75)) {
            // 40 KB: the tables linked after it have a %lo of 0x8000 or more.
            big_ = newName('d');
            out_ << qualifier() << "int " << big_ << "[10240] = {[0] = 5, [" << random_.below(10240)
                 << "] = " << random_.below(1000) << ", [10239] = -3};\n";
            afterBig_ = intTable(out_);
        }
        intTable(out_);
        // Neither this array nor bss_ is const. Statements write them, so a routine's result can
        // depend on calls made before it.
        data_ = newName('d');
        out_ << "int " << data_ << "[4] = {" << numbers(4, 1000, true) << "};\n";
        bss_ = newName('d');
        out_ << (random_.chance(50) ? "static " : "") << "int " << bss_ << "[4];\n\n";
    }

    void refer(const std::string& from, const std::string& to) {
        program_.references[from].insert(to);
    }

    // Picks one of the up-to-four routines just before r<k>. For k = 2 the bound is 2, giving r1
    // or r0. Callers must have k >= 1. Because calls only go to earlier routines, the call graph
    // has no cycles.
    std::string earlierRoutine(std::uint32_t k) {
        return "r" + std::to_string(k - 1 - random_.below(std::min<std::uint32_t>(k, 4)));
    }

    // One statement block that adds to `acc`; objects it needs go to `pre`.
    void statement(std::uint32_t k, const std::string& self, std::ostream& pre,
                   std::ostream& body) {
        // Kinds 0 to 17 have their own cases; the default branch handles 18.
        const std::uint32_t kinds = 19;
        std::uint32_t kind = random_.below(kinds);
        if (k == 0 && (kind == 13 || kind == 14 || kind == 15))
            kind = 0; // calls need an earlier routine
        switch (kind) {
        case 0: {
            body << "    acc += " << bytes_.name << "[(unsigned)a % " << bytes_.size << "u] + b;\n";
            refer(self, bytes_.name);
            break;
        }
        case 1: {
            const IntTable& t = intTables_[random_.below(intTables_.size())];
            body << "    acc += " << t.name << "[(unsigned)b % " << t.size << "u] * (c | 1);\n";
            refer(self, t.name);
            body << "    acc += " << shorts_.name << "[(unsigned)d % " << shorts_.size << "u];\n";
            refer(self, shorts_.name);
            break;
        }
        case 2: { // an end pointer: the table's address plus its size
            const IntTable& t = intTables_[random_.below(intTables_.size())];
            // The loop stops exactly at `name + size`, so the program carries a pointer one past
            // the table's last element.
            body << "    {\n        const int *p = " << t.name << ";\n"
                 << "        for (; p != " << t.name << " + " << t.size << "; ++p)\n"
                 << "            acc += *p ^ a;\n    }\n";
            refer(self, t.name);
            break;
        }
        case 3: {
            body << "    {\n        const unsigned char *p = " << bytes_.name
                 << " + ((unsigned)a % " << bytes_.size << "u);\n"
                 << "        while (p < " << bytes_.name << " + " << bytes_.size << ")\n"
                 << "            acc += *p++;\n    }\n";
            refer(self, bytes_.name);
            break;
        }
        case 4: {
            refer(self, kCompilerRows);
            const std::string text = letters(3 + random_.below(30));
            body << "    {\n        const char *s = \"" << text << "\";\n"
                 << "        acc += s[(unsigned)a % " << text.size() << "u] * (b | 1);\n    }\n";
            break;
        }
        case 5: {
            refer(self, kCompilerRows);
            body << "    {\n        const char *s = \"" << letters(4 + random_.below(30)) << "\";\n"
                 << "        for (; *s; ++s)\n            acc += *s == (char)a ? 3 : 1;\n    }\n";
            break;
        }
        case 6: { // a table of pointers into the int tables
            const std::string name = newName('d');
            pre << qualifier() << "int *const " << name << "[4] = {";
            for (int i = 0; i < 4; ++i) {
                const IntTable& t = intTables_[random_.below(intTables_.size())];
                // The bound `size - 3` leaves room for the `b & 3` index of up to 3 past the
                // offset. Int tables have at least 4 elements, so the bound is at least 1.
                pre << (i ? ", " : "") << t.name << " + " << random_.below(t.size - 3);
                refer(name, t.name);
            }
            pre << "};\n";
            body << "    acc += " << name << "[(unsigned)a & 3u][(unsigned)b & 3u];\n";
            refer(self, name);
            break;
        }
        case 7: { // a table holding a table's start and its end
            const std::string name = newName('d');
            const IntTable& t = intTables_[random_.below(intTables_.size())];
            pre << qualifier() << "int *const " << name << "[2] = {" << t.name << ", " << t.name
                << " + " << t.size << "};\n";
            body << "    {\n        const int *p = " << name << "[0];\n"
                 << "        for (; p != " << name << "[1]; ++p)\n"
                 << "            acc += *p + b;\n    }\n";
            refer(self, name);
            refer(name, t.name);
            break;
        }
        case 8: { // a table of strings
            refer(self, kCompilerRows);
            const std::string name = newName('d');
            pre << qualifier() << "char *const " << name << "[4] = {";
            for (int i = 0; i < 4; ++i)
                pre << (i ? ", " : "") << "\"" << letters(3 + random_.below(12)) << "\"";
            pre << "};\n";
            body << "    acc += " << name << "[(unsigned)a & 3u][(unsigned)b % 3u];\n";
            refer(self, name);
            break;
        }
        case 9: { // a switch dense enough for a jump table
            refer(self, kCompilerRows);
            static const char* const actions[] = {
                "b + 5",        "b - c",       "c * 3",     "d ^ 77", "b << (c & 7)",
                "(d >> 2) + 9", "b & c",       "b | 1024",  "c - d",  "-b",
                "a * d",        "(b ^ c) + d", "d + 12345", "c >> 1", "(a | b) - 3"};
            const std::uint32_t cases = 5 + random_.below(10);
            // The modulus is one more than the case count, so one value reaches the default. With
            // 5 cases, a % 6 gives 0 to 4 for the cases and 5 for the default.
            body << "    switch ((unsigned)a % " << cases + 1 << "u) {\n";
            for (std::uint32_t c = 0; c < cases; ++c)
                body << "    case " << c << ":\n        acc += " << actions[random_.below(15)]
                     << ";\n        break;\n";
            body << "    default:\n        acc -= 1;\n        break;\n    }\n";
            break;
        }
        case 10: { // a sparse switch
            refer(self, kCompilerRows);
            static const int labels[] = {-7, 3, 17, 100, 1000, 4096, 65536, 77777};
            body << "    switch (a) {\n";
            for (int label : labels)
                if (random_.chance(70))
                    body << "    case " << label << ":\n        acc += b * " << 1 + random_.below(9)
                         << " + " << random_.below(50) << ";\n        break;\n";
            body << "    default:\n        acc += c;\n        break;\n    }\n";
            break;
        }
        case 11: { // computed goto
            // The label table is a static local inside the routine, yet it gets its own 'g' name
            // and a reference, so it is tracked like the other objects.
            const std::string g = newName('g');
            body << "    {\n        static const void *const " << g << "[] = {&&" << g << "_0, &&"
                 << g << "_1, &&" << g << "_2, &&" << g << "_3};\n"
                 << "        int x = b;\n        goto *" << g << "[(unsigned)a & 3u];\n"
                 << "    " << g << "_0:\n        x += c;\n        goto " << g << "_out;\n"
                 << "    " << g << "_1:\n        x ^= d + " << random_.below(100) << ";\n"
                 << "        goto " << g << "_out;\n"
                 << "    " << g << "_2:\n        x = x * 3 + 1;\n        goto " << g << "_out;\n"
                 << "    " << g << "_3:\n        x -= " << random_.below(100) << ";\n"
                 << "    " << g << "_out:\n        acc += x;\n    }\n";
            refer(self, g);
            break;
        }
        case 12: { // the 40 KB table, and a table linked after it
            // No 40 KB table in this program: this emits a plain addition instead, so the
            // statement still adds to acc.
            if (big_.empty()) {
                body << "    acc += b;\n";
                break;
            }
            body << "    acc += " << big_ << "[(unsigned)a % 10240u] + " << afterBig_.name
                 << "[(unsigned)b % " << afterBig_.size << "u];\n";
            refer(self, big_);
            refer(self, afterBig_.name);
            break;
        }
        case 13: { // a table of routines
            const std::string name = newName('d');
            pre << "int (*const " << name << "[4])(int, int, int, int) = {";
            for (int i = 0; i < 4; ++i) {
                const std::string callee = earlierRoutine(k);
                pre << (i ? ", " : "") << callee;
                refer(name, callee);
            }
            pre << "};\n";
            body << "    acc += " << name << "[(unsigned)a & 3u](b, c, d, a);\n";
            refer(self, name);
            break;
        }
        case 14: { // a callback handed to a helper
            const std::string helper = newName('h');
            // The helper goes to `pre`, so it is defined before the routine that passes it one of
            // two earlier routines as a callback.
            pre << "__attribute__((noinline)) int " << helper
                << "(int (*f)(int, int, int, int), int x, int y)\n{\n"
                << "    return f(x, y, x ^ y, " << random_.below(9) << ") + 1;\n}\n";
            const std::string one = earlierRoutine(k);
            const std::string other = earlierRoutine(k);
            body << "    acc += " << helper << "((b & 1) ? " << one << " : " << other
                 << ", c, d);\n";
            refer(self, helper);
            refer(self, one);
            refer(self, other);
            break;
        }
        case 15: { // a plain call
            const std::string callee = earlierRoutine(k);
            body << "    acc += " << callee << "(a + 1, b ^ c, d, a);\n";
            refer(self, callee);
            break;
        }
        case 16: { // integer constants that equal addresses of the program
            // Each variant mixes an address-like value into acc differently: xor, addition,
            // comparison, or shift. The value therefore reaches the result through several
            // instruction shapes.
            switch (random_.below(4)) {
            case 0:
                body << "    acc += a ^ (int)" << hex(addressLike()) << ";\n";
                break;
            case 1:
                body << "    acc += b + (int)" << hex(addressLike()) << ";\n";
                break;
            case 2:
                body << "    acc += (unsigned)a == " << hex(addressLike()) << " ? b : c;\n";
                break;
            default:
                body << "    acc += (int)(" << hex(addressLike()) << " >> ((unsigned)b & 7u));\n";
                break;
            }
            break;
        }
        case 17: { // a table of such words
            const std::string name = newName('d');
            pre << qualifier() << "unsigned " << name << "[4] = {";
            for (int i = 0; i < 4; ++i)
                pre << (i ? ", " : "") << hex(addressLike());
            pre << "};\n";
            body << "    acc += (int)(" << name << "[(unsigned)a & 3u] ^ (unsigned)b);\n";
            refer(self, name);
            break;
        }
        default: { // variables in .data and .bss
            body << "    " << data_ << "[(unsigned)a & 3u] += b;\n    acc += " << data_
                 << "[(unsigned)c & 3u];\n";
            body << "    " << bss_ << "[(unsigned)b & 3u] = a;\n    acc += " << bss_
                 << "[(unsigned)c & 3u] + " << bss_ << "[0];\n";
            refer(self, data_);
            refer(self, bss_);
            break;
        }
        }
    }

    void routine(std::uint32_t k) {
        const std::string self = "r" + std::to_string(k);
        std::ostringstream pre;
        std::ostringstream body;
        // The statements, the noinline choice and the starting value are all drawn before the
        // dropped check. Dropping a routine therefore leaves every later draw, and so every other
        // routine, unchanged.
        const std::uint32_t statements = 1 + random_.below(3);
        for (std::uint32_t i = 0; i < statements; ++i)
            statement(k, self, pre, body);
        const bool noinline = random_.chance(50);
        const std::uint32_t start = random_.below(1000);
        // Tables and helpers the statements asked for are written even for a dropped routine, so
        // the objects of the program stay the same.
        out_ << pre.str();
        if (noinline)
            out_ << "__attribute__((noinline)) ";
        out_ << "int " << self << "(int a, int b, int c, int d)\n{\n";
        if (dropped_.count(self)) {
            // The `(void)` casts mark the unused parameters as used.
            out_ << "    (void)b;\n    (void)c;\n    (void)d;\n    return a;\n}\n\n";
            // Only the routine's own edges are removed. Edges from the tables it created remain,
            // but nothing reaches them through this routine any more.
            program_.references.erase(self);
        } else {
            out_ << "    int acc = " << start << ";\n" << body.str() << "    return acc;\n}\n\n";
        }
        program_.routines.push_back(self);
        program_.names.insert(self);
    }

    // The one source of every choice. The order of draws across all methods decides what each seed
    // produces.
    Random random_;
    const std::vector<std::uint32_t>& addresses_;
    const std::set<std::string>& dropped_;
    std::ostringstream out_;
    GeneratedProgram program_;
    int next_ = 0;
    IntTable bytes_;
    IntTable shorts_;
    // Only set when the 40 KB table is written. Case 12 checks big_ before reading it.
    IntTable afterBig_;
    std::string big_;
    std::string data_;
    std::string bss_;
    std::vector<IntTable> intTables_;
};

} // namespace

// Adds a comment naming the seed ahead of the written source. The rest of the text comes unchanged
// from Writer::write.
GeneratedProgram generateProgram(std::uint64_t seed, const std::vector<std::uint32_t>& addresses,
                                 const std::set<std::string>& dropped) {
    GeneratedProgram program = Writer(seed, addresses, dropped).write();
    program.source = "/* Seed " + std::to_string(seed) + ". */\n" + program.source;
    return program;
}

} // namespace travonix::execution::differential
