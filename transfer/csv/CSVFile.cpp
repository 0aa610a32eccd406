/*
 * Holds a delimited file as record strings in cvsdata and splits records into values only when
 * needed. valuesOf splits every record into m_values on first use and reuses the result until a
 * load or a separator change marks it stale; AddValue extends it in place while it is current. The
 * loaded text is kept because record ends depend on quoting, and quoting depends on the separator.
 * A new separator therefore splits that text into records again, keeping lines added after the
 * load.
 */
#include "transfer/csv/CSVFile.h"

#include "foundation/text/TextFiles.h"
#include "platform/files/FileError.h"
#include "transfer/csv/CsvQuoting.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

CSVFile::CSVFile(const QString &Filename)
    : separator(QStringLiteral(","))
{
    // A missing or unnamed file leaves the object empty with the default separator.
    if (!Filename.isEmpty() && QFileInfo::exists(Filename))
        LoadFromFile(Filename);
}

CSVFile::~CSVFile() = default;

void CSVFile::LoadFromFile(const QString &Filename)
{
    QFile file(Filename);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(Filename, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(Filename, file.errorString());
    m_loadedText = TextFiles::decode(bytes);
    // Records are split with the separator current at load time; setseparator splits them again
    // later if the separator changes.
    cvsdata = CsvQuoting::splitRecords(m_loadedText, separator);
    m_loadedCount = cvsdata.size();
    m_valuesValid = false;
}

void CSVFile::SaveToFile(const QString &Filename) const
{
    TextFiles::writeWholeFile(Filename, TextFiles::encode(TextFiles::joinLines(cvsdata)));
}

void CSVFile::checkIndex(int Line) const
{
    // Only negative indexes throw. Callers turn an index past the end into an empty result.
    if (Line < 0)
        throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(Line).toStdString());
}

const QStringList &CSVFile::valuesOf(int Line) const
{
    if (!m_valuesValid) {
        m_values.clear();
        m_values.reserve(cvsdata.size());
        for (const QString &line : cvsdata)
            m_values.append(CsvQuoting::splitValues(line, separator));
        m_valuesValid = true;
    }
    return m_values.at(Line);
}

int CSVFile::RowsCount() const
{
    return cvsdata.isEmpty() ? 0 : RowsCount(0);
}

int CSVFile::RowsCount(int Line) const
{
    checkIndex(Line);
    if (Line >= Count())
        return 0;
    // The highest column index is one less than the value count: "a,b,c" has three values, so it
    // gives 2.
    return int(valuesOf(Line).size()) - 1;
}

QString CSVFile::GetValue(int Line, int Row) const
{
    checkIndex(Line);
    if (Line >= Count() || Row < 0)
        return QString();
    const QStringList &values = valuesOf(Line);
    return Row < values.size() ? values.at(Row) : QString();
}

void CSVFile::AddValue(const QString &s)
{
    cvsdata.append(s);
    if (m_valuesValid)
        m_values.append(CsvQuoting::splitValues(s, separator));
}

int CSVFile::Find(const QString &FieldToFind) const
{
    // Column 0 and "not found" both return 0, so callers cannot tell them apart.
    if (cvsdata.isEmpty())
        return 0;
    const QStringList &header = valuesOf(0);
    for (int i = 0; i < header.size(); ++i) {
        if (header.at(i) == FieldToFind)
            return i;
    }
    return 0;
}

void CSVFile::setseparator(const QString &sep)
{
    const QString value = sep.isEmpty() ? QStringLiteral(",") : sep;
    // An unchanged separator keeps the split records and the cached values.
    if (value == separator)
        return;
    separator = value;
    resplitLoaded();
    m_valuesValid = false;
}

void CSVFile::resplitLoaded()
{
    // With nothing loaded, cvsdata holds only added lines and is left as it is.
    if (m_loadedCount == 0 || m_loadedText.isEmpty())
        return;
    // Lines added after the load stay as they were given.
    const QStringList added = cvsdata.mid(m_loadedCount);
    cvsdata = CsvQuoting::splitRecords(m_loadedText, separator);
    m_loadedCount = cvsdata.size();
    cvsdata += added;
}
