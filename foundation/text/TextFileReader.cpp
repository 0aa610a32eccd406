#include "foundation/text/TextFileReader.h"

#include "foundation/text/TextFiles.h"
#include "platform/files/FileError.h"

#include <algorithm>
#include <cstring>

namespace {

// The flags of the whole-file reading: a U+FEFF is kept wherever it stands, and no piece leaves a character
// half-read for the next one.
constexpr auto Utf8Flags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

bool isContinuation(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: most files are plain ASCII, and all of each is looked at before it is read.
    const char *data = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (quint64 word; i + 8 <= n; i += 8) {
        std::memcpy(&word, data + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < n; ++i) {
        if (uchar(data[i]) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

TextFileReader::TextFileReader(const QString &file, qsizetype pieceBytes)
    : m_name(file)
    , m_file(file)
    // A piece holds at least one whole character.
    , m_pieceBytes(std::max<qsizetype>(pieceBytes, 4))
    , m_utf8(QStringConverter::Utf8, Utf8Flags)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw FileError(file, m_file.errorString());
    const QByteArray head = m_file.peek(3);
    if (head.startsWith("\xEF\xBB\xBF")) {
        m_file.skip(3);
    } else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        m_encoding = Encoding::Utf16;
    } else if (!isUtf8Throughout()) {
        m_encoding = Encoding::Windows1252;
    }
}

bool TextFileReader::isUtf8Throughout()
{
    bool utf8 = true;
    while (utf8) {
        const QByteArray bytes = nextBytes(m_pieceBytes);
        if (bytes.isEmpty())
            break;
        if (isAscii(bytes))
            continue;
        QStringDecoder check(QStringConverter::Utf8, Utf8Flags);
        // The decoder reads only when its result is turned into text.
        const QString decoded = check(bytes);
        utf8 = !check.hasError();
    }
    m_pending.clear();
    if (!m_file.seek(0))
        throw FileError(m_name, m_file.errorString());
    return utf8;
}

QByteArray TextFileReader::nextBytes(qsizetype size)
{
    QByteArray bytes = m_pending + m_file.read(size);
    if (m_file.error() != QFileDevice::NoError)
        throw FileError(m_name, m_file.errorString());
    m_pending.clear();
    if (m_file.atEnd() || m_encoding != Encoding::Utf8)
        return bytes;
    // The last character goes whole to the next piece when its first byte is here.
    qsizetype last = bytes.size() - 1;
    while (last > 0 && bytes.size() - last < 4 && isContinuation(bytes[last]))
        --last;
    if (last > 0 && uchar(bytes[last]) >= 0xC0) {
        m_pending = bytes.sliced(last);
        bytes.truncate(last);
    }
    return bytes;
}

bool TextFileReader::readMore(QString &text, qsizetype minBytes)
{
    if (m_done)
        return false;
    if (m_encoding == Encoding::Utf16) {
        // Files with a UTF-16 mark are rare and read whole.
        m_done = true;
        text += TextFiles::decode(m_file.readAll());
        if (m_file.error() != QFileDevice::NoError)
            throw FileError(m_name, m_file.errorString());
        return true;
    }
    const QByteArray bytes = nextBytes(std::max(minBytes, m_pieceBytes));
    if (bytes.isEmpty()) {
        m_done = true;
        return false;
    }
    if (m_encoding == Encoding::Utf8)
        text += m_utf8(bytes);
    else
        text += TextFiles::decodeWindows1252(bytes);
    return true;
}
