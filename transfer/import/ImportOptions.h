#pragma once

#include <QString>
#include <QStringList>

enum class ImportFormat { Csv = 0, Excel = 1, Json = 2 };

// How header texts become column names.
enum class HeaderNames { AsIs = 0, Quoted = 1, DeleteSpaces = 2 };

// The import wizard's choices as the script generators read them.
struct ImportOptions
{
    QString tableName = QStringLiteral("language");
    QString separator = QStringLiteral(",");
    // CSV: data lines are those after this 0-based line; Excel: the 1-based row where data starts.
    int firstRow = 1;
    // Excel: the 1-based column whose first empty cell ends the data.
    QString cellEnd = QStringLiteral("1");
    int headerRow = 0;
    HeaderNames headerNames = HeaderNames::DeleteSpaces;
    bool clearBeforeInsert = false;
    bool nulls = false;
    // Removes ";" and "'" from every value; off, since quotes are doubled anyway.
    bool filterSep = false;
    bool ignoreFields = false;
    bool calc = false;
    bool dateConvert = false;
    bool multipleFiles = true;
    bool generateName = false;
    bool generateFields = false;
    QString fileName;
    QStringList files;
};
