/*
 * Checks the StoredSecrets string cipher against fixed results made with openssl, its handling of
 * bad input, and how it finds the pass phrase for stored values. Each cipher case runs in both
 * directions with the same phrase. The bad-value cases show DecryptValue turning every failure
 * into empty text while DecryptString throws CipherError. The value methods take their phrase from
 * an environment variable, or else from a key file under XDG_CONFIG_HOME. Every test that changes
 * either one puts it back through EnvGuard when it ends.
 */
#include "foundation/settings/StoredSecrets.h"
#include "foundation/settings/CipherError.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Restores an environment variable when the test ends.
class EnvGuard
{
public:
    // Both presence and value are captured before the test changes anything, because a variable
    // that is set but empty differs from one that is unset.
    explicit EnvGuard(const char *name)
        : m_name(name)
        , m_set(qEnvironmentVariableIsSet(name))
        , m_value(qgetenv(name))
    {}
    ~EnvGuard()
    {
        // Unsetting, rather than writing an empty value, puts an originally absent variable back
        // exactly as it was.
        if (m_set)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_set;
    QByteArray m_value;
};

// One known-answer vector: the pass phrase and plain text as UTF-8 source literals, plus the
// expected Base64 output.
struct CipherCase
{
    const char *name;
    const char *passPhrase;
    const char *text;
    const char *base64;
};

// Made with: printf '%s' TEXT | iconv -t UTF-16LE | openssl enc -aes-128-cbc -K KEY -iv 0...0 -base64 -A
// where KEY is the first 16 bytes of: printf '%s' PHRASE | iconv -t UTF-16LE | openssl dgst -sha256
const CipherCase cipherCases[] = {
    {"OneCharacterFillsOneBlock", "Secret1!", "a", "2VIJJnXvi1RVe5ITWYajHa=="},
    {"EightCharactersNeedAPaddingBlock", "Secret1!", "12345678", "v+Piul5r9LonQ2vTTjEGngwWjkWSVKIEa9Q9k3bWGge="},
    {"Password", "Secret1!", "password", "dFtu9A2hO+IjCidAA5vvj7r1u3DH3Q6g1X4t/zcbCvM="},
    {"AccentedLetters", "Secret1!", "Grüße, Zoë", "tq+weqOrL2z2SZ4NbuFwjbl2ozcG5faJYrgalKdQZVQ="},
    {"OutsideBasicPlane", "Secret1!", "😀 ok", "ZVymPZLIrdy2C2TTVVexkO=="},
    {"AccentedPassPhrase", "pässwörd", "scott/tiger@orcl",
     "PSowDODq4lUuiqb+6xs0gVU4v0L3k49zMpx5r/QEMAVB7ilYFVq0Enck90ncrjQA"},
    {"ThirtyTwoCharacters", "Secret1!", "A text of exactly 32 characters.",
     "K+z0Zd2iMvPUytG+6Egb9ZJeM6UGRLOs/s6kBNZIo2UmCuX08j6Ahqv7gDtdTtkTu8J3vb1ZtJ7JmnsQel3FN1tsyr+tvuzKjeeRfhNOOvU="},
};

class CipherTest : public testing::TestWithParam<CipherCase>
{
};

TEST_P(CipherTest, MatchesOpenSslBothWays)
{
    const CipherCase &c = GetParam();
    const QString phrase = QString::fromUtf8(c.passPhrase);
    const QString text = QString::fromUtf8(c.text);
    // Converting from UTF-8 makes accented letters and characters outside the basic plane reach
    // the cipher as real Unicode text. The output must equal the openssl result exactly, not
    // merely decrypt back.
    EXPECT_EQ(StoredSecrets::EncryptString(text, phrase), QString::fromLatin1(c.base64));
    EXPECT_EQ(StoredSecrets::DecryptString(QString::fromLatin1(c.base64), phrase), text);
}

// Each case's name becomes part of the test name, so names must stay letters and digits only.
INSTANTIATE_TEST_SUITE_P(StoredSecrets, CipherTest, testing::ValuesIn(cipherCases),
                         [](const testing::TestParamInfo<CipherCase> &info) { return info.param.name; });

TEST(StoredSecretsTest, EmptyTextStaysEmptyAndEmptyPassPhraseFails)
{
    // Empty text gives empty output in both directions even with a valid phrase, while an empty
    // phrase throws in both directions.
    EXPECT_EQ(StoredSecrets::EncryptString("", "Secret1!"), "");
    EXPECT_EQ(StoredSecrets::DecryptString("", "Secret1!"), "");
    EXPECT_THROW(StoredSecrets::EncryptString("a", ""), CipherError);
    EXPECT_THROW(StoredSecrets::DecryptString("2VIJJnXvi1RVe5ITWYajHa==", ""), CipherError);
}

struct BadValueCase
{
    const char *name;
    const char *base64;
};

// Deciphered with "Secret1!"; the last three were enciphered by openssl from raw bytes, not UTF-16 text.
const BadValueCase badValueCases[] = {
    {"NotBase64", "not base64!"},
    {"NotAWholeBlock", "2VWJAmVwx6WGe0BS"},
    {"OtherPassPhrase", "PSowDODq4lUuiqb+6xs0gVU4v0L3k49zMpx5r/QEMAVB7ilYFVq0Enck90ncrjQA"},
    {"OddByteCount", "AP5uDV1uFn8mz0yAdIQoZg=="},
    {"LoneHighSurrogate", "6vcW91gdY3JeRtvM4rOF+Q=="},
    {"LoneLowSurrogate", "voJses4Hvmw2N6j42kDHzA=="},
};

class BadValueTest : public testing::TestWithParam<BadValueCase>
{
};

TEST_P(BadValueTest, DecipherToEmptyText)
{
    // The guard is declared before the variable is overwritten, so the original value is captured
    // first.
    EnvGuard secret("TEVRANDI_SECRET");
    qputenv("TEVRANDI_SECRET", "Secret1!");
    const QString value = QString::fromLatin1(GetParam().base64);
    // The same bad input must give empty text from DecryptValue but an exception from
    // DecryptString: the value path absorbs the failure and the string path reports it.
    EXPECT_EQ(StoredSecrets::DecryptValue(value), "");
    EXPECT_THROW(StoredSecrets::DecryptString(value, "Secret1!"), CipherError);
}

INSTANTIATE_TEST_SUITE_P(StoredSecrets, BadValueTest, testing::ValuesIn(badValueCases),
                         [](const testing::TestParamInfo<BadValueCase> &info) { return info.param.name; });

TEST(StoredSecretsTest, ValuesUseTheEnvironmentPassPhrase)
{
    EnvGuard secret("TEVRANDI_SECRET");
    qputenv("TEVRANDI_SECRET", "Secret1!");
    // With the phrase taken from the environment, EncryptValue must give the same output as
    // EncryptString in the Password case above.
    EXPECT_EQ(StoredSecrets::EncryptValue("password"), "dFtu9A2hO+IjCidAA5vvj7r1u3DH3Q6g1X4t/zcbCvM=");
    EXPECT_EQ(StoredSecrets::DecryptValue("dFtu9A2hO+IjCidAA5vvj7r1u3DH3Q6g1X4t/zcbCvM="), "password");
    EXPECT_EQ(StoredSecrets::EncryptValue(""), "");
}

// The key file in a private configuration folder, with the environment override removed.
class KeyFileTest : public testing::Test
{
protected:
    // Removing the override forces the code onto the key file. Pointing XDG_CONFIG_HOME at the
    // temporary folder keeps the user's real configuration untouched.
    void SetUp() override
    {
        qunsetenv("TEVRANDI_SECRET");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    }

