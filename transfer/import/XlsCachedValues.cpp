/*
 * Recovers the Boolean, error and cached formula-result cells of a legacy Excel workbook straight
 * from its bytes. CompoundFile parses the container once, in its constructor: sector size, sector
 * table, directory, mini table and mini stream. It then hands out whole streams by name. read
 * walks the records of the workbook stream, maps each sheet's start offset to its listing index,
 * and turns the relevant records into cells. Every read goes through u16 and u32, which yield zero
 * outside the buffer, so damaged input only shortens chains and streams.
 */
#include "transfer/import/XlsCachedValues.h"

#include <QHash>
#include <QString>

#include <cstring>

namespace {

// Sector numbers at or above this end a chain, and every chain loop below stops on them.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 HeaderFatEntries = 109;

// Reads little-endian and gives 0 when either byte lies outside the buffer: the bytes 0x34 0x12
// give 0x1234.
quint16 u16(const QByteArray &bytes, qsizetype at)
{
    if (at < 0 || at + 2 > bytes.size())
        return 0;
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

quint32 u32(const QByteArray &bytes, qsizetype at)
{
    // Built from two u16 reads, so a value that straddles the end of the buffer keeps only its low
    // half.
    return quint32(u16(bytes, at)) | quint32(u16(bytes, at + 2)) << 16;
}

// The compound file's streams, read by the published layout: sector tables, directory, mini stream.
class CompoundFile
{
public:
    // Holds only a reference to file, which must outlive the object. On a bad signature or bad
    // sector sizes all tables stay empty, and stream() then returns nothing.
    explicit CompoundFile(const QByteArray &file)
        : m_file(file)
    {
        static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (file.size() < 512 || std::memcmp(file.constData(), signature, 8) != 0)
            return;
        const int shift = u16(file, 0x1E);
        const int miniShift = u16(file, 0x20);
        // The accepted shifts give sectors of 128 bytes up to 64 KiB, with mini sectors always
        // smaller than sectors.
        if (shift < 7 || shift > 16 || miniShift < 1 || miniShift >= shift)
            return;
        m_sectorSize = qsizetype(1) << shift;
        m_miniSize = qsizetype(1) << miniShift;
        m_cutoff = u32(file, 0x38);
        // The sectors of the sector table: 109 listed in the header, the rest in a chain of list sectors.
        QList<quint32> fatSectors;
        for (quint32 i = 0; i < HeaderFatEntries; ++i)
            fatSectors.append(u32(file, 0x4C + 4 * i));
        quint32 listSector = u32(file, 0x44);
        // Each list sector holds sectorSize / 4 - 1 entries and, in its last four bytes, the
        // number of the next list sector. The walk stops on the count from the header, on the end
        // marker, or once 2^20 entries are listed.
        for (quint32 n = u32(file, 0x48); n > 0 && listSector < EndOfChain && fatSectors.size() < 1 << 20; --n) {
            const qsizetype at = offsetOf(listSector);
            const qsizetype entries = m_sectorSize / 4 - 1;
            for (qsizetype i = 0; i < entries; ++i)
                fatSectors.append(u32(file, at + 4 * i));
            listSector = u32(file, at + 4 * entries);
        }
        const quint32 fatCount = u32(file, 0x2C);
        // Table sectors are read only up to the header's count, and never past those actually
        // listed.
        for (quint32 i = 0; i < fatCount && i < quint32(fatSectors.size()); ++i) {
            const qsizetype at = offsetOf(fatSectors[i]);
            for (qsizetype e = 0; e < m_sectorSize / 4; ++e)
                m_fat.append(u32(file, at + 4 * e));
        }
        // A size of -1 leaves these chains untruncated; the mini stream's start and size come from
        // the first directory entry.
        m_directory = chain(u32(file, 0x30), -1);
        m_miniFat = chain(u32(file, 0x3C), -1);
        if (m_directory.size() >= 128)
            m_miniStream = chain(u32(m_directory, 0x74), u32(m_directory, 0x78));
    }

    // The stream of the root storage with one of the names; empty when there is none.
    QByteArray stream(const QStringList &names) const
    {
        // Entries are 128 bytes each, and only those whose type byte is 2 are considered.
        for (qsizetype entry = 0; entry + 128 <= m_directory.size(); entry += 128) {
            if (quint8(m_directory[entry + 0x42]) != 2)
                continue;
            // The stored length counts bytes including a terminating character: a value of 18 for
            // "Workbook" gives 18 / 2 - 1 = 8 characters.
            const int length = u16(m_directory, entry + 0x40);
            if (length < 2 || length > 64)
                continue;
            const QString name =
                QString::fromUtf16(reinterpret_cast<const char16_t *>(m_directory.constData() + entry), length / 2 - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                continue;
            const quint32 start = u32(m_directory, entry + 0x74);
            const quint32 size = u32(m_directory, entry + 0x78);
            // Streams smaller than the cutoff live in the mini stream; the rest live in ordinary
            // sectors.
            return size < m_cutoff ? miniChain(start, size) : chain(start, size);
        }
        return {};
    }

private:
    // The header fills the first sector-sized block, so with 512-byte sectors sector 0 starts at
    // byte 512.
    qsizetype offsetOf(quint32 sector) const { return (qsizetype(sector) + 1) * m_sectorSize; }

    QByteArray chain(quint32 sector, qint64 size) const
    {
        QByteArray out;
        // A chain longer than the table loops.
        for (qsizetype steps = 0; sector < EndOfChain && sector < quint32(m_fat.size()) && steps <= m_fat.size();
             ++steps) {
            const qsizetype at = offsetOf(sector);
            // A sector that runs past the end of the file ends the chain with what was read so
            // far.
            if (at + m_sectorSize > m_file.size())
                break;
            out.append(m_file.constData() + at, m_sectorSize);
            sector = m_fat[sector];
        }
        // Chains are read in whole sectors, and a known size trims the tail: a 700-byte stream
        // over 512-byte sectors reads 1024 bytes and keeps 700.
        if (size >= 0 && size < out.size())
            out.truncate(qsizetype(size));
        return out;
    }

    QByteArray miniChain(quint32 sector, qint64 size) const
    {
        QByteArray out;
        const qsizetype entries = m_miniFat.size() / 4;
        for (qsizetype steps = 0; sector < EndOfChain && sector < quint32(entries) && steps <= entries; ++steps) {
            // Mini sectors are numbered from the start of the mini stream, with no header block
            // before them.
            const qsizetype at = qsizetype(sector) * m_miniSize;
            if (at + m_miniSize > m_miniStream.size())
                break;
            out.append(m_miniStream.constData() + at, m_miniSize);
            // The next mini sector is the four-byte entry at the current sector's index in the
            // mini table.
            sector = u32(m_miniFat, 4 * qsizetype(sector));
        }
        if (size < out.size())
            out.truncate(qsizetype(size));
        return out;
    }

    const QByteArray &m_file;
    qsizetype m_sectorSize = 512;
    qsizetype m_miniSize = 64;
    quint32 m_cutoff = 4096;
    QList<quint32> m_fat;
    QByteArray m_directory;
    QByteArray m_miniFat;
    QByteArray m_miniStream;
};

// Maps the error byte of a cell to its displayed text; any code not listed reads as "#N/A".
QString errorText(int code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

// A string of a STRING record: a character count, an options byte (bit 0: two bytes a character), the characters.
QString biffString(const QByteArray &data)
{
    // Lengths are clipped to the bytes present: 10 bytes of wide data hold (10 - 3) / 2 = 3
    // characters, whatever the count says.
    const int count = u16(data, 0);
    const bool wide = data.size() > 2 && (quint8(data[2]) & 1);
    if (wide) {
        const qsizetype length = std::min<qsizetype>(count, (data.size() - 3) / 2);
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(data.constData() + 3), length);
    }
    return QString::fromLatin1(data.constData() + 3, std::min<qsizetype>(count, data.size() - 3));
}

} // namespace

// Makes one pass over the workbook stream; an absent stream or a broken container gives an empty
// list.
QList<XlsCachedValues::Cell> XlsCachedValues::read(const QByteArray &file)
{
    const CompoundFile compound(file);
    const QByteArray book = compound.stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
    QHash<quint32, int> sheetAt; // the offset of a sheet's BOF, by the order the workbook lists the sheets
    QList<Cell> cells;
    int sheet = -1;
    // A formula whose value is text: the STRING record after it holds the text.
    qsizetype pendingString = -1;
    // Each record is a two-byte type and a two-byte length, followed by that many bytes; mid clips
    // the last record at the end of the stream.
    for (qsizetype at = 0; at + 4 <= book.size();) {
        const quint16 type = u16(book, at);
        const quint16 length = u16(book, at + 2);
        const QByteArray data = book.mid(at + 4, length);
        const qsizetype start = at;
        at += 4 + length;
        switch (type) {
        case 0x0085: // BOUNDSHEET
            // A BOUNDSHEET's first field is the stream offset of its sheet's BOF, and sheets are
            // numbered in the order these records appear.
            sheetAt.insert(u32(data, 0), int(sheetAt.size()));
            break;
        case 0x0809: // BOF
            // Cells are collected only inside a BOF whose type field is 0x0010 and whose offset a
            // BOUNDSHEET listed. Any other BOF stops collecting until the next one, and every BOF
            // drops a pending text.
            sheet = u16(data, 2) == 0x0010 ? sheetAt.value(quint32(start), -1) : -1;
            pendingString = -1;
            break;
        case 0x0205: // BOOLERR
            if (sheet >= 0 && data.size() >= 8) {
                // The record holds row and column first, then a value byte and a flag byte that
                // tells an error from a Boolean.
                const int value = quint8(data[6]);
                cells.append({sheet, u16(data, 0), u16(data, 2),
                              data[7] ? XlsxCell{XlsxCellKind::Error, 0, errorText(value), {}}
                                      : XlsxCell::fromNumber(value != 0 ? 1 : 0)});
            }
            break;
        case 0x0006: { // FORMULA
            // A new formula drops any earlier one still waiting for its text.
            pendingString = -1;
            if (sheet < 0 || data.size() < 14)
                break;
            // A value that is no number marks its last two bytes and says its kind in the first.
            const bool number = u16(data, 12) != 0xFFFF;
            const int kind = quint8(data[6]);
            XlsxCell value;
            // The eight result bytes from offset 6 are copied as a double in the host's byte
            // order.
            if (number) {
                double stored = 0;
                std::memcpy(&stored, data.constData() + 6, sizeof stored);
                value = XlsxCell::fromNumber(stored);
            } else if (kind == 0) {
                value = XlsxCell::fromText(QString());
            } else if (kind == 1) {
                value = XlsxCell::fromNumber(quint8(data[8]) != 0 ? 1 : 0);
            } else if (kind == 2) {
                value = XlsxCell{XlsxCellKind::Error, 0, errorText(quint8(data[8])), {}};
            } else {
                break; // an empty text
            }
            cells.append({sheet, u16(data, 0), u16(data, 2), value});
            // The cell is stored first with empty text, so a STRING record that never arrives
            // leaves it empty rather than missing.
            if (!number && kind == 0)
                pendingString = cells.size() - 1;
            break;
        }
        case 0x0207: // STRING
            // A STRING record with no formula waiting for it is ignored.
            if (pendingString >= 0)
                cells[pendingString].value = XlsxCell::fromText(biffString(data));
            pendingString = -1;
            break;
        default:
            break;
        }
    }
    return cells;
}
