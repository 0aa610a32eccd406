/*
 * Reads one column of the owning dataset at its current physical row, asking currentRow() on every
 * call, so a field follows the cursor. Each accessor returns a neutral value (empty text, zero, an
 * empty variant) when there is no current record, and otherwise delegates to ColumnData at that
 * row.
 */
#include "platform/ado/TField.h"

#include "platform/ado/EADOError.h"
#include "platform/ado/TCustomADODataSet.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"

#include <QIODevice>

TField::TField(TCustomADODataSet *dataSet, int index)
    : m_dataSet(dataSet)
    , m_index(index)
{}

const ColumnData &TField::data() const
{
    return m_dataSet->column(m_index);
}

qint64 TField::row() const
{
    return m_dataSet->currentRow();
}

TFieldType TField::valueType() const
{
    const qint64 r = row();
    // Without a current record, the declared type stands in for the stored one.
    return r < 0 ? dataType() : data().fieldTypeAt(r);
}

bool TField::isBlobType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftBlob:
    case TFieldType::ftMemo:
    case TFieldType::ftGraphic:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftParadoxOle:
    case TFieldType::ftDBaseOle:
    case TFieldType::ftTypedBinary:
    case TFieldType::ftOraBlob:
    case TFieldType::ftOraClob:
    case TFieldType::ftWideMemo:
        return true;
    default:
        return false;
    }
}

QString TField::displayText() const
{
    const qint64 r = row();
    // With no current record, binary BLOB columns still show "(BLOB)", while other fields show
    // nothing.
    if (r < 0)
        return isBlob() && data().info().storage == ColumnStorage::Binary ? QStringLiteral("(BLOB)") : QString();
    return data().displayTextAt(r);
}

QString TField::asString() const
{
    const qint64 r = row();
    return r < 0 ? QString() : data().textAt(r);
}

QString TField::asSqlText() const
{
    const qint64 r = row();
    return r < 0 ? QString() : data().sqlTextAt(r);
}

qint64 TField::asInteger() const
{
    const qint64 r = row();
    return r < 0 ? 0 : data().integerValueAt(r);
}

double TField::asFloat() const
{
    const qint64 r = row();
    return r < 0 ? 0 : data().floatValueAt(r);
}

QByteArray TField::asBytes() const
{
    const qint64 r = row();
    // A null value gives empty bytes, not an error.
    if (r < 0 || data().isNull(r))
        return QByteArray();
    const ColumnStorage storage = data().info().storage;
    // Text and binary storage hand over their raw bytes; any other storage converts its text form
    // to UTF-8.
    if (storage == ColumnStorage::Text || storage == ColumnStorage::Binary)
        return data().bytesAt(r).toByteArray();
    return data().textAt(r).toUtf8();
}

QVariant TField::value() const
{
    const qint64 r = row();
    return r < 0 ? QVariant() : data().variantAt(r);
}

QVariant TField::parameterValue() const
{
    const qint64 r = row();
    return r < 0 ? QVariant() : data().parameterAt(r);
}

bool TField::isNull() const
{
    const qint64 r = row();
    return r < 0 || data().isNull(r);
}

bool TField::isBlob() const
{
    return isBlobType(dataType());
}

qint64 TField::size() const
{
    const ColumnInfo &info = data().info();
    // For ftBCD the size is the number of decimals; this is checked before the storage, so it
    // applies even where the storage is text.
    if (info.fieldType == TFieldType::ftBCD)
        return info.decimals;
    if (info.storage == ColumnStorage::Text || info.storage == ColumnStorage::Binary)
        return info.size;
    return 0;
}

qint64 TField::dataSize() const
{
    const qint64 r = row();
    return r < 0 ? 0 : data().dataSizeAt(r);
}

void TField::saveToFile(const QString &fileName) const
{
    try {
        // A FileError from AtomicFile becomes an EADOError that carries the file name and the
        // reason.
        AtomicFile::save(fileName, asBytes());
    } catch (const FileError &error) {
        throw EADOError(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, error.reason()));
    }
}

void TField::saveToStream(QIODevice &stream) const
{
    const QByteArray bytes = asBytes();
    // A short write counts as a failure and is reported with the device's error text.
    if (stream.write(bytes) != bytes.size())
        throw EADOError(
            QStringLiteral("Cannot write the value of field %1: %2").arg(fieldName(), stream.errorString()));
}
