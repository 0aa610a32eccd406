#pragma once

// A delimited text file held as a list of lines, read by line and column. Values that hold the separator, a
// double quote or a line break are quoted (see CsvQuoting), so a "line" here is one record: a quoted value may
// span lines of the file. Lines and columns count from 0.

#include <QString>
#include <QStringList>

class CSVFile
{
public:
    // Create: separator ",", and the file's lines when the file exists; a missing file is no error, a file that
    // cannot be read throws FileError.
    explicit CSVFile(const QString &Filename = QString());
    // Destoy: the line list goes with the object.
    ~CSVFile();

    CSVFile(const CSVFile &) = delete;
    CSVFile &operator=(const CSVFile &) = delete;

    // Replaces all lines by the file's; throws FileError.
    void LoadFromFile(const QString &Filename);
    // Writes every line followed by CR LF, replacing the file at once; throws FileError.
    void SaveToFile(const QString &Filename) const;

    int Count() const { return int(cvsdata.size()); }
    // The highest column index of line 0 (its separators outside quotes); 0 without lines.
    int RowsCount() const;
    // The same for a line; 0 past the last line; throws std::out_of_range for a negative index.
    int RowsCount(int Line) const;
    // The text of a column, quotes taken off; empty past the last line or the line's last column. Throws
    // std::out_of_range for a negative line index.
    QString GetValue(int Line, int Row) const;
    // Appends s as the last line; the caller joins the line's values (CsvQuoting::join quotes them).
    void AddValue(const QString &s);
    // The first column of line 0 whose text equals FieldToFind (case-sensitive); 0 when none does.
    int Find(const QString &FieldToFind) const;

    // An empty separator is taken as ",", as the import wizard does.
    void setseparator(const QString &sep);
    QString getsaparator() const { return separator; }

    const QStringList &lines() const { return cvsdata; }

private:
    const QStringList &valuesOf(int Line) const;
    void checkIndex(int Line) const;
    void resplitLoaded();

    QStringList cvsdata;
    QString separator;
    // The loaded text, split again into lines when the separator changes (quotes open only after a separator).
    QString m_loadedText;
    qsizetype m_loadedCount = 0;
    mutable QList<QStringList> m_values;
    mutable bool m_valuesValid = false;
};
