/*
 * Turns text into Base64 ciphertext and back, and finds the pass phrase that the stored-value
 * methods use. EncryptString and DecryptString convert between QString and UTF-16LE bytes, derive
 * the key from the phrase and run one OpenSSL cipher pass through runCipher. The Value methods
 * take the phrase from StoredValuePassPhrase and differ only in whether they raise errors or
 * return empty text. The phrase comes from the environment or from a key file that createKeyFile
 * makes on first use, and it is cached per key file path.
 */
#include "foundation/settings/StoredSecrets.h"

#include "foundation/settings/CipherError.h"
#include "platform/inifile/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <memory>
#include <unistd.h>

namespace {

// Sizes in bytes of the AES-128 key and block, and the length in characters of a generated pass
// phrase.
constexpr int keyLength = 16;
constexpr int blockLength = 16;
constexpr int phraseLength = 32;

const QString keySection = QStringLiteral("secret");
const QString phraseSetting = QStringLiteral("StoredValuePassPhrase");

// Clears key and plaintext bytes before their memory is given back.
struct Wiped
{
    QByteArray bytes;
    ~Wiped()
    {
        if (!bytes.isEmpty())
            OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    }
};

QByteArray utf16le(const QString &text)
{
    // Each UTF-16 unit takes two bytes, low byte first, so 'A' (0x0041) becomes 41 00; characters
    // outside the BMP are already surrogate pairs in QString and pass as two units.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        bytes[2 * i] = char(unit & 0xff);
        bytes[2 * i + 1] = char(unit >> 8);
    }
    return bytes;
}

// Odd lengths and unpaired surrogates mean a wrong pass phrase or damaged data whose padding looked valid.
QString fromUtf16le(const QByteArray &bytes)
{
    if (bytes.size() % 2 != 0)
        throw CipherError(QStringLiteral("The deciphered value is not UTF-16 text"));
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
    // The second pass accepts a high surrogate only when a low one follows it, then steps over the
    // pair; any other surrogate, lone or reversed, is rejected.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (text[i].isSurrogate())
            throw CipherError(QStringLiteral("The deciphered value is not UTF-16 text"));
    }
    return text;
}

void requirePassPhrase(const QString &passPhrase)
{
    if (passPhrase.isEmpty())
        throw CipherError(QStringLiteral("The pass phrase for stored values is empty"));
}

QByteArray deriveKey(const QString &passPhrase)
{
    const Wiped phraseBytes{utf16le(passPhrase)};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // SHA-256 gives 32 bytes, of which only the first 16 become the key; the digestLength check
    // guards the copy below.
    if (EVP_Digest(phraseBytes.bytes.constData(), size_t(phraseBytes.bytes.size()), digest, &digestLength, EVP_sha256(),
                   nullptr) != 1 ||
        digestLength < keyLength)
        throw CipherError(QStringLiteral("The key for stored values could not be derived"));
    QByteArray key(reinterpret_cast<const char *>(digest), keyLength);
    OPENSSL_cleanse(digest, sizeof digest);
    return key;
}

QByteArray runCipher(bool encrypt, const QString &passPhrase, const QByteArray &input)
{
    const Wiped key{deriveKey(passPhrase)};
    const unsigned char iv[blockLength] = {};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const QString failure = encrypt ? QStringLiteral("The value could not be enciphered")
                                    : QStringLiteral("The value could not be deciphered");
    if (!context)
        throw CipherError(failure);
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.bytes.constData());
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, keyBytes, iv, encrypt ? 1 : 0) != 1)
        throw CipherError(failure);

    // PKCS #7 padding adds 1 to 16 bytes when enciphering, so one extra block always holds the
    // result; 20 plaintext bytes become 32. Deciphering never yields more bytes than its input.
    Wiped output{QByteArray(input.size() + blockLength, Qt::Uninitialized)};
    auto *out = reinterpret_cast<unsigned char *>(output.bytes.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char *>(input.constData()),
                         int(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1)
        throw CipherError(failure);
    // The update and final steps together give the real length, and left() drops the unused tail
    // of the buffer.
    return output.bytes.left(written + finalWritten);
}

QString randomPhrase()
{
    static const QByteArray alphabet =
        QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,-./:<=>?@[]^_{|}~");
    // Bytes at or above the last whole multiple of the alphabet's size are drawn again, so no character is
    // more likely than another.
    const int limit = 256 - 256 % int(alphabet.size());
    // The alphabet has 89 characters, so limit is 256 - 78 = 178. Bytes 0 to 177 map through b %
    // 89 exactly twice onto each character, and the rest are dropped, so a batch of 64 bytes may
    // yield fewer characters than needed and the loop draws again.
    QString phrase;
    while (phrase.size() < phraseLength) {
        unsigned char bytes[64];
        if (RAND_bytes(bytes, sizeof bytes) != 1)
            throw CipherError(QStringLiteral("No random pass phrase could be made for stored values"));
        for (unsigned char b : bytes) {
            if (b < limit && phrase.size() < phraseLength)
                phrase += QLatin1Char(alphabet[b % alphabet.size()]);
        }
        OPENSSL_cleanse(bytes, sizeof bytes);
    }
    return phrase;
}

