/*
 * Checks version comparison and the executable's version strings with table-driven and plain
 * GoogleTest cases. Each NewerCase row holds two version texts and the expected answer. The
 * parameterized test passes each row to VersionHelper::IsNewerVersion, and the instantiation names
 * each generated test after the row's name. A separate test checks the executable's full and short
 * versions against the build's version macro.
 */
#include "foundation/system/VersionHelper.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// One comparison row; newer is the expected result of IsNewerVersion(current, other), so true
// means other is newer than current.
struct NewerCase
{
    const char *name;
    QString current;
    QString other;
    bool newer;
};

// Found by GoogleTest through argument lookup, so a failing row prints as its name instead of a
// byte dump of the struct.
void PrintTo(const NewerCase &c, std::ostream *os)
{
    *os << c.name;
}

class IsNewerVersion : public testing::TestWithParam<NewerCase>
{
};

TEST_P(IsNewerVersion, ComparesPartByPart)
{
    EXPECT_EQ(VersionHelper::IsNewerVersion(GetParam().current, GetParam().other), GetParam().newer);
}

INSTANTIATE_TEST_SUITE_P(Cases, IsNewerVersion,
                         testing::Values(NewerCase{"last_part_higher", "1.2.3.4", "1.2.3.5", true},
                                         NewerCase{"last_part_lower", "1.2.3.5", "1.2.3.4", false},
                                         NewerCase{"numbers_not_text", "1.10.0.0", "1.9.0.0", false},
                                         NewerCase{"two_digit_part_newer", "1.9.0.0", "1.10.0.0", true},
                                         NewerCase{"equal_texts", "1.2.3.4", "1.2.3.4", false},
                                         NewerCase{"empty_current", "", "1.2.3.4", false},
                                         NewerCase{"empty_other", "1.2.3.4", "", false},
                                         NewerCase{"blank_other", "1.2.3.4", " \r\n", false},
                                         NewerCase{"missing_parts_count_zero", "1.2.9.9", "1.3", true},
                                         NewerCase{"shorter_equal_version", "1.2", "1.2.0.0", false},
                                         NewerCase{"trailing_line_break", "1.2.3.4", "1.2.3.5\r\n", true},
                                         NewerCase{"surrounding_blanks", " 1.2.3.4 ", "\t1.2.3.4\n", false},
                                         NewerCase{"first_part_decides", "2.0.0.0", "1.99.99.99", false},
                                         NewerCase{"non_numeric_part_is_zero", "1.2.0.0", "1.2.beta.1", true},
                                         NewerCase{"beyond_sixteen_bits", "1.65535.0.0", "1.70000.0.0", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(VersionHelperTest, VersionComesFromTheBuild)
{
    // The full version must have exactly four parts and begin with the macro's parts, up to four;
    // with a macro of "2.5" it must start "2.5.", and the short version must be "2.5".
    const QStringList project = QString(TEVRANDI_VERSION).split('.');
    const QStringList full = VersionHelper::GetExeFullVersion().split('.');
    ASSERT_EQ(full.size(), 4);
    EXPECT_EQ(full.mid(0, project.size()), project.mid(0, 4));
    EXPECT_EQ(VersionHelper::GetExeVersion(), full[0] + '.' + full[1]);
}

} // namespace
