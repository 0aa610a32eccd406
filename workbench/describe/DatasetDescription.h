#pragma once

// The text a description tab shows for a dataset: where its rows come from, one line per field with its
// type, size and whether it takes nulls, and a summary of records and fields.

#include <QString>
#include <QStringList>

class TCustomADODataSet;
class TField;

class DatasetDescription
{
public:
    DatasetDescription() = delete;

    // "SQL : " and the query's text, "Table : " and the table's command text, else empty.
    static QString sourceText(const TCustomADODataSet &dataSet);
    // One field's line: four blanks before the first field only, then the label, the type name, the size in
    // brackets when it is not 0 followed by "NOT NULL" when the driver says the field takes no nulls, and
    // "," except after the last field.
    static QString fieldLine(const TField &field, bool first, bool last);
    // The source line, "---" and the field lines. Throws what the dataset throws.
    static QStringList fieldLines(const TCustomADODataSet &dataSet);
    // The closing entry: records (-1 while the dataset is closed), fields and the comma-separated labels.
    // Never throws; a dataset that is absent counts as closed.
    static QString summary(const TCustomADODataSet *dataSet);
};