QString readPhrase(const QString &path)
{
    // Blanks are trimmed, so a phrase made only of blanks counts as missing and leads to a new
    // phrase.
    return IniFile(path).readString(keySection, phraseSetting, QString()).trimmed();
}

// Creates the key file without ever replacing one: when two programs start at once, both end up with the
// phrase of the one that linked its file first.
QString createKeyFile(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw CipherError(QStringLiteral("The folder of the key file could not be created: %1").arg(folder));
    // Reached only when readPhrase found no phrase, so writing a fresh phrase here replaces
    // nothing readable.
    if (QFileInfo::exists(path)) {
        // A key file without a phrase holds nothing worth keeping.
        IniFile(path).writeString(keySection, phraseSetting, randomPhrase());
        return readPhrase(path);
    }

    // The content first goes to a uniquely named file beside the key file, so the key file never
    // appears half-written.
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        throw CipherError(QStringLiteral("The key file could not be created: %1").arg(path));
    const QByteArray content =
        "[" + keySection.toUtf8() + "]\n" + phraseSetting.toUtf8() + "=" + randomPhrase().toUtf8() + "\n";
    if (temporary.write(content) != content.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0)
        throw CipherError(QStringLiteral("The key file could not be written: %1").arg(path));
    temporary.close();
    // link() fails with EEXIST rather than replacing an existing file, which is what lets the
    // first creator win; the loser then reads the winner's phrase below. QTemporaryFile removes
    // its own name when it goes out of scope, leaving only the linked name.
    if (::link(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0 &&
        errno != EEXIST)
        throw CipherError(QStringLiteral("The key file could not be created: %1").arg(path));
    return readPhrase(path);
}

} // namespace

QString StoredSecrets::EncryptString(const QString &text, const QString &passPhrase)
{
    requirePassPhrase(passPhrase);
    // Empty text stays empty rather than becoming one block of padding, and DecryptString maps
    // empty text back the same way.
    if (text.isEmpty())
        return {};
    const Wiped plain{utf16le(text)};
    return BytesToBase64(runCipher(true, passPhrase, plain.bytes));
}

QString StoredSecrets::DecryptString(const QString &text, const QString &passPhrase)
{
    requirePassPhrase(passPhrase);
    if (text.isEmpty())
        return {};
    const QByteArray cipher = Base64ToBytes(text);
    // runCipher's output is always a non-zero multiple of 16 bytes (32 for 10 characters), so any
    // other length is refused before deciphering.
    if (cipher.isEmpty() || cipher.size() % blockLength != 0)
        throw CipherError(QStringLiteral("The value could not be deciphered"));
    const Wiped plain{runCipher(false, passPhrase, cipher)};
    return fromUtf16le(plain.bytes);
}

QString StoredSecrets::EncryptValue(const QString &text)
{
    try {
        return EncryptString(text, StoredValuePassPhrase());
    } catch (const std::exception &) {
        // Callers treat empty text as no value; the reason would only name our own key handling.
        return {};
    }
}

QString StoredSecrets::EncryptStoredValue(const QString &text)
{
    return EncryptString(text, StoredValuePassPhrase());
}

QString StoredSecrets::DecryptValue(const QString &text)
{
    try {
        return DecryptString(text, StoredValuePassPhrase());
    } catch (const std::exception &) {
        // A value that does not decipher counts as absent.
        return {};
    }
}

QString StoredSecrets::BytesToBase64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray StoredSecrets::Base64ToBytes(const QString &text)
{
    // Only ASCII gets through, so toLatin1 hands the decoder exactly the characters it was given.
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            throw CipherError(QStringLiteral("The value is not Base64 text"));
    }
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        throw CipherError(QStringLiteral("The value is not Base64 text"));
    return *result;
}

QString StoredSecrets::StoredValuePassPhrase()
{
    // The environment variable is read on every call and never cached, so setting it takes effect
    // at once.
    const QString fromEnvironment = qEnvironmentVariable("TEVRANDI_SECRET");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;

    // The cache is keyed by path, so a changed config location reads its own key file; an empty
    // phrase is never cached.
    static QString cachedPath;
    static QString cachedPhrase;
    const QString path = KeyFilePath();
    if (path == cachedPath && !cachedPhrase.isEmpty())
        return cachedPhrase;
    QString phrase = readPhrase(path);
    if (phrase.isEmpty())
        phrase = createKeyFile(path);
    if (phrase.isEmpty())
        throw CipherError(QStringLiteral("The key file holds no pass phrase: %1").arg(path));
    cachedPath = path;
    cachedPhrase = phrase;
    return phrase;
}

QString StoredSecrets::KeyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tevrandi/secret.key");
}
