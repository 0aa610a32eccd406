/*
 * Connects typed input to the data layer: it reopens queries with new SQL, turns value texts into
 * input parameters, names field types from a lookup table built on first use, and tests or saves
 * single fields. Both type-name lookups share that table, and a type without an entry gets an
 * empty name. AddAdoParam reads dates through dateFromText and starts file-backed BLOBs with
 * AddEmptyParam. SaveBlobToFile reports through the codes that BlobErrorText turns into messages.
 * The field tests that call into a field catch its std::exceptions and answer false.
 */
#include "workbench/results/DatasetHelpers.h"

#include "foundation/settings/DataDir.h"
#include "foundation/text/TextFiles.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"

#include <QDate>
#include <QHash>
#include <QLocale>

#include <exception>

namespace {

using FT = TFieldType;

struct TypeNames
{
    const char *codeType;
    const char *sqlName;
};

// Indexed by the type's ordinal; types without a row give empty texts.
const QHash<int, TypeNames> &typeNames()
{
    // The lambda runs only on the first call, because C++ runs a function-local static's
    // initializer once, even when threads race to it; every later call returns the same table.
    static const QHash<int, TypeNames> table = [] {
        QHash<int, TypeNames> t;
        // Maps each type in the list to the same pair. QHash::insert overwrites, so a later add
        // for a type already present would replace its pair.
        auto add = [&t](std::initializer_list<FT> types, const char *code, const char *sql) {
            for (FT type : types)
                t.insert(int(type), TypeNames{code, sql});
        };
        add({FT::ftUnknown}, "Unknown", "Unknown");
        add({FT::ftString}, "string", "Char");
        add({FT::ftSmallint, FT::ftInteger, FT::ftWord, FT::ftFMTBcd}, "int", "Integer");
        // Types whose values an Integer column would cut keep a type that holds them.
        add({FT::ftLargeint}, "int", "BigInt");
        add({FT::ftBoolean}, "bool", "Integer");
        add({FT::ftFloat}, "double", "Float");
        add({FT::ftCurrency, FT::ftBCD}, "int", "Numeric");
        add({FT::ftDate}, "DateTime", "Date");
        add({FT::ftTime}, "DateTime", "Time");
        add({FT::ftDateTime}, "DateTime", "TimeStamp");
        add({FT::ftBytes}, "byte[]", "BLOB");
        add({FT::ftVarBytes}, "byte[]", "VarCHAR");
        add({FT::ftAutoInc}, "int", "AUTOINC");
        add({FT::ftBlob, FT::ftGraphic, FT::ftFmtMemo, FT::ftParadoxOle, FT::ftDBaseOle, FT::ftTypedBinary,
             FT::ftCursor},
            "byte[]", "BLOB");
        add({FT::ftMemo}, "byte[]", "Clob");
        add({FT::ftFixedChar, FT::ftWideString}, "string", "VarChar");
        add({FT::ftADT}, "DateTime", "BLOB");
        add({FT::ftArray, FT::ftReference, FT::ftDataSet}, "byte[]", "BLOB");
        add({FT::ftOraBlob}, "byte[]", "Blob");
        add({FT::ftOraClob}, "byte[]", "Clob");
        add({FT::ftVariant, FT::ftInterface, FT::ftIDispatch, FT::ftGuid}, "byte[]", "BLOB");
        add({FT::ftTimeStamp}, "Time", "TIMESTAMP");
        // Wide memos have no code type; as SQL they are character data.
        add({FT::ftWideMemo}, "", "Clob");
        return t;
    }();
    return table;
}

} // namespace

void DatasetHelpers::OpenQuery(TADOQuery &query, const QString &sql)
{
    // Closing first lets the new text take effect on a query that was already open; open then runs
    // it, and anything it throws reaches the caller.
    query.close();
    query.setSql(sql);
    query.open();
}

QDate DatasetHelpers::dateFromText(const QString &text)
{
    // Surrounding blanks are dropped first. ISO is tried before the locale, so an ISO text reads
    // the same under every locale.
    const QString trimmed = text.trimmed();
    QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (date.isValid())
        return date;
    const QLocale locale;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // A short format that already has four year digits needs no century guess, and its result is
    // final whether valid or not.
    if (format.contains(QLatin1String("yyyy")))
        return locale.toDate(trimmed, format);
    // Qt reads two digits as 19xx; users mean the century within fifty years of today.
    date = locale.toDate(trimmed, format);
    if (date.isValid()) {
        // Qt gives a two-digit 30 as 1930. Adding 100 moves it to 2030 when 2030 is at most fifty
        // years after the current year; otherwise 1930 stands.
        if (date.year() + 100 <= QDate::currentDate().year() + 50)
            date = date.addYears(100);
        return date;
    }
    // Short formats with two-digit years also take four digits, as users type them.
    QString fourDigits = format;
    // Reached only when the two-digit parse failed, for instance because all four year digits were
    // typed. Widening yy to yyyy lets such text parse, and a date that is still invalid means
    // neither form fits.
    fourDigits.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    date = locale.toDate(trimmed, fourDigits);
    return date;
}

