/*
 * Checks the string helpers around connections. FormatConnectionString builds the ADO-style string
 * from login, data source, provider id, Wa value and catalogue. ExtractProviderId takes the id
 * from a provider description, ProviderImageIndex picks a tree image, and ConnectionName decides
 * which names can serve as keys. Table cases pin exact outputs. One test parses the built string
 * back with OdbcConnectionString::parseAdo, to show quoting keeps each value whole and adds no
 * attribute.
 */
#include "connections/ConnectionStrings.h"
#include "connections/ConnectionName.h"
#include "platform/ado/OdbcConnectionString.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase
{
    const char *name;
    const char *user;
    const char *password;
    const char *db;
    const char *provider;
    int wa;
    const char *catalogue;
    const char *expected;
};

// From the expected strings: Wa 0 writes Persist Security Info=true and User ID, plus Password
// only when it is non-empty. 1 writes Integrated Security=SSPI, and 2 and 7 write no login. A
// non-empty catalogue appends database=. A value holding ; a quote, an apostrophe, an edge blank
// or a leading brace is wrapped in double quotes, with inner quotes doubled: it"s becomes "it""s".
const FormatCase formatCases[] = {
    {"LoginNoPassword", "U", "", "D", "P", 0, "", "Provider=P;Data Source=D;Persist Security Info=true;User ID=U;"},
    {"LoginWithPassword", "U", "secret", "D", "P", 0, "",
     "Provider=P;Data Source=D;Persist Security Info=true;User ID=U;Password=secret;"},
    {"LoginEmptyUser", "", "", "D", "P", 0, "", "Provider=P;Data Source=D;Persist Security Info=true;User ID=;"},
    {"LoginWithCatalogue", "U", "pw", "localhost:5432", "PostgreSQL Unicode", 0, "sales",
     "Provider=PostgreSQL Unicode;Data Source=localhost:5432;Persist Security Info=true;User ID=U;Password=pw;"
     "database=sales;"},
    {"SystemAuthentication", "U", "pw", "D", "P", 1, "",
     "Provider=P;Data Source=D;Persist Security Info=false; Integrated Security=SSPI;"},
    {"SystemAuthenticationWithCatalogue", "U", "", "D", "P", 1, "C",
     "Provider=P;Data Source=D;Persist Security Info=false; Integrated Security=SSPI;database=C;"},
    {"NoAuthentication", "U", "pw", "D", "P", 2, "", "Provider=P;Data Source=D;Persist Security Info=false;"},
    {"NoAuthenticationWithCatalogue", "U", "pw", "D", "P", 2, "C",
     "Provider=P;Data Source=D;Persist Security Info=false;database=C;"},
    {"OtherModeAddsNoLogin", "U", "pw", "D", "P", 7, "", "Provider=P;Data Source=D;Persist Security Info=false;"},
    {"OdbcDataSource", "", "", "Sales DSN", "MSDASQL.1", 2, "",
     "Provider=MSDASQL.1;Data Source=Sales DSN;Persist Security Info=false;"},
    {"PasswordWithSemicolonQuoted", "U", "a;Password=x", "D", "P", 0, "",
     "Provider=P;Data Source=D;Persist Security Info=true;User ID=U;Password=\"a;Password=x\";"},
    {"PasswordWithQuoteQuoted", "U", "it\"s", "D", "P", 0, "",
     "Provider=P;Data Source=D;Persist Security Info=true;User ID=U;Password=\"it\"\"s\";"},
    {"PasswordWithApostropheQuoted", "U", "it's", "D", "P", 0, "",
     "Provider=P;Data Source=D;Persist Security Info=true;User ID=U;Password=\"it's\";"},
    {"PasswordWithBlanksQuoted", "U", " pw ", "D", "P", 0, "",
     "Provider=P;Data Source=D;Persist Security Info=true;User ID=U;Password=\" pw \";"},
    {"PasswordStartingWithBraceQuoted", "U", "{pw}", "D", "P", 0, "",
     "Provider=P;Data Source=D;Persist Security Info=true;User ID=U;Password=\"{pw}\";"},
    {"FileWithSemicolonQuoted", "", "", "/tmp/a;b.db", "SQLite3", 2, "",
     "Provider=SQLite3;Data Source=\"/tmp/a;b.db\";Persist Security Info=false;"},
};

