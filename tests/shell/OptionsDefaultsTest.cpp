/*
 * Tests that OptionsDefaults::PrimeDefaults writes the options dialog's defaults into Cfg, so any
 * reader sees them in place of the default it passes itself. Values already stored survive
 * priming, the script header templates have fixed line counts, and the defaults table lists each
 * key once. Every test clears the registry SAVE key and Cfg before and after it runs.
 */
#include "shell/OptionsDefaults.h"
#include "foundation/settings/Cfg.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

namespace {

class OptionsDefaultsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Registry().deleteKey(QStringLiteral("SAVE"));
        Cfg::Reset();
    }
    void TearDown() override
    {
        Registry().deleteKey(QStringLiteral("SAVE"));
        Cfg::Reset();
    }
};

struct PrimedCase
{
    const char *key;
    // What a reader that passes its own, different default gets after priming.
    QString readerDefault;
    QString expected;
};

class PrimedDefaultTest : public OptionsDefaultsTest, public testing::WithParamInterface<PrimedCase>
{
};

TEST_P(PrimedDefaultTest, ReadersSeeTheDialogsDefault)
{
    OptionsDefaults::PrimeDefaults();
    EXPECT_EQ(Cfg::GetString(GetParam().key, GetParam().readerDefault), GetParam().expected);
}

// Boolean options read back as the strings "TRUE" and "FALSE"; each reader default here differs
// from the primed one, so a pass shows priming wrote the key.
INSTANTIATE_TEST_SUITE_P(Cases, PrimedDefaultTest,
                         testing::Values(PrimedCase{"ConExit", "FALSE", "TRUE"},
                                         PrimedCase{"WarningCode", "FALSE", "TRUE"},
                                         PrimedCase{"AutoSize", "FALSE", "TRUE"},
                                         PrimedCase{"AutoSQL", "TRUE", "FALSE"}, PrimedCase{"RRate", "1", "5"},
                                         PrimedCase{"SkinList", "0", "-1"}, PrimedCase{"RSym", ";", ","},
                                         PrimedCase{"cmd", "", "x-terminal-emulator"},
                                         PrimedCase{"Website", "", "https://tevrandi.example.org"}),
                         [](const testing::TestParamInfo<PrimedCase> &info) { return info.param.key; });

// Values stored before Reset and priming are kept, so priming only fills keys that hold no value.
TEST_F(OptionsDefaultsTest, StoredValuesWinOverDefaults)
{
    Cfg::SetBool("AutoSQL", true);
    Cfg::SetString("Author", "Ann");
    Cfg::Reset();
    OptionsDefaults::PrimeDefaults();
    EXPECT_TRUE(Cfg::GetBool("AutoSQL", false));
    EXPECT_EQ(Cfg::GetString("Author"), "Ann");
}

// The CopyText header is seven lines, opening with 65 dashes and closing with 66; the ComText
// header is four lines.
TEST_F(OptionsDefaultsTest, NewScriptHeaderHasItsSevenLines)
{
    OptionsDefaults::PrimeDefaults();
    const QStringList lines = Cfg::GetString("CopyText").split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.front(), QString(65, '-'));
    EXPECT_EQ(lines.at(2), "-- This SQL script created by %author% in %app% %version%");
    EXPECT_EQ(lines.back(), QString(66, '-'));
    EXPECT_EQ(Cfg::GetString("ComText").split('\n').size(), 4);
}

// Keys are compared case-insensitively, so two entries that differ only in case fail, and the
// table must hold exactly 42.
TEST_F(OptionsDefaultsTest, EveryKeyIsListedOnce)
{
    QStringList keys;
    for (const OptionsDefaults::Setting &setting : OptionsDefaults::table()) {
        EXPECT_FALSE(keys.contains(setting.key, Qt::CaseInsensitive)) << setting.key.toStdString();
        keys.append(setting.key);
    }
    EXPECT_EQ(keys.size(), 42);
}

} // namespace
