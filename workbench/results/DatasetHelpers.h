#pragma once

// Free routines over the data layer: running a query from text, building input parameters from text values,
// naming field and column types, testing fields and saving BLOB fields to files. No state.

#include "platform/ado/TFieldType.h"

#include <QDate>
#include <QString>

class TADOQuery;
class TField;

class DatasetHelpers
{
public:
    DatasetHelpers() = delete;

    // SaveBlobToFile result codes.
    static constexpr int BlobSaved = 0;
    static constexpr int BlobNotBlobField = 6;
    static constexpr int BlobSaveFailed = 255;

    // Closes the query when open, sets its text and opens it; errors pass to the caller.
    static void OpenQuery(TADOQuery &query, const QString &sql);

    // Appends one input parameter built from a value text and returns the text's length. valueIsFile says the
    // text names a file whose content is the value (the BLOB and CLOB commands); otherwise a BLOB or memo
    // value is the text itself. Types other than string, integer, float, date, BLOB and memo add nothing.
    // Throws EADOError, naming the parameter and the text, for a number or date that does not convert, and for a
    // file that cannot be read.
    static int AddAdoParam(TADOQuery &query, const QString &name, const QString &value, TFieldType type,
                           bool valueIsFile = false);
    static void AddEmptyParam(TADOQuery &query, const QString &name, int size);
    // Writes the text and a line break to "blob.dat" in the data folder, replacing it; returns the file's path.
    static QString SaveToBlobDat(const QString &text);

    static QString VarTypeName(quint16 oleDbType);
    // "Nil" without a field.
    static QString FieldTypeToCodeType(const TField *field);
    static QString FieldTypeToCodeType(TFieldType type);
    static QString FieldTypeToSQLName(TFieldType type);

    static bool IsNumericField(const TField &field);
    // The value of a numeric field as an SQL number literal; empty for other fields and for infinity and NaN,
    // which go quoted.
    static QString NumberLiteral(const TField &field);
    static bool IsVarBytesField(const TField &field);
    static bool IsBlobField(const TField *field);
    static bool IsNullField(const TField &field);
    static bool HasTextValue(const TField *field);
    static qint64 GetFieldSize(const TField &field);
    static qint64 GetFieldDataSize(const TField &field);

    static bool SaveBlobToFile(const QString &path, const TField *field, int &result);
    static QString BlobErrorText(int result);

    // A date typed as ISO (yyyy-MM-dd) or in the user's short date format; invalid when neither fits.
    static QDate dateFromText(const QString &text);
};