int DatasetHelpers::AddAdoParam(TADOQuery &query, const QString &name, const QString &value, TFieldType type,
                                bool valueIsFile)
{
    TParameters &parameters = query.parameters();
    // The text's length in UTF-16 units is the size every created parameter gets and what the
    // function returns, whatever the value turns into.
    const int size = int(value.size());
    constexpr auto input = TParameterDirection::pdInput;
    switch (type) {
    case FT::ftString:
        parameters.createParameter(name, FT::ftString, input, size, value);
        break;
    case FT::ftInteger: {
        bool ok = false;
        // Blanks around the number are allowed. Anything that is not a whole number in qlonglong
        // range throws before a parameter is appended.
        const qlonglong number = value.trimmed().toLongLong(&ok);
        if (!ok)
            throw EADOError(QStringLiteral("%1: '%2' is not a valid integer").arg(name, value));
        parameters.createParameter(name, FT::ftInteger, input, size, number);
        break;
    }
    case FT::ftFloat: {
        bool ok = false;
        // The C locale is tried first, so a dot decimal always works. Only after it fails is the
        // user's locale tried, which accepts a comma decimal where that locale uses one.
        double number = value.trimmed().toDouble(&ok);
        if (!ok)
            number = QLocale().toDouble(value.trimmed(), &ok);
        if (!ok)
            throw EADOError(QStringLiteral("%1: '%2' is not a valid number").arg(name, value));
        parameters.createParameter(name, FT::ftFloat, input, size, number);
        break;
    }
    case FT::ftDate: {
        // Dates accept ISO text and the user's short format, with its two-digit-year rule.
        const QDate date = dateFromText(value);
        if (!date.isValid())
            throw EADOError(QStringLiteral("%1: '%2' is not a valid date").arg(name, value));
        parameters.createParameter(name, FT::ftDate, input, size, date);
        break;
    }
    case FT::ftBlob:
        if (valueIsFile) {
            // A file-backed BLOB starts as an empty ftUnknown parameter. The last item in the
            // collection is then taken as the one just appended, and it is loaded from the named
            // file.
            AddEmptyParam(query, name, size);
            parameters.items(parameters.count() - 1)->loadFromFile(value, FT::ftBlob);
        } else {
            // An inline BLOB value is the text's UTF-8 bytes.
            parameters.createParameter(name, FT::ftBlob, input, size, value.toUtf8());
        }
        break;
    case FT::ftMemo:
        if (valueIsFile) {
            // The memo parameter is created with the value 0, and loadFromFile then fills it from
            // the named file.
            TParameter *parameter = parameters.createParameter(name, FT::ftMemo, input, size, 0);
            parameter->loadFromFile(value, FT::ftMemo);
        } else {
            parameters.createParameter(name, FT::ftMemo, input, size, value);
        }
        break;
    // Any other type appends no parameter, yet the text length is still returned.
    default:
        break;
    }
    return size;
}

void DatasetHelpers::AddEmptyParam(TADOQuery &query, const QString &name, int size)
{
    // An input parameter of type ftUnknown with value 0; AddAdoParam loads a file into one of
    // these for file-backed BLOBs.
    query.parameters().createParameter(name, FT::ftUnknown, TParameterDirection::pdInput, size, 0);
}

QString DatasetHelpers::SaveToBlobDat(const QString &text)
{
    // The file name is appended to the data folder text with no separator added here. Every call
    // writes the same file, so each call replaces what the last one wrote.
    const QString path = DataDir::GetDataDir() + QStringLiteral("blob.dat");
    try {
        // A FileError comes back as EADOError carrying the path and the reason, so callers catch
        // one error type for this write as for queries.
        AtomicFile::save(path, text.toUtf8() + TextFiles::LineEnd);
    } catch (const FileError &error) {
        throw EADOError(QStringLiteral("Cannot write file \"%1\": %2").arg(path, error.reason()));
    }
    return path;
}

