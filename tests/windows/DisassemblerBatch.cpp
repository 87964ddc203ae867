/*
 * Turns the shell lines that the window's tests give as a disassembler into a cmd.exe batch
 * script. batchForShellLines cuts the text into lines and "; "-separated parts, and batchLine
 * rewrites each part by the first of five regular expressions that matches it whole.
 */
#include "windows/DisassemblerBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

namespace travonix::test {

namespace {

// A path as cmd.exe's commands take it: backslashes, in double quotes.
std::string quotedWindowsPath(std::string path) {
    // Only the separators change; the path goes into the quotes as it stands.
    std::replace(path.begin(), path.end(), '/', '\\');
    return '"' + path + '"';
}

std::string batchLine(const std::string& line, const std::string& standInPath) {
    // The patterns are static, so each is compiled once and reused by every later call.
    static const std::regex cat(R"(cat '([^']*)')");
    static const std::regex append(R"(echo (\S+) >> '([^']*)')");
    static const std::regex toError(R"(echo '([^']*)' >&2)");
    static const std::regex sleep(R"(sleep (\d+))");
    static const std::regex exitWith(R"(exit (\d+))");
    std::smatch m;
    if (std::regex_match(line, m, cat))
        return "type " + quotedWindowsPath(m[1]);
    if (std::regex_match(line, m, append))
        return "echo " + m[1].str() + ">>" + quotedWindowsPath(m[2]);
    if (std::regex_match(line, m, toError))
        return "echo " + m[1].str() + " 1>&2";
    if (std::regex_match(line, m, sleep))
        return quotedWindowsPath(standInPath) + " --sleep " + m[1].str() + "000";
    if (std::regex_match(line, m, exitWith))
        return "exit /b " + m[1].str();
    // ADD_FAILURE marks the test failed but lets it go on, and the line becomes a "rem" remark so
    // the script stays whole.
    ADD_FAILURE() << "no batch form for the shell line: " << line;
    return "rem " + line;
}

} // namespace

std::string batchForShellLines(const std::string& shellLines, const std::string& standInPath) {
    // "@echo off" keeps cmd from copying each command into the output the tests read, and every
    // line ends in CRLF.
    std::string batch = "@echo off\r\n";
    std::istringstream in(shellLines);
    for (std::string line; std::getline(in, line);) {
        std::size_t start = 0;
        // A trailing "; " leaves start equal to the size, so one empty part is read and skipped.
        // "cat 'a'; exit 1" gives the parts "cat 'a'" and "exit 1".
        while (start <= line.size()) {
            const std::size_t end = line.find("; ", start);
            const std::string part =
                line.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // Blank lines and "; ; " give empty parts, and those write nothing.
            if (!part.empty())
                batch += batchLine(part, standInPath) + "\r\n";
            if (end == std::string::npos)
                break;
            start = end + 2;
        }
    }
    return batch;
}

} // namespace travonix::test
