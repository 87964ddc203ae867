// travonix-differential: the differential property test's campaign runner.
//
//   travonix-differential --seeds FIRST-LAST [--selections N] [--level L]
//       Builds the programs of the seeds at every level (or one), converts each
//       whole and in N random selections (3 unless told), and prints a line
//       "count SCOPE VERDICT N" per scope (whole, selections) and verdict, and
//       a line "silent COMMAND # what differs" per silent case.
//   travonix-differential --seed S --level L --selection K [--routine R]
//                         [--select f1,f2] [--drop r1,r2] [--minimise yes]
//       Runs that one case again and tells everything: the C file (kept), the
//       selection, the findings, and every run of the routine with its
//       arguments, the block's result and the linked program's. --select
//       selects the functions named in place of selection K's draw; --drop
//       writes the routines named as `return a;`. --minimise drops every
//       routine it can while R stays silent (the selection kept by name), and
//       prints the command for the smaller program.

#include "execution/differential/Differential.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

using namespace travonix::execution::differential;

namespace {

struct Arguments {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    bool range = false;
    std::optional<std::string> level;
    std::optional<std::size_t> selection;
    std::optional<std::string> routine;
    std::size_t selections = 3;
    std::set<std::string> dropped;
    std::optional<std::set<std::string>> names;
    bool minimise = false;
};

std::set<std::string> nameList(const std::string& value) {
    std::set<std::string> names;
    std::stringstream list(value);
    std::string name;
    while (std::getline(list, name, ','))
        if (!name.empty())
            names.insert(name);
    return names;
}

std::string joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

int usage() {
    std::cerr << "usage: travonix-differential --seeds FIRST-LAST [--selections N] [--level L]\n"
                 "       travonix-differential --seed S --level L --selection K [--routine R]\n"
                 "           [--select f1,f2] [--drop r1,r2] [--minimise yes]\n";
    return 2;
}

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments a;
    bool seed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return std::nullopt;
        const std::string value = argv[++i];
        if (option == "--seeds") {
            const std::size_t dash = value.find('-');
            if (dash == std::string::npos)
                return std::nullopt;
            a.first = std::stoull(value.substr(0, dash));
            a.last = std::stoull(value.substr(dash + 1));
            a.range = true;
        } else if (option == "--seed") {
            a.first = a.last = std::stoull(value);
            seed = true;
        } else if (option == "--level") {
            a.level = value;
        } else if (option == "--selection") {
            a.selection = std::stoul(value);
        } else if (option == "--selections") {
            a.selections = std::stoul(value);
        } else if (option == "--routine") {
            a.routine = value;
        } else if (option == "--drop") {
            a.dropped = nameList(value);
        } else if (option == "--select") {
            a.names = nameList(value);
        } else if (option == "--minimise") {
            a.minimise = value == "yes";
        } else {
            return std::nullopt;
        }
    }
    if (a.range == seed)
        return std::nullopt;
    if (seed && (!a.level || !a.selection))
        return std::nullopt;
    return a;
}

CaseOptions caseOptions(const Arguments& a, const std::optional<std::set<std::string>>& names) {
    CaseOptions options;
    options.selections = std::max<std::size_t>(*a.selection, 1);
    options.onlySelection = names ? 1 : *a.selection;
    options.names = names;
    options.onlyRoutine = a.routine;
    return options;
}

int reproduce(const Arguments& a) {
    WorkFolder folder;
    folder.keep();
    const BuiltProgram built = buildProgram(a.first, *a.level, folder.path(), a.dropped);
    std::cout << "C source: " << built.source.string() << '\n';
    CaseOptions options = caseOptions(a, a.names);
    options.trace = &std::cout;
    for (const ConversionCase& c : runCases(built, options)) {
        if (!c.error.empty())
            std::cout << "error: " << c.error << '\n';
        for (const RoutineResult& r : c.routines)
            std::cout << r.routine << ": " << verdictName(r.verdict)
                      << (r.difference.empty() ? "" : ": " + r.difference) << '\n';
    }
    return 0;
}

// The verdict of the routine in the one case the options name, if it ran.
std::optional<Verdict> verdictOf(const BuiltProgram& built, const CaseOptions& options,
                                 std::vector<std::string>* selected = nullptr) {
    for (const ConversionCase& c : runCases(built, options))
        for (const RoutineResult& r : c.routines) {
            if (selected)
                *selected = c.selected;
            return r.verdict;
        }
    return std::nullopt;
}

