/*
 * Checks that ScriptMail::mailtoUrl builds a mailto link with no recipient, a fixed Subject, and
 * the script lines joined by CR LF as the Body. Every character that could end the item or start
 * another one is percent-encoded. Exactly one & and one ? in the encoded link show that text such
 * as &cc= or ?b stays inside Body.
 */
#include "workbench/files/ScriptMail.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

TEST(ScriptMail, SubjectAndBodyAreEncodedWhole)
{
    struct Case
    {
        const char *name;
        QStringList lines;
        // Part of the encoded link.
        QByteArray encodedBody;
    };
    const Case cases[] = {
        {"double quotes", {"say \"hi\""}, "Body=say%20%22hi%22"},
        {"lines joined with CR LF", {"select 1", "from t"}, "Body=select%201%0D%0Afrom%20t"},
        {"no added recipient", {"x&cc=evil@example.com"}, "Body=x%26cc%3Devil%40example.com"},
        {"no attachment", {"x&attach=/etc/passwd"}, "Body=x%26attach%3D%2Fetc%2Fpasswd"},
        {"percent and plus stay text", {"100% +%41"}, "Body=100%25%20%2B%2541"},
        {"question mark and hash", {"a?b#c"}, "Body=a%3Fb%23c"},
        {"non-ASCII", {QString::fromUtf8("\xC3\xA9")}, "Body=%C3%A9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = ScriptMail::mailtoUrl(c.lines);
        const QByteArray encoded = url.toEncoded();
        EXPECT_TRUE(encoded.startsWith("mailto:?Subject=SQL%20Script&Body=")) << encoded.constData();
        EXPECT_TRUE(encoded.contains(c.encodedBody)) << encoded.constData();
        EXPECT_EQ(encoded.count('&'), 1) << encoded.constData();
        EXPECT_EQ(encoded.count('?'), 1) << encoded.constData();
        const QUrlQuery query(url);
        EXPECT_EQ(query.queryItems().size(), 2);
        EXPECT_EQ(query.queryItemValue("Body", QUrl::FullyDecoded), c.lines.join("\r\n"));
        EXPECT_EQ(query.queryItemValue("Subject", QUrl::FullyDecoded), "SQL Script");
        // An empty path means no address is filled in.
        EXPECT_TRUE(url.path().isEmpty());
    }
}

} // namespace