    QString keyFile() const { return m_dir.file("tevrandi/secret.key"); }

    // Members are built in declaration order, so both guards save the variables before SetUp
    // changes them. They are destroyed in reverse order, so they restore the variables after the
    // folder has been removed.
    EnvGuard m_secret{"TEVRANDI_SECRET"};
    EnvGuard m_config{"XDG_CONFIG_HOME"};
    TempDir m_dir;
};

TEST_F(KeyFileTest, FirstUseCreatesAPrivateRandomPhrase)
{
    // The key path must resolve inside the temporary folder, and the file must not exist yet, so
    // the next call is the first use.
    ASSERT_EQ(StoredSecrets::KeyFilePath(), keyFile());
    ASSERT_FALSE(QFileInfo::exists(keyFile()));

    const QString phrase = StoredSecrets::StoredValuePassPhrase();
    // The first read must create the file with a 32-character phrase and mode 0600 (owner read and
    // write only). A second read must return the same phrase rather than make a new one.
    EXPECT_EQ(phrase.size(), 32);
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(keyFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(StoredSecrets::StoredValuePassPhrase(), phrase);

    const QString stored = StoredSecrets::EncryptValue("password");
    EXPECT_EQ(stored, StoredSecrets::EncryptString("password", phrase));
    EXPECT_EQ(StoredSecrets::DecryptValue(stored), "password");
}

TEST_F(KeyFileTest, ExistingPhraseIsReadAndEnvironmentOverridesIt)
{
    QDir().mkpath(m_dir.file("tevrandi"));
    QFile file(keyFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A settings-style file with a [secret] group. Its phrase is used for as long as the
    // environment variable stays unset.
    file.write("[secret]\nStoredValuePassPhrase=Secret1!\n");
    file.close();

    EXPECT_EQ(StoredSecrets::StoredValuePassPhrase(), "Secret1!");
    EXPECT_EQ(StoredSecrets::DecryptValue("2VIJJnXvi1RVe5ITWYajHa=="), "a");

    // Once the variable is set it overrides the file, even though the file still holds another
    // phrase.
    qputenv("TEVRANDI_SECRET", "pässwörd");
    EXPECT_EQ(StoredSecrets::StoredValuePassPhrase(), "pässwörd");
}

} // namespace