class FormatConnectionStringTest : public testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatConnectionStringTest, BuildsTheAdoString)
{
    const FormatCase &c = GetParam();
    // The provider argument is already the bare id; the description form is handled by
    // ExtractProviderId.
    EXPECT_EQ(FormatConnectionString(c.user, c.password, c.db, c.provider, c.wa, c.catalogue), QString(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatConnectionStringTest, testing::ValuesIn(formatCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Whatever a field holds, the data layer reads back exactly that field and no extra attribute.
TEST(FormatConnectionString, QuotedValuesParseBackUnchanged)
{
    // Values built to break a naive parser: separators, both quote kinds, edge blanks, braces, an
    // equals sign and a fake extra attribute.
    const QString values[] = {"plain", "a;b", "\"", "''", "x\"y'z", " lead", "trail ", "{braced}", "a=b", "p;wd=\";x"};
    for (const QString &value : values) {
        const QString s = FormatConnectionString("user", value, "D", "P", 0, "cat");
        const auto attributes = OdbcConnectionString::parseAdo(s);
        // With Wa 0, a password and a catalogue, the string has six attributes: Provider, Data
        // Source, Persist Security Info, User ID, Password, database. So index 4 is the password
        // and 5 the catalogue.
        ASSERT_EQ(attributes.size(), 6) << s.toStdString();
        EXPECT_EQ(attributes[4].key, "Password");
        EXPECT_EQ(attributes[4].value, value) << s.toStdString();
        EXPECT_EQ(attributes[5].value, "cat");
    }
}

struct ProviderCase
{
    const char *text;
    const char *expected;
};

// The id is the text of the last closed group. A trailing unclosed group is passed over, so
// "Closed (a) open (b" gives "a". Text without any parenthesis is the id itself, but "Broken
// (SQLite3" has none closed and gives empty, as does an empty group.
const ProviderCase providerCases[] = {
    {"MSDASQL.1", "MSDASQL.1"},
    {"Microsoft OLE DB Provider for ODBC Drivers (MSDASQL.1)", "MSDASQL.1"},
    {"SQLite3 ODBC Driver (SQLite3)", "SQLite3"},
    {"PostgreSQL ODBC driver (Unicode version) (PostgreSQL Unicode)", "PostgreSQL Unicode"},
    {"Broken (SQLite3", ""},
    {"Closed (a) open (b", "a"},
    {"", ""},
    {"()", ""},
};

TEST(ExtractProviderId, TakesTheLastClosedGroup)
{
    for (const ProviderCase &c : providerCases)
        EXPECT_EQ(ExtractProviderId(c.text), QString(c.expected)) << c.text;
}

// A custom flag of "1" wins over the provider. Otherwise the upper-cased provider text picks the
// image, and empty or unlisted text gives Database. An empty flag counts as not custom.
TEST(ProviderImageIndex, ChoosesByCustomFlagThenProviderText)
{
    EXPECT_EQ(ProviderImageIndex("ORACLE PROVIDER FOR OLE DB (ORAOLEDB.ORACLE)", "1"), ProviderImage::Custom);
    EXPECT_EQ(ProviderImageIndex("ORACLE PROVIDER FOR OLE DB (ORAOLEDB.ORACLE)", "0"), ProviderImage::Oracle);
    EXPECT_EQ(ProviderImageIndex("SQL SERVER NATIVE CLIENT (SQLNCLI11)", ""), ProviderImage::SqlServer);
    EXPECT_EQ(ProviderImageIndex("SQLITE3 ODBC DRIVER (SQLITE3)", "0"), ProviderImage::Database);
    EXPECT_EQ(ProviderImageIndex("", ""), ProviderImage::Database);
}

struct NameCase
{
    const char *name;
    QString text;
    bool valid;
};

// Rejected: empty, slash and backslash, "." and "..", leading or trailing whitespace, and control
// characters including NUL. "..." and brackets are accepted.
const NameCase nameCases[] = {
    {"Plain", "Production", true},
    {"InnerBlanks", "My local db", true},
    {"Unicode", QString::fromUtf8("Базa ☃"), true},
    {"Brackets", "[test]", true},
    {"Empty", "", false},
    {"Backslash", "a\\b", false},
    {"Slash", "a/b", false},
    {"Dot", ".", false},
    {"DotDot", "..", false},
    {"ThreeDots", "...", true},
    {"LeadingBlank", " a", false},
    {"TrailingBlank", "a ", false},
    {"TrailingTab", "a\t", false},
    {"LineBreak", "a\nb", false},
    {"NulCharacter", QString("a") + QChar(0) + "b", false},
    {"Escape", "a\x1b", false},
};

TEST(ConnectionName, AcceptsOnlyNamesFitForKeysAndFiles)
{
    for (const NameCase &c : nameCases) {
        EXPECT_EQ(ConnectionName::isValid(c.text), c.valid) << c.name;
        // problem() returns an empty message exactly when isValid accepts the name.
        EXPECT_EQ(ConnectionName::problem(c.text).isEmpty(), c.valid) << c.name;
    }
}

TEST(ConnectionName, IgnoresLetterCase)
{
    EXPECT_TRUE(ConnectionName::same("Prod", "PROD"));
    // Non-ASCII names fold without case as well.
    EXPECT_TRUE(ConnectionName::same(QString::fromUtf8("Straße"), QString::fromUtf8("STRAßE")));
    EXPECT_FALSE(ConnectionName::same("Prod", "Prod2"));
}

} // namespace