QString DatasetHelpers::VarTypeName(quint16 oleDbType)
{
    // Several codes share one name, and a code without an entry gives an empty string through
    // QHash::value.
    static const QHash<quint16, QString> names{
        {0, "EMPTY"},       {1, "NULL"},        {2, "SMALLINT"},  {3, "INTEGER"},   {4, "FLOAT"},      {5, "DOUBLE"},
        {6, "INT"},         {7, "DATE"},        {8, "VARCHAR"},   {9, "BLOB"},      {10, "INTEGER"},   {11, "BOOL"},
        {12, "BLOB"},       {13, "UNKNOWN"},    {14, "INTEGER"},  {16, "CHAR"},     {17, "BLOB"},      {18, "SMALLINT"},
        {19, "INTEGER"},    {20, "INTEGER"},    {21, "INTEGER"},  {64, "Unknown"},  {72, "GUID"},      {128, "BLOB"},
        {129, "CHAR"},      {130, "VARCHAR"},   {131, "INTEGER"}, {132, "DATE"},    {133, "DATE"},     {134, "TIME"},
        {135, "TIMESTAMP"}, {136, "BLOB"},      {138, "BLOB"},    {139, "INTEGER"}, {4096, "INTEGER"}, {8192, "BLOB"},
        {16384, "BLOB"},    {32768, "Unknown"},
    };
    return names.value(oleDbType);
}

QString DatasetHelpers::FieldTypeToCodeType(const TField *field)
{
    // A null pointer gives Nil instead of an empty name, so a missing field stays apart from a
    // type that has no code name.
    return field ? FieldTypeToCodeType(field->dataType()) : QStringLiteral("Nil");
}

QString DatasetHelpers::FieldTypeToCodeType(TFieldType type)
{
    // A type missing from the table and a type stored with an empty code name, such as ftWideMemo,
    // both give an empty QString.
    const auto it = typeNames().constFind(int(type));
    return it == typeNames().cend() ? QString() : QString::fromLatin1(it->codeType);
}

QString DatasetHelpers::FieldTypeToSQLName(TFieldType type)
{
    const auto it = typeNames().constFind(int(type));
    // The same lookup as the code name, reading the SQL half of the pair.
    return it == typeNames().cend() ? QString() : QString::fromLatin1(it->sqlName);
}

QString DatasetHelpers::NumberLiteral(const TField &field)
{
    if (!IsNumericField(field))
        return QString();
    // Every number ends in a digit; NaN and Infinity, which exact and floating columns hold, do not.
    QString text = field.asSqlText();
    // 12.5 ends in 5 and is returned as it is. NaN ends in N and gives an empty string, as an
    // empty text does.
    return !text.isEmpty() && text.back().isDigit() ? text : QString();
}

bool DatasetHelpers::IsNumericField(const TField &field)
{
    // Integer, floating, currency, BCD and auto-increment types count as numeric; every other
    // type, ftFMTBcd and ftBoolean included, does not.
    switch (field.dataType()) {
    case FT::ftSmallint:
    case FT::ftInteger:
    case FT::ftWord:
    case FT::ftFloat:
    case FT::ftCurrency:
    case FT::ftBCD:
    case FT::ftAutoInc:
    case FT::ftLargeint:
        return true;
    default:
        return false;
    }
}

bool DatasetHelpers::IsVarBytesField(const TField &field)
{
    return field.dataType() == FT::ftVarBytes;
}

bool DatasetHelpers::IsBlobField(const TField *field)
{
    try {
        // The pointer is tested before isBlob is called, so a null field gives false without
        // calling into a field.
        return field && field->isBlob();
    } catch (const std::exception &) {
        return false; // a field that cannot tell is treated as no BLOB, as callers expect
    }
}

bool DatasetHelpers::IsNullField(const TField &field)
{
    return field.isNull();
}

bool DatasetHelpers::HasTextValue(const TField *field)
{
    try {
        // The tests run in this order so that asString is called only on a non-null value that is
        // not a BLOB; an empty string counts as no text.
        return field && !field->isNull() && !field->isBlob() && !field->asString().isEmpty();
    } catch (const std::exception &) {
        return false; // an unreadable value has no text to show
    }
}

qint64 DatasetHelpers::GetFieldSize(const TField &field)
{
    return field.size();
}

qint64 DatasetHelpers::GetFieldDataSize(const TField &field)
{
    return field.dataSize();
}

bool DatasetHelpers::SaveBlobToFile(const QString &path, const TField *field, int &result)
{
    if (!IsBlobField(field)) {
        result = BlobNotBlobField;
        return false;
    }
    // The success code is set before the attempt, so only a std::exception from saveToFile turns
    // it into BlobSaveFailed. True comes back exactly when result is BlobSaved.
    result = BlobSaved;
    try {
        field->saveToFile(path);
    } catch (const std::exception &) {
        result = BlobSaveFailed;
        return false;
    }
    return true;
}

QString DatasetHelpers::BlobErrorText(int result)
{
    // Codes other than the three constants give an empty text.
    switch (result) {
    case BlobSaved:
        return QStringLiteral("No errors");
    case BlobNotBlobField:
        return QStringLiteral("Field is not of BLOB type ");
    case BlobSaveFailed:
        return QStringLiteral("Unknown error");
    default:
        return QString();
    }
}
