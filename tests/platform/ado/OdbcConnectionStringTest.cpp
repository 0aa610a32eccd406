/*
 * Checks how ADO-style connection strings are translated into ODBC attribute strings, using one
 * table-driven, parameterised test. It also checks the helpers that parse ODBC strings back,
 * replace the login and append a driver family's default options. Each table row pairs an ADO
 * input with the exact ODBC text expected. The later tests pass ODBC strings straight to
 * parseOdbc, withLogin and withDefaultOptions, with driver families looked up by driver name
 * through OdbcDriverFamily::forDriver.
 */
#include "platform/ado/OdbcConnectionString.h"
#include "platform/ado/OdbcDriverFamily.h"

#include <gtest/gtest.h>

namespace {

// One row of the translation table; name becomes the suffix of the generated test, so gtest needs
// it to be unique and made only of letters, digits and underscores.
struct TranslationCase
{
    const char *name;
    const char *ado;
    const char *odbc;
};

// The expected strings fix the rules fromAdo follows: every emitted value is braced with a closing
// brace doubled (a}b gives {a}}b}), quoted values lose their quotes and doubled quote characters
// ("a;b""c" gives a;b"c), empty User ID and Integrated Security leave the login out, a host:port
// Data Source splits into Server and Port with IPv6 brackets removed, SQLite takes it as Database,
// a missing Provider means the DSN form, and a string already in ODBC form comes back unchanged.
const TranslationCase kTranslations[] = {
    {"MsdasqlDsn", "Provider=MSDASQL.1;Data Source=Sales;Persist Security Info=true;User ID=u;Password=p;",
     "DSN={Sales};UID={u};PWD={p};"},
    {"MsdasqlWithoutVersion", "Provider=MSDASQL;Data Source=Sales;", "DSN={Sales};"},
    {"MsdasqlCatalogue",
     "Provider=MSDASQL.1;Data Source=D;Persist Security Info=false; Integrated Security=SSPI;database=C;",
     "DSN={D};DATABASE={C};"},
    {"MsdasqlInitialCatalog", "Provider=MSDASQL.1;Data Source=D;Initial Catalog=C;", "DSN={D};DATABASE={C};"},
    {"EmptyUserAndPasswordLeftOut", "Provider=MSDASQL.1;Data Source=D;Persist Security Info=true;User ID=;",
     "DSN={D};"},
    {"SqliteFile", "Provider=SQLite3;Data Source=/tmp/a b.db;Persist Security Info=true;User ID=;",
     "DRIVER={SQLite3};Database={/tmp/a b.db};"},
    {"OldSqliteDriver", "Provider=SQLite;Data Source=x.db;", "DRIVER={SQLite};Database={x.db};"},
    {"PostgresHostPort", "Provider=PostgreSQL Unicode;Data Source=db.local:5433;User ID=u;Password=p;database=shop;",
     "DRIVER={PostgreSQL Unicode};Server={db.local};Port={5433};Database={shop};UID={u};PWD={p};"},
    {"PostgresHostOnly", "Provider=PostgreSQL ANSI;Data Source=db.local;",
     "DRIVER={PostgreSQL ANSI};Server={db.local};"},
    {"PostgresIpv6", "Provider=PostgreSQL Unicode;Data Source=[::1]:5432;",
     "DRIVER={PostgreSQL Unicode};Server={::1};Port={5432};"},
    {"MariaDb", "Provider=MariaDB Unicode;Data Source=h:3306;Initial Catalog=c;",
     "DRIVER={MariaDB Unicode};Server={h};Port={3306};Database={c};"},
    {"UnknownDriver", "Provider=Acme ODBC;Data Source=h:1;database=d;",
     "DRIVER={Acme ODBC};Server={h};Port={1};Database={d};"},
    {"IntegratedSecurityDropsLogin",
     "Provider=PostgreSQL Unicode;Data Source=h;Integrated Security=SSPI;User ID=u;Password=p;",
     "DRIVER={PostgreSQL Unicode};Server={h};"},
    {"QuotedPasswordWithSemicolon", "Provider=MSDASQL.1;Data Source=D;User ID=u;Password=\"a;b\"\"c\";",
     "DSN={D};UID={u};PWD={a;b\"c};"},
    {"SingleQuotedValue", "Provider=MSDASQL.1;Data Source='x;y''z';", "DSN={x;y'z};"},
    {"BraceInValueDoubled", "Provider=MSDASQL.1;Data Source=D;Password=a}b;", "DSN={D};PWD={a}}b};"},
    {"InjectionStaysInsideValue", "Provider=MSDASQL.1;Data Source=D;Password=\"x;DSN=Other\";",
     "DSN={D};PWD={x;DSN=Other};"},
    {"DriverOptionsPassThrough", "Provider=PostgreSQL Unicode;Data Source=h;SSLmode=require;",
     "DRIVER={PostgreSQL Unicode};Server={h};SSLmode={require};"},
    {"NoProviderMeansMsdasql", "Data Source=Sales;User ID=u;", "DSN={Sales};UID={u};"},
    {"OdbcDriverStringUnchanged", "DRIVER={SQLite3};Database=/tmp/x.db;", "DRIVER={SQLite3};Database=/tmp/x.db;"},
    {"OdbcDsnStringUnchanged", "DSN=Sales;UID=u;PWD={p;q}", "DSN=Sales;UID=u;PWD={p;q}"},
    {"EmptyString", "", ""},
};

// An empty fixture, needed only because INSTANTIATE_TEST_SUITE_P binds the table to a
// TestWithParam class.
class TranslationTest : public testing::TestWithParam<TranslationCase>
{
};

TEST_P(TranslationTest, TranslatesToOdbc)
{
    // Whole strings are compared, so attribute order and the trailing semicolon are part of what
    // is checked.
    EXPECT_EQ(OdbcConnectionString::fromAdo(QString::fromUtf8(GetParam().ado)), QString::fromUtf8(GetParam().odbc));
}

// The lambda names each instance after its row's name field instead of its index.
INSTANTIATE_TEST_SUITE_P(Strings, TranslationTest, testing::ValuesIn(kTranslations),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(OdbcConnectionStringTest, BracedValuesParseBack)
{
    // A doubled closing brace inside braces is a literal brace, and semicolons inside braces do
    // not split; the last pair has neither braces nor a trailing semicolon.
    const auto attributes = OdbcConnectionString::parseOdbc("DRIVER={A}};B};PWD={x;y};Server=h");
    ASSERT_EQ(attributes.size(), 3);
    EXPECT_EQ(attributes[0].value, "A};B");
    EXPECT_EQ(attributes[1].value, "x;y");
    EXPECT_EQ(attributes[2].value, "h");
}

TEST(OdbcConnectionStringTest, LoginReplacesUserAndPassword)
{
    // The old UID and PWD are replaced, not kept, and the whole string is written out in braced
    // form, so DSN=D comes back as DSN={D}.
    EXPECT_EQ(OdbcConnectionString::withLogin("DSN=D;UID=old;PWD=old;", "new", "p;w"), "DSN={D};UID={new};PWD={p;w};");
}

TEST(OdbcConnectionStringTest, DefaultOptionsAddedUnlessSet)
{
    const OdbcDriverFamily &sqlite = OdbcDriverFamily::forDriver("SQLite3");
    // The input has no trailing semicolon; one is added before the appended StepAPI=1, which
    // itself is left unbraced.
    EXPECT_EQ(OdbcConnectionString::withDefaultOptions("DRIVER={SQLite3};Database={x}", sqlite),
              "DRIVER={SQLite3};Database={x};StepAPI=1;");
    // A key the string already sets suppresses its default even when spelled in another case, so
    // stepapi=0 stops StepAPI=1.
    EXPECT_EQ(OdbcConnectionString::withDefaultOptions("DRIVER={SQLite3};stepapi=0;", sqlite),
              "DRIVER={SQLite3};stepapi=0;");
    const OdbcDriverFamily &pg = OdbcDriverFamily::forDriver("PostgreSQL Unicode");
    // Fetch is not one of the PostgreSQL defaults, so both UseDeclareFetch and BoolsAsChar are
    // still appended after it, in that order.
    EXPECT_EQ(OdbcConnectionString::withDefaultOptions("DRIVER={PostgreSQL Unicode};Fetch=100;", pg),
              "DRIVER={PostgreSQL Unicode};Fetch=100;UseDeclareFetch=1;BoolsAsChar=0;");
}

// The multi-statement bit of the MySQL drivers is ORed into the string's own OPTION value.
TEST(OdbcConnectionStringTest, BitOptionsJoinTheStringsOwnBits)
{
    const OdbcDriverFamily &maria = OdbcDriverFamily::forDriver("MariaDB Unicode");
    // Each case gives the input, the string expected after defaults, and whether the input alone
    // already reported multi-result support.
    const struct
    {
        const char *in;
        const char *out;
        bool setBefore;
    } cases[] = {
        {"DRIVER={MariaDB Unicode};Server={h}", "DRIVER={MariaDB Unicode};Server={h};OPTION=67108864;", false},
        {"DRIVER={MariaDB Unicode};option={3};", "DRIVER={MariaDB Unicode};option={67108867};", false},
        {"DRIVER={MariaDB Unicode};OPTION={67108865};", "DRIVER={MariaDB Unicode};OPTION={67108865};", true},
    };
    // With no OPTION, OPTION=67108864 is appended; option={3} keeps its key spelling and braces
    // and becomes 3 OR 67108864 = 67108867; 67108865 already contains 67108864 and is left as is.
    for (const auto &c : cases) {
        const QString full = OdbcConnectionString::withDefaultOptions(c.in, maria);
        EXPECT_EQ(full, c.out) << c.in;
        // After defaults every case must report support, so handlesMoreResults reads the OPTION
        // value from the string given to it.
        EXPECT_TRUE(maria.handlesMoreResults(full)) << c.in;
        // Only the third input had the bit before defaults were added.
        EXPECT_EQ(maria.handlesMoreResults(c.in), c.setBefore) << c.in;
    }
    // The PostgreSQL family reports support with no option in the string at all.
    EXPECT_TRUE(OdbcDriverFamily::forDriver("PostgreSQL Unicode").handlesMoreResults("DRIVER={PostgreSQL Unicode}"));
}

} // namespace
