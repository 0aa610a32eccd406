/*
 * Checks ProcessHelper's captured program runs and its command-line splitting with table-driven
 * gtest suites. Each RunCase passes a command line to RunCaptured with both output lists preloaded
 * with "kept", so a case can tell whether the lists were replaced or left alone. Each SplitCase
 * compares SplitCommandLine's word list with the words a shell would produce without expanding
 * anything. Two plain tests cover the overload that takes a program and an argument list, and
 * CanManageServices with and without a host name.
 */
#include "foundation/system/ProcessHelper.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Only the number of standard error lines and the first of them are compared, so a case with
// hundreds of thousands of error lines stays short to state.
struct RunCase
{
    const char *name;
    QString commandLine;
    bool started;
    QStringList out;
    qsizetype errLines;
    QString firstErr;
};

// gtest uses this overload to print a failing parameter by its case name instead of dumping its
// bytes.
void PrintTo(const RunCase &c, std::ostream *os)
{
    *os << c.name;
}

class RunCaptured : public testing::TestWithParam<RunCase>
{
};

TEST_P(RunCaptured, FillsBothListsWithWhatTheProgramWrote)
{
    const RunCase &c = GetParam();
    // Both lists start with one sentinel entry. Cases where the program never starts expect
    // {"kept"} and one error line "kept", which shows the lists were left untouched rather than
    // cleared.
    QStringList out{"kept"};
    QStringList err{"kept"};
    EXPECT_EQ(ProcessHelper::RunCaptured(c.commandLine, out, err), c.started);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err.size(), c.errLines);
    // value(0) yields a default QString for an empty list, so this matches QString() in the cases
    // with no error output.
    EXPECT_EQ(err.value(0), c.firstErr);
}

// Each instantiation is named from its case name, so names must be unique gtest identifiers. The
// missing and blank command lines expect false with both lists unchanged. The printf case shows
// quotes are removed while $HOME, ; and | arrive literally. The cat case shows the child gets an
// empty standard input and ends. The CRLF case expects the line ends stripped.
INSTANTIATE_TEST_SUITE_P(Cases, RunCaptured,
                         testing::Values(
                             // Megabytes on standard error while standard output stays open must not stall the child.
                             RunCase{"large_error_output",
                                     "sh -c \"yes 'error line' | head -n 400000 >&2; echo done\"",
                                     true,
                                     {"done"},
                                     400000,
                                     "error line"},
                             RunCase{
                                 "non_zero_exit", "sh -c 'echo out; echo err >&2; exit 3'", true, {"out"}, 1, "err"},
                             RunCase{"missing_program", "/nonexistent/program --flag", false, {"kept"}, 1, "kept"},
                             RunCase{"empty_command_line", "  ", false, {"kept"}, 1, "kept"},
                             RunCase{"arguments_reach_the_program_unchanged",
                                     "printf '%s\\n' \"a b\" '$HOME' ';' '|'",
                                     true,
                                     {"a b", "$HOME", ";", "|"},
                                     0,
                                     QString()},
                             RunCase{"standard_input_is_empty", "cat", true, {}, 0, QString()},
                             RunCase{"crlf_line_ends", "printf 'a\\r\\nb\\r\\n'", true, {"a", "b"}, 0, QString()}),
                         [](const auto &info) { return std::string(info.param.name); });

struct SplitCase
{
    const char *name;
    QString commandLine;
    QStringList words;
};

void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.name;
}

class SplitCommandLine : public testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitCommandLine, QuotesAsAShellWouldWithoutExpanding)
{
    EXPECT_EQ(ProcessHelper::SplitCommandLine(GetParam().commandLine), GetParam().words);
}

// Single quotes keep everything literal. Double quotes drop a backslash before " and $ but keep \x
// as two characters. A backslash outside quotes escapes the next character. Adjacent quoted and
// bare pieces join into one word, an empty quote pair still makes an empty word, and shell
// operators are ordinary text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    testing::Values(SplitCase{"blanks", "  ls   -l\t/tmp ", {"ls", "-l", "/tmp"}},
                    SplitCase{"single_quotes", "echo 'a \"b\" $c'", {"echo", "a \"b\" $c"}},
                    SplitCase{"double_quotes", "echo \"a 'b' \\\"c\\\" \\$d \\x\"", {"echo", "a 'b' \"c\" $d \\x"}},
                    SplitCase{"backslash_outside", "echo a\\ b \\'c", {"echo", "a b", "'c"}},
                    SplitCase{"joined_pieces", "x'a b'\"c\"d", {"xa bcd"}},
                    SplitCase{"empty_quoted_word", "echo '' \"\"", {"echo", "", ""}},
                    SplitCase{"operators_stay_words", "a|b ; c > d", {"a|b", ";", "c", ">", "d"}},
                    SplitCase{"nothing", "   ", {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProcessHelperTest, ProgramAndArgumentListNeedNoQuoting)
{
    QStringList out;
    QStringList err;
    // Because program and arguments are passed separately, the second argument reaches printf as
    // one word with blanks and both quote characters, followed by the | from the format.
    ASSERT_TRUE(ProcessHelper::RunCaptured("printf", {"%s|", "a 'b\" c"}, out, err));
    EXPECT_EQ(out, QStringList{"a 'b\" c|"});
}

TEST(ProcessHelperTest, ServicesCanAlwaysBeManaged)
{
    EXPECT_TRUE(ProcessHelper::CanManageServices());
    EXPECT_TRUE(ProcessHelper::CanManageServices("OTHERHOST"));
}

} // namespace
