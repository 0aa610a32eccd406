/*
 * Tests SqlIdentifier::quote, which splits a name at dots that lie outside quotes and quotes each
 * part only when it needs it, and quotePart, which handles one raw part. A part is quoted for a
 * blank, a leading digit, a reserved word, a non-ASCII letter, an inner quote, or letters that the
 * given case folding would change; parts already quoted are kept as they are.
 */
#include "platform/ado/SqlIdentifier.h"

#include <gtest/gtest.h>

namespace {

struct QuoteCase
{
    const char *name;
    const char *input;
    SqlIdentifier::Folding folding;
    const char *quoted;
};

using F = SqlIdentifier::Folding;

// Examples: "Orders" is quoted under Lower folding but left alone under None, and s."x.y" keeps
// x.y as one part because that dot lies inside quotes.
const QuoteCase kCases[] = {
    {"PlainName", "orders", F::Lower, "orders"},
    {"OwnerAndName", "public.orders", F::Lower, "public.orders"},
    {"BlankInName", "order items", F::None, "\"order items\""},
    {"OwnerQuotedSeparately", "my schema.items", F::None, "\"my schema\".items"},
    {"UpperCaseOnLowerFoldingServer", "Orders", F::Lower, "\"Orders\""},
    {"UpperCaseOnCaseKeepingServer", "Orders", F::None, "Orders"},
    {"LowerCaseOnUpperFoldingServer", "orders", F::Upper, "\"orders\""},
    {"ReservedWord", "order", F::None, "\"order\""},
    {"LeadingDigit", "1st", F::None, "\"1st\""},
    {"AlreadyQuotedKept", "\"Odd.Name\"", F::None, "\"Odd.Name\""},
    {"QuotedOwnerPlainName", "\"My Owner\".t", F::None, "\"My Owner\".t"},
    {"QuoteInsideBareName", "dq\"inside", F::None, "\"dq\"\"inside\""},
    {"QuoteInsideBareNameWithOwner", "main.dq\"inside", F::None, "main.\"dq\"\"inside\""},
    {"DoubledQuoteInsideQuotedName", "\"a\"\"b\"", F::None, "\"a\"\"b\""},
    {"DotInsideQuotedName", "s.\"x.y\"", F::None, "s.\"x.y\""},
    {"QuoteBeforeDotInBareName", "a\"b.c", F::None, "\"a\"\"b\".c"},
    {"NonAsciiName", "Größe", F::None, "\"Größe\""},
};

class SqlIdentifierTest : public testing::TestWithParam<QuoteCase>
{
};

TEST_P(SqlIdentifierTest, QuotesPartsThatNeedIt)
{
    EXPECT_EQ(SqlIdentifier::quote(GetParam().input, "\"", GetParam().folding), QString::fromUtf8(GetParam().quoted));
}

INSTANTIATE_TEST_SUITE_P(Names, SqlIdentifierTest, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SqlIdentifierQuoteTest, RawPartHasInnerQuotesDoubled)
{
    // quotePart treats its input as raw, so an inner quote is doubled rather than read as the
    // start of a quoted part.
    EXPECT_EQ(SqlIdentifier::quotePart("a\"b", "\"", F::None), "\"a\"\"b\"");
    EXPECT_EQ(SqlIdentifier::quotePart("plain", "\"", F::None), "plain");
}

TEST(SqlIdentifierQuoteTest, DriverWithoutQuoteLeavesName)
{
    // With a blank as the quote string, the name comes back unchanged even though it contains a
    // blank.
    EXPECT_EQ(SqlIdentifier::quote("order items", " ", F::None), "order items");
}

} // namespace
