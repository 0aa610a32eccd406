#include "workbench/history/HistorySnapshot.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/files/FileError.h"

#include <QFile>
#include <QHash>
#include <QStringEncoder>
#include <QUuid>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr quint32 Magic = 0x54564853; // "TVHS"
constexpr quint32 Version = 2;
// Texts up to this many bytes, other than statements, are kept in a table as they first come and written as their
// index after that: kinds, outcomes, connections, times and captions repeat from row to row, statements seldom do.
constexpr qint32 RepeatedBytes = 64;
// The sub-item that holds the statement.
constexpr qint32 StatementItem = 0;

QString stampName(const QString &prefix)
{
    return prefix + QStringLiteral(".Snapshot");
}

// The file: magic, version, row count, payload hash (two halves), the stamp, then the payload. Numbers are
// little-endian 32-bit values. A text is a number n and, for n >= 0, its n bytes of UTF-8; n < 0 names the
// (-n - 1)th short text met before.
class Payload
{
public:
    explicit Payload(QByteArrayView bytes)
        : m_at(bytes.data())
        , m_end(bytes.data() + bytes.size())
    {}

    bool number(qint32 &value)
    {
        if (m_end - m_at < qsizetype(sizeof value))
            return false;
        value = qFromLittleEndian<qint32>(m_at);
        m_at += sizeof value;
        return true;
    }
    // repeats: whether a short text goes into the table.
    bool text(QString &value, bool repeats = true)
    {
        qint32 code = 0;
        if (!number(code))
            return false;
        if (code < 0) {
            const qsizetype index = -qsizetype(code) - 1;
            if (index >= m_seen.size())
                return false;
            value = m_seen.at(index); // shared, not copied
            return true;
        }
        if (m_end - m_at < code)
            return false;
        value = QString::fromUtf8(m_at, code);
        m_at += code;
        if (repeats && code <= RepeatedBytes)
            m_seen.append(value);
        return true;
    }
    bool atEnd() const { return m_at == m_end; }

    static void putNumber(QByteArray &out, qint32 value)
    {
        char bytes[sizeof value];
        qToLittleEndian(value, bytes);
        out.append(bytes, sizeof bytes);
    }

private:
    const char *m_at;
    const char *m_end;
    QList<QString> m_seen;
};

// The writing side of Payload::text.
class TextWriter
{
public:
    explicit TextWriter(QByteArray &out)
        : m_out(out)
    {}

    void put(const QString &value, bool repeats = true)
    {
        if (repeats && value.size() <= RepeatedBytes) {
            if (const auto it = m_seen.constFind(value); it != m_seen.cend()) {
                Payload::putNumber(m_out, -it.value() - 1);
                return;
            }
        }
        // Encoded in place behind room for its length.
        const qsizetype at = m_out.size();
        m_out.resize(at + 4 + m_encoder.requiredSpace(value.size()));
        char *end = m_encoder.appendToBuffer(m_out.data() + at + 4, value);
        m_out.resize(end - m_out.constData());
        const qint32 length = qint32(m_out.size() - at - 4);
        qToLittleEndian(length, m_out.data() + at);
        if (repeats && length <= RepeatedBytes)
            m_seen.insert(value, qint32(m_seen.size()));
    }

private:
    QByteArray &m_out;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QHash<QString, qint32> m_seen;
};

std::optional<HistorySnapshot::Rows> readFile(const QString &stamp)
{
    QFile file(HistorySnapshot::fileName());
    if (stamp.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    Payload in(bytes);
    qint32 magic = 0, version = 0, count = 0, hashLow = 0, hashHigh = 0, stampBytes = 0;
    if (!in.number(magic) || !in.number(version) || !in.number(count) || !in.number(hashLow) || !in.number(hashHigh) ||
        !in.number(stampBytes) || magic != qint32(Magic) || version != qint32(Version) || count < 0 || stampBytes < 0 ||
        stampBytes > bytes.size() - 24)
        return std::nullopt;
    const qsizetype head = 6 * 4 + stampBytes;
    if (QByteArrayView(bytes).sliced(24, stampBytes) != stamp.toUtf8())
        return std::nullopt;
    // A copy cut short or filled with zeros by a crash does not pass.
    const QByteArrayView payload = QByteArrayView(bytes).sliced(head);
    const quint64 hash = qHash(payload, 0);
    if (quint32(hashLow) != quint32(hash) || quint32(hashHigh) != quint32(hash >> 32))
        return std::nullopt;
    Payload rowsIn(payload);
    HistorySnapshot::Rows rows;
    rows.reserve(std::min<qsizetype>(count, payload.size() / 12 + 1));
    for (qint32 i = 0; i < count; ++i) {
        FormState::ListViewRow row;
        qint32 subCount = 0;
        if (!rowsIn.text(row.caption) || !rowsIn.number(row.imageIndex) || !rowsIn.number(subCount) || subCount < 0)
            return std::nullopt;
        row.subItems.reserve(std::min<qint32>(subCount, 64));
        for (qint32 j = 0; j < subCount; ++j) {
            QString item;
            if (!rowsIn.text(item, j != StatementItem))
                return std::nullopt;
            row.subItems.append(std::move(item));
        }
        rows.append(std::move(row));
    }
    if (!rowsIn.atEnd())
        return std::nullopt;
    return rows;
}

QString temporaryName(const QString &fileName)
{
    return fileName + QStringLiteral(".new");
}

// Written beside the file, to be renamed over it, without waiting for the disk: the stamp and the hash already
// tell a copy that a crash left unfinished, and a save of the history should not wait for a copy it can do without.
// Returns why it failed, or nothing.
QString writeTemporary(const QString &fileName, const QByteArray &bytes)
{
    const QString temporary = temporaryName(fileName);
    QFile file(temporary);
    // Statements may hold what their authors typed: the copy is the owner's alone.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        QFile::remove(temporary);
        return reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    }
    return QString();
}

