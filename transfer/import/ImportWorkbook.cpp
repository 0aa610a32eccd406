/*
 * Picks the reader for an import workbook by its leading bytes: a file that starts with the
 * compound-document signature goes to XlsReader, and any other file goes to the .xlsx loader.
 */
#include "transfer/import/ImportWorkbook.h"

#include "transfer/import/XlsReader.h"

#include <QFile>

bool ImportWorkbook::isXlsFile(const QString &fileName)
{
    static const QByteArray compoundDocument("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    QFile file(fileName);
    // A file that cannot be opened counts as not .xls, so load hands it to XlsxWorkbook::load to
    // report.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(compoundDocument.size()) == compoundDocument;
}

XlsxWorkbook ImportWorkbook::load(const QString &fileName)
{
    if (isXlsFile(fileName))
        return XlsReader::read(fileName);
    return XlsxWorkbook::load(fileName);
}
