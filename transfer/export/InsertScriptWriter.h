#pragma once

#include "transfer/export/ExportWriter.h"

struct OdbcDriverFamily;
class TField;

// A script of one "INSERT INTO ExportTable VALUES (...);" line per record.
class InsertScriptWriter : public ExportWriter
{
public:
    ExportFormatInfo info() const override;
    QString write(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink) const override;

    static QStringList WriteInsertScript(TCustomADODataSet *NewDS);

    // NULL for a null; numbers unquoted in the C locale; Booleans as the engine writes them (true/false on
    // PostgreSQL, else 1/0); bytes as a hexadecimal literal of the driver's
    // form; other values quoted with inner quotes doubled (and backslashes too where the server reads them).
    static QString literal(const TField &field, const OdbcDriverFamily &family);

    static inline const QString TableName = QStringLiteral("ExportTable");
};