void placeTemporary(const QString &fileName)
{
    const QString temporary = temporaryName(fileName);
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(fileName).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        throw FileError(fileName, reason);
    }
}

QByteArray encode(const QString &stamp, const HistorySnapshot::Rows &rows)
{
    QByteArray payload;
    qsizetype room = 0;
    for (const FormState::ListViewRow &row : rows)
        room += 12 + row.subItems.size() * 4 + (row.subItems.isEmpty() ? 0 : row.subItems.first().size());
    payload.reserve(room);
    TextWriter texts(payload);
    for (const FormState::ListViewRow &row : rows) {
        texts.put(row.caption);
        Payload::putNumber(payload, row.imageIndex);
        Payload::putNumber(payload, qint32(row.subItems.size()));
        for (qsizetype j = 0; j < row.subItems.size(); ++j)
            texts.put(row.subItems.at(j), j != StatementItem);
    }
    const quint64 hash = qHash(QByteArrayView(payload), 0);
    const QByteArray stampBytes = stamp.toUtf8();
    QByteArray bytes;
    bytes.reserve(payload.size() + 24 + stampBytes.size());
    for (const quint32 number :
         {Magic, Version, quint32(rows.size()), quint32(hash), quint32(hash >> 32), quint32(stampBytes.size())})
        Payload::putNumber(bytes, qint32(number));
    bytes.append(stampBytes);
    bytes.append(payload);
    return bytes;
}

} // namespace

QString HistorySnapshot::fileName()
{
    return DataDir::GetDataDir() + QStringLiteral("history.snapshot");
}

std::optional<HistorySnapshot::Rows> HistorySnapshot::storedRows(const QString &prefix)
{
    std::optional<Rows> rows = readFile(Cfg::ReadStoredSetting(stampName(prefix), QString()));
    if (!rows)
        return std::nullopt;
    // A writer that knows nothing of the copy (another build) changes the count or the last row.
    const int last = Cfg::TextToInt(Cfg::ReadStoredSetting(prefix + QStringLiteral(".Count"), QString()), -2);
    if (last != rows->size() - 1)
        return std::nullopt;
    if (!rows->isEmpty() && Cfg::ReadStoredSetting(prefix + QStringLiteral(".Item ") + QString::number(last),
                                                   QString()) != rows->constLast().caption)
        return std::nullopt;
    return rows;
}

QString HistorySnapshot::stamp(const QString &prefix)
{
    const QString stamp = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const bool cacheOnSet = Cfg::CacheOnSet;
    Cfg::CacheOnSet = false;
    Cfg::SetString(stampName(prefix), stamp);
    Cfg::CacheOnSet = cacheOnSet;
    return stamp;
}

HistorySnapshot::Pending::Pending(const QString &stamp, const Rows &rows)
    : m_fileName(fileName())
{
    // The thread reads its own shallow copy of the rows; nothing changes them meanwhile.
    m_writer = std::thread([this, stamp, rows] {
        try {
            m_failure = writeTemporary(m_fileName, encode(stamp, rows));
        } catch (const std::exception &error) {
            m_failure = QString::fromLocal8Bit(error.what());
        }
    });
}

HistorySnapshot::Pending::~Pending()
{
    if (m_writer.joinable())
        m_writer.join();
    if (!m_placed)
        QFile::remove(temporaryName(m_fileName));
}

void HistorySnapshot::Pending::place()
{
    m_writer.join();
    m_placed = true;
    try {
        if (!m_failure.isEmpty())
            throw FileError(m_fileName, m_failure);
        placeTemporary(m_fileName);
    } catch (const FileError &error) {
        // Without a copy that fits the stamp, the next start reads the store itself.
        QFile::remove(m_fileName);
        qWarning("The history copy was not written: %s", error.what());
    }
}
