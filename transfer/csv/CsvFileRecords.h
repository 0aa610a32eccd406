#pragma once

// The records of a delimited text file, read piece by piece as views into the current piece: a file of any
// length is walked holding one piece and the record being read.

#include "foundation/text/TextFileReader.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

class CsvFileRecords
{
public:
    // Throws FileError when the file cannot be opened or read.
    CsvFileRecords(const QString &file, const QString &separator,
                   qsizetype pieceBytes = TextFileReader::DefaultPieceBytes);

    // The values of the next record as CsvQuoting::nextRecordViews gives them (none for a blank line), valid
    // until the next call; false after the last record.
    bool next(std::vector<QStringView> &values);

private:
    TextFileReader m_reader;
    QString m_separator;
    QString m_text;
    qsizetype m_pos = 0;
    bool m_more = false;
    QStringList m_unquoted;
};