int minimise(const Arguments& a, const std::string& runner) {
    if (!a.routine) {
        std::cerr << "travonix-differential: --minimise needs --routine\n";
        return 2;
    }
    WorkFolder folder;
    folder.keep();
    std::set<std::string> dropped = a.dropped;
    BuiltProgram built = buildProgram(a.first, *a.level, folder.path(), dropped);
    std::vector<std::string> selected;
    if (verdictOf(built, caseOptions(a, a.names), &selected) != Verdict::Silent) {
        std::cout << *a.routine << " is not silent in that case\n";
        return 1;
    }
    // The selection by name: dropping routines changes the listing the
    // seeded draw runs over.
    std::optional<std::set<std::string>> names = a.names;
    if (!names && *a.selection != 0)
        names = std::set<std::string>(selected.begin(), selected.end());
    const std::vector<std::string> routines = built.program.routines;
    for (auto it = routines.rbegin(); it != routines.rend(); ++it) {
        if (*it == *a.routine || dropped.count(*it))
            continue;
        std::set<std::string> trial = dropped;
        trial.insert(*it);
        try {
            const BuiltProgram smaller = buildProgram(a.first, *a.level, folder.path(), trial);
            if (verdictOf(smaller, caseOptions(a, names)) == Verdict::Silent)
                dropped = trial;
        } catch (const std::exception&) {
            // a program that no longer builds or runs keeps the routine
        }
    }
    built = buildProgram(a.first, *a.level, folder.path(), dropped);
    std::cout << "C source: " << built.source.string() << '\n'
              << "reproduce: " << runner << " --seed " << a.first << " --level " << *a.level
              << " --selection " << (names ? 1 : 0);
    if (names)
        std::cout << " --select " << joined(*names);
    if (!dropped.empty())
        std::cout << " --drop " << joined(dropped);
    std::cout << " --routine " << *a.routine << '\n';
    return 0;
}

int campaign(const Arguments& a, const std::string& runner) {
    // counts[scope][verdict]; scope 0 the whole program, 1 the selections.
    std::array<std::array<std::size_t, kVerdicts>, 2> counts{};
    std::array<std::size_t, 2> conversions{};
    std::size_t errors = 0;
    for (std::uint64_t seed = a.first; seed <= a.last; ++seed) {
        WorkFolder folder;
        for (const char* level : kLevels) {
            if (a.level && *a.level != level)
                continue;
            try {
                const BuiltProgram built = buildProgram(seed, level, folder.path());
                CaseOptions options;
                options.selections = a.selections;
                for (const ConversionCase& c : runCases(built, options)) {
                    const std::size_t scope = c.selection == 0 ? 0 : 1;
                    ++conversions[scope];
                    if (!c.error.empty()) {
                        ++errors;
                        std::cout << "error seed " << seed << " " << level << " selection "
                                  << c.selection << ": " << c.error << '\n';
                    }
                    for (const RoutineResult& r : c.routines) {
                        ++counts[scope][static_cast<std::size_t>(r.verdict)];
                        if (r.verdict == Verdict::Silent)
                            std::cout
                                << "silent "
                                << reproduceCommand(runner, seed, level, c.selection, r.routine)
                                << " # " << r.difference << '\n';
                        else if (r.verdict == Verdict::NamesWhatItUses)
                            std::cout
                                << "uses "
                                << reproduceCommand(runner, seed, level, c.selection, r.routine)
                                << '\n';
                    }
                }
            } catch (const std::exception& e) {
                ++errors;
                std::cout << "error seed " << seed << " " << level << ": " << e.what() << '\n';
            }
        }
        std::cout.flush();
    }
    const char* scopes[] = {"whole", "selections"};
    for (std::size_t scope = 0; scope < 2; ++scope) {
        std::cout << "count " << scopes[scope] << " conversions " << conversions[scope] << '\n';
        for (std::size_t v = 0; v < kVerdicts; ++v)
            std::cout << "count " << scopes[scope] << " " << verdictName(static_cast<Verdict>(v))
                      << " " << counts[scope][v] << '\n';
    }
    std::cout << "count all errors " << errors << '\n';
    return errors == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> arguments = parse(argc, argv);
    if (!arguments)
        return usage();
    if (const std::optional<std::string> missing = missingToolchain()) {
        std::cerr << "travonix-differential: " << *missing << '\n';
        return 2;
    }
    try {
        if (arguments->range)
            return campaign(*arguments, argv[0]);
        return arguments->minimise ? minimise(*arguments, argv[0]) : reproduce(*arguments);
    } catch (const std::exception& e) {
        std::cerr << "travonix-differential: " << e.what() << '\n';
        return 1;
    }
}
