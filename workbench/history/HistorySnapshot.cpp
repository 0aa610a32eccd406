#include "workbench/history/HistorySnapshot.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"

#include <QFile>
#include <QHash>
#include <QUuid>
#include <QtEndian>

namespace {

constexpr quint32 Magic = 0x54564853; // "TVHS"
constexpr quint32 Version = 1;

QString stampName(const QString &prefix)
{
    return prefix + QStringLiteral(".Snapshot");
}

// The file: magic, version, stamp, row count, payload size and hash, then the payload. Texts are their UTF-16
// units behind their length, numbers little-endian 32-bit values: written and read without conversion.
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
    bool text(QString &value)
    {
        qint32 length = 0;
        if (!number(length) || length < 0 || (m_end - m_at) / 2 < length)
            return false;
        value = QString(reinterpret_cast<const QChar *>(m_at), length);
        m_at += qsizetype(length) * 2;
        return true;
    }
    bool atEnd() const { return m_at == m_end; }

    static void putNumber(QByteArray &out, qint32 value)
    {
        char bytes[sizeof value];
        qToLittleEndian(value, bytes);
        out.append(bytes, sizeof bytes);
    }
    static void putText(QByteArray &out, const QString &value)
    {
        putNumber(out, qint32(value.size()));
        out.append(reinterpret_cast<const char *>(value.utf16()), value.size() * 2);
    }

private:
    const char *m_at;
    const char *m_end;
};

// The head: magic, version, row count, payload hash, then the stamp.
std::optional<HistorySnapshot::Rows> readFile(const QString &stamp)
{
    QFile file(HistorySnapshot::fileName());
    if (stamp.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    Payload in(bytes);
    qint32 magic = 0, version = 0, count = 0, hashLow = 0, hashHigh = 0;
    QString saved;
    if (!in.number(magic) || !in.number(version) || !in.number(count) || !in.number(hashLow) || !in.number(hashHigh) ||
        !in.text(saved) || magic != Magic || version != Version || saved != stamp || count < 0)
        return std::nullopt;
    const qsizetype head = 5 * 4 + 4 + saved.size() * 2;
    // A copy cut short or filled with zeros by a crash does not pass.
    const quint64 hash = qHash(QByteArrayView(bytes).sliced(head), 0);
    if (quint32(hashLow) != quint32(hash) || quint32(hashHigh) != quint32(hash >> 32))
        return std::nullopt;
    HistorySnapshot::Rows rows;
    rows.reserve(std::min<qsizetype>(count, (bytes.size() - head) / 12 + 1));
    for (qint32 i = 0; i < count; ++i) {
        FormState::ListViewRow row;
        qint32 subCount = 0;
        if (!in.text(row.caption) || !in.number(row.imageIndex) || !in.number(subCount) || subCount < 0)
            return std::nullopt;
        row.subItems.reserve(std::min<qint32>(subCount, 64));
        for (qint32 j = 0; j < subCount; ++j) {
            QString item;
            if (!in.text(item))
                return std::nullopt;
            row.subItems.append(std::move(item));
        }
        rows.append(std::move(row));
    }
    if (!in.atEnd())
        return std::nullopt;
    return rows;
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

void HistorySnapshot::write(const QString &stamp, const Rows &rows)
{
    QByteArray payload;
    qsizetype room = 0;
    for (const FormState::ListViewRow &row : rows) {
        room += 12 + row.caption.size() * 2;
        for (const QString &item : row.subItems)
            room += 4 + item.size() * 2;
    }
    payload.reserve(room);
    for (const FormState::ListViewRow &row : rows) {
        Payload::putText(payload, row.caption);
        Payload::putNumber(payload, row.imageIndex);
        Payload::putNumber(payload, qint32(row.subItems.size()));
        for (const QString &item : row.subItems)
            Payload::putText(payload, item);
    }
    const quint64 hash = qHash(QByteArrayView(payload), 0);
    QByteArray bytes;
    bytes.reserve(payload.size() + 64 + stamp.size() * 2);
    for (const quint32 number : {Magic, Version, quint32(rows.size()), quint32(hash), quint32(hash >> 32)})
        Payload::putNumber(bytes, qint32(number));
    Payload::putText(bytes, stamp);
    bytes.append(payload);
    try {
        // Statements may hold what their authors typed: the copy is the owner's alone.
        AtomicFile::save(fileName(), bytes, AtomicFile::Access::Private);
    } catch (const FileError &error) {
        // Without a copy that fits the stamp, the next start reads the store itself.
        QFile::remove(fileName());
        qWarning("The history copy was not written: %s", error.what());
    }
}
