// The command-line tool as a Makefile uses it: real listings in, exit codes,
// stdout and stderr out.

#include "CliProcess.h"
#include "platform/ProgramSearch.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace travonix::test {
namespace {

namespace fs = std::filesystem;

// Routines the tool reads as code, each printed with a 0 mark, in the order the tests expect them;
// kCallsData follows them in every expected output.
const std::string kCallsFunctions = "0\tcrc_step\n0\tmy_crc32\n0\tclamp_value\n0\tscale_reading\n"
                                    "0\taverage_of\n0\tlimited_average\n";
// Rows marked 1 as data always come last in the expected output, after main when --main adds it.
const std::string kCallsData = "1\tcrc_nibble\n1\tscale_steps\n";

// Each listing is tried with and without objdump's -z output (calls.dis and calls-noz.dis), and
// both must give identical text, so the two forms must not change which names are listed.
TEST(Cli, ListPrintsDataMarkTabAndNameWithAndWithoutDashZ) {
    TempDir work;
    struct Case {
        std::vector<std::string> options;
        std::string listing;
        std::string expected;
    };
    // --main places main between the code rows and the data rows, e.g.
    // "...limited_average\n0\tmain\n1\tcrc_nibble\n...".
    const Case cases[] = {
        {{}, "calls.dis", kCallsFunctions + kCallsData},
        {{}, "calls-noz.dis", kCallsFunctions + kCallsData},
        {{"--main"}, "calls.dis", kCallsFunctions + "0\tmain\n" + kCallsData},
        {{"--main"}, "calls-noz.dis", kCallsFunctions + "0\tmain\n" + kCallsData},
    };
    for (const Case& c : cases) {
        // The options are copied so that --list can go first and the listing path last.
        std::vector<std::string> args = c.options;
        args.insert(args.begin(), "--list");
        args.push_back(fixturePath(c.listing));
        CliResult r = runTravonixCli(args, work.path());
        // Two cases share each listing name, so the trace shows the fixture but not whether --main
        // was given.
        SCOPED_TRACE(c.listing);
        // stderr is streamed after a failed exit-code check so the tool's own message shows in the
        // test log.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.expected);
    }
}

TEST(Cli, AllFuncsListsSystemFunctionsMainAndOtherSections) {
    TempDir work;
    // --all-funcs widens the list: system functions such as _nmi_handler, routines in other
    // sections, and main without --main.
    CliResult r =
        runTravonixCli({"--list", "--all-funcs", fixturePath("sysfunc.dis")}, work.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("0\t_nmi_handler\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0\tled_after_handler\n"), std::string::npos);
    EXPECT_NE(r.out.find("0\tmain\n"), std::string::npos);

    // The same fixture without --all-funcs must not print those names at all: the search has no
    // "0\t" prefix, so any occurrence fails.
    CliResult sections = runTravonixCli({"--list", fixturePath("sysfunc.dis")}, work.path());
    EXPECT_EQ(sections.out.find("_nmi_handler"), std::string::npos) << sections.out;
    EXPECT_EQ(sections.out.find("led_after_handler"), std::string::npos);
}

TEST(Cli, PrintListingShowsRewrittenBranchesWithLfLineEnds) {
    TempDir work;
    // --print-listing writes the rewritten listing to stdout instead of converting it.
    CliResult r = runTravonixCli({"--print-listing", fixturePath("calls.dis")}, work.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // No carriage return may be left anywhere, so every printed line ends with a bare LF.
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    // The call at 9d000054 must appear as a bal to crc_step, and no jal may remain anywhere in the
    // listing; only a 2000-character prefix is shown on failure to keep the log short.
    EXPECT_NE(r.out.find("9d000054:\t0411FFEA\tbal\t9d000000 <crc_step>\n"), std::string::npos)
        << r.out.substr(0, 2000);
    EXPECT_EQ(r.out.find("\tjal\t"), std::string::npos);
}

TEST(Cli, UnreachableCallsAreReportedOnStderrAndTheRunSucceeds) {
    TempDir work;
    // farcall-noz.dis holds calls whose targets are out of reach; the run still exits 0 and only
    // warns on stderr.
    CliResult r = runTravonixCli({"--list", fixturePath("farcall-noz.dis")}, work.path());
    EXPECT_EQ(r.exitCode, 0);
    // The message is matched from its leading space, so whatever precedes it on the line does not
    // matter.
    EXPECT_NE(r.err.find(" unconverted JAL/J instructions in the output, targets are too far away"),
              std::string::npos)
        << r.err;
}

TEST(Cli, MissingInputIsAClearErrorWithExitOne) {
    TempDir work;
    // Both an ELF-style and a listing-style name are tried; each must give exit 1, name the file
    // on stderr and print nothing on stdout.
    for (const char* input : {"no-such.dis", "no-such.elf"}) {
        CliResult r = runTravonixCli({input}, work.path());
        EXPECT_EQ(r.exitCode, 1) << input;
        EXPECT_NE(r.err.find("no-such"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

// Each refusal must come before any file is made: the working folder is the output folder (-o .)
// and must stay empty.
TEST(Cli, RefusalsExitWithAnErrorAndWriteNothing) {
    TempDir work;
    const std::string listing = fixturePath("calls.dis");
    struct Case {
        std::vector<std::string> args;
        std::string message;
        int exitCode;
    };
    // Exit 2 for a merge run without a usable --name, where a name of only spaces counts as none;
    // exit 1 for a -f naming nothing in the listing or naming main without --main. The third case
    // also names crc_step, which exists, so one unknown name stops the whole run.
    const Case cases[] = {
        {{"-m", "merge", "-o", ".", listing}, "merge mode needs --name NAME", 2},
        {{"-m", "merge", "-n", "   ", "-o", ".", listing}, "--name", 2},
        {{"-f", "crc_step", "-f", "nothing_like_it", "-o", ".", listing}, "nothing_like_it", 1},
        {{"-f", "main", "-o", ".", listing}, "'main' is left out unless --main is given", 1},
    };
    for (const Case& c : cases) {
        CliResult r = runTravonixCli(c.args, work.path());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(work.path())) << c.message;
    }
}

// A usage error is exactly two stderr lines: the "travonix-cli: " message and the --help pointer,
// with stdout empty and exit 2.
TEST(Cli, AUsageErrorIsTheMessageAndWhereToReadMoreAsGnuToolsDo) {
    TempDir work;
    // A merge without --name and an unknown option both count as usage errors here, with no -o
    // given.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-m", "merge", fixturePath("calls.dis")},
          std::vector<std::string>{"--frobnicate", fixturePath("calls.dis")}}) {
        const CliResult r = runTravonixCli(args, work.path());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_TRUE(r.err.starts_with("travonix-cli: ")) << r.err;
        EXPECT_TRUE(r.err.ends_with("\nTry 'travonix-cli --help' for more information.\n"))
            << r.err;
        // Counting newlines holds the message itself to one line; a multi-line message would fail.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    }
    EXPECT_TRUE(fs::is_empty(work.path()));
}

TEST(Cli, JalrWithoutYesAbandonsTheRunWithExitThree) {
    TempDir work;
    // jalr.dis contains a JALR: the tool prints the warning and its "Continue ?" prompt, and the
    // run is abandoned with exit 3, with neither the --save-disasm listing nor any block written.
    CliResult r =
        runTravonixCli({"-o", ".", "--save-disasm", fixturePath("jalr.dis")}, work.path());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("Warning : JALR instruction found - have you set '-fPIC -mno-abicalls' in "
                         "gcc options ?\nContinue ?"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::is_empty(work.path()));
    EXPECT_TRUE(r.out.empty());
}

TEST(Cli, SelectedFunctionsOnlyAndTheSizeReport) {
    TempDir work;
    // -f given twice selects two functions; the written paths come out crc_step first, in list
    // order, whatever the command-line order.
    CliResult r = runTravonixCli(
        {"-f", "clamp_value", "-f", "crc_step", "-o", ".", fixturePath("calls.dis")}, work.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // List order, not command-line order; clamp_value has 8 words and crc_step 10.
    EXPECT_EQ(r.out, "./crc_step.bas\n./clamp_value.bas\n.07 KB\n crc_step.bas\n"
                     " clamp_value.bas\n\n file(s) written to disk\n");
    // Only selected functions are written: my_crc32, present in the listing, gets no file.
    EXPECT_TRUE(fs::exists(fs::path(work.path()) / "crc_step.bas"));
    EXPECT_FALSE(fs::exists(fs::path(work.path()) / "my_crc32.bas"));
}

TEST(Cli, DefaultOutputFolderIsTheListingsFolder) {
    TempDir work;
    // The listing is copied in and given by relative name with no -o, so the block files must
    // appear beside it in the working folder.
    fs::copy_file(fixturePath("calls.dis"), fs::path(work.path()) / "calls.dis");
    CliResult r = runTravonixCli({"-m", "single", "calls.dis"}, work.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(fs::path(work.path()) / "crc_step.bas"));
}

TEST(Cli, AFileThatCannotBeWrittenIsReportedWhileTheOthersAreWritten) {
    TempDir work;
    // A folder in the way of one output file makes exactly that write fail.
    fs::create_directory(fs::path(work.path()) / "my_crc32.bas");
    // Exit 1 reports the failed write, yet crc_step and the data row scale_steps are still
    // written; stdout lists only files actually written, so the failed path must be absent.
    CliResult r = runTravonixCli({"-o", ".", fixturePath("calls.dis")}, work.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("my_crc32.bas"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(fs::path(work.path()) / "crc_step.bas"));
    EXPECT_TRUE(fs::exists(fs::path(work.path()) / "scale_steps.bas"));
    EXPECT_EQ(r.out.find("./my_crc32.bas\n"), std::string::npos);
}

} // namespace
} // namespace travonix::test

namespace travonix::test {
namespace {

namespace fs = std::filesystem;

// A folder holding a "pic32-objdump" that runs the real cross objdump, or
// fails, put first on PATH: the tool's default command finds it without ".exe".
std::map<std::string, std::string> pathWithObjdump(const TempDir& dir, const std::string& body) {
    const fs::path bin = fs::path(dir.path()) / "bin";
    fs::create_directory(bin);
    {
        // The body follows a /bin/sh line; the stream is scoped so the file is closed before its
        // permissions change and before the tool can run it.
        std::ofstream script(bin / "pic32-objdump");
        script << "#!/bin/sh\n" << body << "\n";
    }
    // perm_options::add grants the owner execute rights on top of the bits already set.
    fs::permissions(bin / "pic32-objdump", fs::perms::owner_all, fs::perm_options::add);
    const char* path = std::getenv("PATH");
    // Only PATH is returned, for runTravonixCli's environment; if PATH is unset, /usr/bin:/bin is
    // appended instead so the shell and the real objdump can still be found.
    return {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}};
}

TEST(CliElf, DisassemblesThroughObjdumpThenConverts) {
    TempDir work;
    // exec hands every argument on to the real cross objdump, so the tool's default command runs
    // it.
    auto env = pathWithObjdump(work, "exec mipsel-linux-gnu-objdump \"$@\"");
    fs::copy_file(examplePath("demo.elf"), fs::path(work.path()) / "demo.elf");
    CliResult r =
        runTravonixCli({"-m", "merge", "-n", "Demo", "--main", "demo.elf"}, work.path(), env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // stdout must begin with "./Demo.bas\n", the 11 characters compared.
    EXPECT_EQ(r.out.substr(0, 11), "./Demo.bas\n") << r.out;
    // The listing lands beside the ELF file and holds objdump's -z output.
    const std::string listing = readWholeFile((fs::path(work.path()) / "demo.dis").string());
    EXPECT_NE(listing.find("Disassembly of section .text:"), std::string::npos);
    // The block is the same as the one converted from the committed listing.
    const std::string block = readWholeFile((fs::path(work.path()) / "Demo.bas").string());
    const std::string golden =
        readWholeFile(std::string(TRAVONIX_CLI_GOLDEN_DIR) + "/demo-merge/Demo.bas");
    // Both blocks are compared from their first "CFunction" on, so whatever precedes it may
    // differ.
    EXPECT_EQ(block.substr(block.find("CFunction")), golden.substr(golden.find("CFunction")));
}

// A run, large or small, is one process: the tool is started once (under
// strace, which follows every process it starts, only one exec is the
// tool's), and the tool and the disassembler it starts both have the
// environment the user gave, a GLIBC_TUNABLES of the user's own included.
TEST(CliElf, ARunIsOneProcessAndTheDisassemblerGetsTheUsersEnvironment) {
    // The test fails, rather than being skipped, when strace is not on PATH.
    const std::optional<std::string> strace = findProgramOnPath("strace");
    ASSERT_TRUE(strace) << "the tests need strace";
    struct Case {
        const char* what;
        bool large;
        std::map<std::string, std::string> environment;
        std::string bothSee; // the line of GLIBC_TUNABLES, or none
    };
    const std::string users = "glibc.malloc.perturb=0";
    // The large cases grow demo.elf by 16 MiB (16 << 20 bytes); in the first two neither the tool
    // nor the script may see a GLIBC_TUNABLES or any TRAVONIX variable, in the third both must see
    // the user's line unchanged.
    const Case cases[] = {
        {"large", true, {}, ""},
        {"small", false, {}, ""},
        {"large, the user's own GLIBC_TUNABLES",
         true,
         {{"GLIBC_TUNABLES", users}},
         "GLIBC_TUNABLES=" + users},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir work;
        // The disassembler's parent is the tool: /proc shows the environment
        // it was started with.
        auto env = pathWithObjdump(
            work, "env | grep -e GLIBC_TUNABLES -e TRAVONIX >\"$0.own\"\n"
                  "tr '\\0' '\\n' </proc/$PPID/environ | grep -e GLIBC_TUNABLES -e TRAVONIX "
                  ">\"$0.tool\"\n"
                  "exec mipsel-linux-gnu-objdump \"$@\"");
        // insert keeps entries already present, so PATH from pathWithObjdump stays as built.
        env.insert(c.environment.begin(), c.environment.end());
        // LeakSanitizer cannot look at a process that strace follows: in a
        // sanitizer build it would end the run at exit.
        env["ASAN_OPTIONS"] = "detect_leaks=0";
        const fs::path elf = fs::path(work.path()) / "demo.elf";
        fs::copy_file(examplePath("demo.elf"), elf);
        if (c.large) // objdump reads an ELF file by its headers' offsets, not to its end
            fs::resize_file(elf, fs::file_size(elf) + (std::uintmax_t{16} << 20));
        const std::string trace = work.file("execs.txt");
        CliResult r = runTravonixCli({"-m", "merge", "-n", "Demo", "demo.elf"}, work.path(), env,
                                     {*strace, "-f", "-qq", "-e", "trace=execve", "-o", trace});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Each line begins with the process id; the first exec is the tool's.
        // A program that starts itself again execs once more under its id.
        const std::vector<std::string> execs = linesOf(readWholeFile(trace));
        ASSERT_FALSE(execs.empty());
        EXPECT_NE(execs.front().find("execve(\"" TRAVONIX_CLI_PATH "\""), std::string::npos)
            << execs.front();
        // The id is kept with its trailing space, so "1234 " matches lines of process 1234 but not
        // of 12345.
        const std::string tool = execs.front().substr(0, execs.front().find(' ') + 1);
        // Exactly one execve under the tool's id: a tool that executed itself again would log a
        // second.
        EXPECT_EQ(std::count_if(execs.begin(), execs.end(),
                                [&](const std::string& line) {
                                    return line.starts_with(tool) &&
                                           line.find("execve(") != std::string::npos;
                                }),
                  1)
            << readWholeFile(trace);
        const std::string script = (fs::path(work.path()) / "bin" / "pic32-objdump").string();
        const std::vector<std::string> expected =
            c.bothSee.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.bothSee};
        // Both files must hold the same lines: none, or the one
        // GLIBC_TUNABLES=glibc.malloc.perturb=0 line.
        EXPECT_EQ(linesOf(readWholeFile(script + ".tool")), expected);
        EXPECT_EQ(linesOf(readWholeFile(script + ".own")), expected);
    }
}

// Without --objdump and without the default pic32-objdump.exe on the search
// path, the first of the known disassemblers found is run with the default's
// options, and stderr says which one.
TEST(CliElf, FindsADisassemblerWhenTheDefaultIsNotOnTheSearchPath) {
    // The real cross objdump is what every installed script runs in the end.
    const std::optional<std::string> objdump = findProgramOnPath("mipsel-linux-gnu-objdump");
    ASSERT_TRUE(objdump) << "the tests need binutils-mipsel-linux-gnu";
    struct Case {
        std::vector<std::string> installed;
        std::string ran;
        bool chosen; // false: the default command found it
    };
    // Each script logs its arguments to NAME.args and then runs the real objdump. xc32-objdump
    // wins over both linux objdumps though installed last; pic32-objdump or pic32-objdump.exe
    // counts as the default and runs without a notice.
    const Case cases[] = {
        {{"mipsel-linux-gnu-objdump"}, "mipsel-linux-gnu-objdump", true},
        {{"mips-linux-gnu-objdump"}, "mips-linux-gnu-objdump", true},
        {{"mips-linux-gnu-objdump", "mipsel-linux-gnu-objdump", "xc32-objdump"},
         "xc32-objdump",
         true},
        // The default pic32-objdump.exe is found without its ".exe".
        {{"mipsel-linux-gnu-objdump", "pic32-objdump"}, "pic32-objdump", false},
        {{"mipsel-linux-gnu-objdump", "pic32-objdump.exe"}, "pic32-objdump.exe", false},
    };
    for (const Case& c : cases) {
        // The last installed name differs in every case, so it identifies the case.
        SCOPED_TRACE(c.installed.back());
        TempDir work;
        const fs::path bin = fs::path(work.path()) / "bin";
        fs::create_directory(bin);
        for (const std::string& name : c.installed) {
            std::ofstream(bin / name)
                << "#!/bin/sh\necho \"$@\" >\"$0.args\"\nexec " << *objdump << " \"$@\"\n";
            fs::permissions(bin / name, fs::perms::owner_all, fs::perm_options::add);
        }
        fs::copy_file(examplePath("demo.elf"), fs::path(work.path()) / "demo.elf");
        const CliResult r =
            runTravonixCli({"--list", "demo.elf"}, work.path(), {{"PATH", bin.string()}});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out,
                  "0\tint_sqrt\n0\tvector_length\n0\tcrc8_buffer\n1\tcrc8_nibble\n1\tmessage.0\n");
        // Whichever program runs gets the default's options: "-D -z demo.elf".
        EXPECT_EQ(readWholeFile((bin / (c.ran + ".args")).string()), "-D -z demo.elf\n");
        // A chosen program is announced on stderr in exactly one line; when the default is found,
        // stderr stays empty.
        if (c.chosen)
            EXPECT_EQ(r.err, "travonix-cli: pic32-objdump.exe is not on the search path; using " +
                                 c.ran + " -D -z\n");
        else
            EXPECT_EQ(r.err, "");
    }
}

TEST(CliElf, WithoutAnyDisassemblerTheMessageNamesThemAndTheOption) {
    TempDir work;
    const fs::path bin = fs::path(work.path()) / "bin";
    fs::create_directory(bin);
    fs::copy_file(examplePath("demo.elf"), fs::path(work.path()) / "demo.elf");
    // An empty bin folder as the whole PATH leaves no disassembler to find.
    const CliResult r = runTravonixCli({"demo.elf"}, work.path(), {{"PATH", bin.string()}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    // The message must name the default, every other known program in that order, and the
    // --objdump option.
    for (const char* part : {"pic32-objdump.exe",
                             "xc32-objdump, pic32-objdump, "
                             "mipsel-linux-gnu-objdump nor "
                             "mips-linux-gnu-objdump",
                             "--objdump"})
        EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.err;
    EXPECT_FALSE(fs::exists(fs::path(work.path()) / "demo.dis"));
    EXPECT_FALSE(fs::exists(fs::path(work.path()) / "int_sqrt.bas"));
}

TEST(CliElf, ObjdumpOptionAndDisPathAreUsed) {
    TempDir work;
    fs::create_directory(fs::path(work.path()) / "listings");
    // --objdump takes the command and its options as one argument; --dis sets the listing path
    // relative to the working folder. Without -z the list still equals the default run's.
    CliResult r = runTravonixCli({"--list", "--objdump", "mipsel-linux-gnu-objdump -D", "--dis",
                                  "listings/x.dis", examplePath("demo.elf")},
                                 work.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "0\tint_sqrt\n0\tvector_length\n0\tcrc8_buffer\n1\tcrc8_nibble\n1\tmessage.0\n");
    EXPECT_TRUE(fs::exists(fs::path(work.path()) / "listings" / "x.dis"));
}

TEST(CliElf, AFailedDisassemblyIsReportedWithExitOne) {
    TempDir work;
    auto env =
        pathWithObjdump(work, "echo 'objdump: demo.elf: file format not recognized' >&2; exit 1");
    fs::copy_file(examplePath("demo.elf"), fs::path(work.path()) / "demo.elf");
    CliResult r = runTravonixCli({"demo.elf"}, work.path(), env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("exit code 1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("file format not recognized"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(fs::path(work.path()) / "int_sqrt.bas"));
}

TEST(CliElf, AnElfFileIsKnownByItsFirstBytesWhateverItsName) {
    TempDir work;
    // Neither name ends in .elf; both give prog.dis, so it is removed after each pass to show the
    // second pass wrote its own.
    for (const char* name : {"prog", "prog.out"}) {
        SCOPED_TRACE(name);
        fs::copy_file(examplePath("demo.elf"), fs::path(work.path()) / name);
        CliResult r = runTravonixCli({"--list", "--objdump", "mipsel-linux-gnu-objdump -D", name},
                                     work.path());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out,
                  "0\tint_sqrt\n0\tvector_length\n0\tcrc8_buffer\n1\tcrc8_nibble\n1\tmessage.0\n");
        // The listing is named as for FILE.elf: the name up to its extension, ".dis".
        EXPECT_TRUE(fs::exists(fs::path(work.path()) / "prog.dis"));
        fs::remove(fs::path(work.path()) / "prog.dis");
    }
}

// A file named .elf that is not one is still given to the disassembler, which
// says what is wrong with it.
TEST(CliElf, AFileNamedElfThatIsNoneIsReportedByTheDisassembler) {
    TempDir work;
    // A listing renamed to .elf is handed to the disassembler as it stands.
    fs::copy_file(examplePath("demo.dis"), fs::path(work.path()) / "listing.elf");
    CliResult r =
        runTravonixCli({"--objdump", "mipsel-linux-gnu-objdump -D", "listing.elf"}, work.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("file format not recognized"), std::string::npos) << r.err;
    // No listing.dis is saved once the disassembly fails.
    EXPECT_FALSE(fs::exists(fs::path(work.path()) / "listing.dis"));
}

TEST(CliElf, AListingNamedLikeTheElfFileIsRefused) {
    TempDir work;
    fs::copy_file(examplePath("demo.elf"), fs::path(work.path()) / "demo.elf");
    const std::string before = readWholeFile((fs::path(work.path()) / "demo.elf").string());
    CliResult r = runTravonixCli(
        {"--dis", "demo.elf", "--objdump", "mipsel-linux-gnu-objdump -D", "demo.elf"}, work.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("demo.elf"), std::string::npos) << r.err;
    EXPECT_EQ(readWholeFile((fs::path(work.path()) / "demo.elf").string()), before);
}

} // namespace
} // namespace travonix::test
