#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace travonix::execution::differential {

// A small deterministic random source (splitmix64): the same seed gives the
// same numbers on every machine and compiler.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // A number in [0, bound).
    std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(next() % bound); }
    bool chance(std::uint32_t percent) { return below(100) < percent; }

  private:
    std::uint64_t state_;
};

// Mixes values into one seed, so that each part of a run draws from its own
// stream (a program's seed, its level, a selection's number).
std::uint64_t mixSeed(std::uint64_t seed, std::uint64_t part);

// The name that stands, in GeneratedProgram::references, for data the
// compiler makes without a name of the program's: string literals, jump
// tables, lookup tables made from a switch.
extern const char* const kCompilerRows;

// A generated C program: routines r0, r1, ... that each take four ints and
// return one, safe for any arguments (every index is masked or bounded,
// every loop ends, calls go only to routines defined earlier), and the
// tables, strings, pointer tables and variables they reach.
struct GeneratedProgram {
    std::string source;
    // The routines that can be called with four ints, in definition order.
    std::vector<std::string> routines;
    // Every name a routine's text refers to (routines, helpers, tables,
    // variables), directly.
    std::map<std::string, std::set<std::string>> references;
    // Every name the program defines: routines, helpers, tables, variables.
    std::set<std::string> names;

    // The names a routine reaches, through the routines, helpers and tables
    // it refers to, itself left out.
    [[nodiscard]] std::set<std::string> reachedFrom(const std::string& routine) const;
};

// Writes the program of `seed`. Its integer constants and tables of words
// that stand for addresses take the values of `addresses` (addresses of the
// program linked once before, so that they fall inside its code and tables);
// with no addresses, values of the same shape stand in. Routines named in
// `dropped` are written as a routine that returns its first argument, which
// keeps every other routine as generated (for making a failing program small).
GeneratedProgram generateProgram(std::uint64_t seed, const std::vector<std::uint32_t>& addresses,
                                 const std::set<std::string>& dropped = {});

} // namespace travonix::execution::differential
