/*
 * Tests DatasetHelpers: the names it gives field types and numeric type codes, its BLOB error
 * texts, building query parameters from text with AddAdoParam, and classifying and saving the
 * fields of an open query. The name tables run through ValuesIn over const arrays, each case named
 * by its label or code. SqliteFixture, from ResultsFixture, supplies the connection, the temporary
 * dir and exec. The AddAdoParam cases insert into a column with no declared type and read back
 * hex(v) and typeof(v), so the stored bytes and the storage class can be checked apart.
 */
#include "workbench/results/DatasetHelpers.h"
#include "foundation/settings/DataDir.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/TADOQuery.h"
#include "tests/workbench/ResultsFixture.h"

#include <QDate>
#include <QFile>
#include <QLocale>

namespace {

using FT = TFieldType;

struct TypeNameCase
{
    const char *label;
    FT type;
    const char *codeType;
    const char *sqlName;
};

// Several types share a name, e.g. Smallint, Word and FMTBcd all expect "Integer". The last three
// types expect empty text from one or both functions.
const TypeNameCase typeNameCases[] = {
    {"Unknown", FT::ftUnknown, "Unknown", "Unknown"},
    {"String", FT::ftString, "string", "Char"},
    {"Smallint", FT::ftSmallint, "int", "Integer"},
    {"Integer", FT::ftInteger, "int", "Integer"},
    {"Word", FT::ftWord, "int", "Integer"},
    {"Largeint", FT::ftLargeint, "int", "BigInt"},
    {"FMTBcd", FT::ftFMTBcd, "int", "Integer"},
    {"Boolean", FT::ftBoolean, "bool", "Integer"},
    {"Float", FT::ftFloat, "double", "Float"},
    {"Currency", FT::ftCurrency, "int", "Numeric"},
    {"BCD", FT::ftBCD, "int", "Numeric"},
    {"Date", FT::ftDate, "DateTime", "Date"},
    {"Time", FT::ftTime, "DateTime", "Time"},
    {"DateTime", FT::ftDateTime, "DateTime", "TimeStamp"},
    {"Bytes", FT::ftBytes, "byte[]", "BLOB"},
    {"VarBytes", FT::ftVarBytes, "byte[]", "VarCHAR"},
    {"AutoInc", FT::ftAutoInc, "int", "AUTOINC"},
    {"Blob", FT::ftBlob, "byte[]", "BLOB"},
    {"Memo", FT::ftMemo, "byte[]", "Clob"},
    {"Graphic", FT::ftGraphic, "byte[]", "BLOB"},
    {"Cursor", FT::ftCursor, "byte[]", "BLOB"},
    {"FixedChar", FT::ftFixedChar, "string", "VarChar"},
    {"WideString", FT::ftWideString, "string", "VarChar"},
    {"ADT", FT::ftADT, "DateTime", "BLOB"},
    {"DataSet", FT::ftDataSet, "byte[]", "BLOB"},
    {"OraBlob", FT::ftOraBlob, "byte[]", "Blob"},
    {"OraClob", FT::ftOraClob, "byte[]", "Clob"},
    {"Guid", FT::ftGuid, "byte[]", "BLOB"},
    {"TimeStamp", FT::ftTimeStamp, "Time", "TIMESTAMP"},
    {"FixedWideChar", FT::ftFixedWideChar, "", ""},
    {"WideMemo", FT::ftWideMemo, "", "Clob"},
    {"Single", FT::ftSingle, "", ""},
};

class TypeNames : public testing::TestWithParam<TypeNameCase>
{
};

TEST_P(TypeNames, NamesTheTypeInCodeAndSql)
{
    const TypeNameCase &c = GetParam();
    EXPECT_EQ(DatasetHelpers::FieldTypeToCodeType(c.type), QString::fromLatin1(c.codeType));
    EXPECT_EQ(DatasetHelpers::FieldTypeToSQLName(c.type), QString::fromLatin1(c.sqlName));
}

INSTANTIATE_TEST_SUITE_P(Table, TypeNames, testing::ValuesIn(typeNameCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(TypeNames, NoFieldIsNil)
{
    // nullptr in place of a field gives "Nil".
    EXPECT_EQ(DatasetHelpers::FieldTypeToCodeType(nullptr), "Nil");
}

struct VarTypeCase
{
    quint16 code;
    const char *name;
};

// The codes are not contiguous. 15, 137 and 65535 expect empty text, and 64 and 32768 expect
// "Unknown" in mixed case.
const VarTypeCase varTypeCases[] = {
    {0, "EMPTY"},      {1, "NULL"},        {2, "SMALLINT"},  {3, "INTEGER"},     {4, "FLOAT"},    {5, "DOUBLE"},
    {6, "INT"},        {7, "DATE"},        {8, "VARCHAR"},   {9, "BLOB"},        {10, "INTEGER"}, {11, "BOOL"},
    {12, "BLOB"},      {13, "UNKNOWN"},    {14, "INTEGER"},  {15, ""},           {16, "CHAR"},    {17, "BLOB"},
    {18, "SMALLINT"},  {19, "INTEGER"},    {20, "INTEGER"},  {21, "INTEGER"},    {64, "Unknown"}, {72, "GUID"},
    {128, "BLOB"},     {129, "CHAR"},      {130, "VARCHAR"}, {131, "INTEGER"},   {132, "DATE"},   {133, "DATE"},
    {134, "TIME"},     {135, "TIMESTAMP"}, {136, "BLOB"},    {137, ""},          {138, "BLOB"},   {139, "INTEGER"},
    {4096, "INTEGER"}, {8192, "BLOB"},     {16384, "BLOB"},  {32768, "Unknown"}, {65535, ""},
};

class VarTypeNames : public testing::TestWithParam<VarTypeCase>
{
};

TEST_P(VarTypeNames, NamesTheOleDbCode)
{
    EXPECT_EQ(DatasetHelpers::VarTypeName(GetParam().code), QString::fromLatin1(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Table, VarTypeNames, testing::ValuesIn(varTypeCases),
                         [](const auto &info) { return "Code" + std::to_string(info.param.code); });

TEST(BlobErrorText, NamesEachCode)
{
    EXPECT_EQ(DatasetHelpers::BlobErrorText(0), "No errors");
    EXPECT_EQ(DatasetHelpers::BlobErrorText(6), "Field is not of BLOB type ");
    EXPECT_EQ(DatasetHelpers::BlobErrorText(255), "Unknown error");
    // Codes without a text give an empty string, unlike 255's "Unknown error".
    EXPECT_EQ(DatasetHelpers::BlobErrorText(1), "");
}

// A parameter sent to SQLite and read back from the table it was inserted into.
struct ParamCase
{
    const char *label;
    FT type;
    const char *value;
    // Expected stored value and its SQLite type; nullptr storedType: nothing is added.
    const char *stored;
    // SQLite's typeof() name for the stored value.
    const char *storedType;
};

// BooleanIsNotAdded still expects the text's length as the return value (see below), though no
// parameter is added.
const ParamCase paramCases[] = {
    {"String", FT::ftString, "abc", "abc", "text"},
    {"Integer", FT::ftInteger, "42", "42", "integer"},
    {"Float", FT::ftFloat, "2.5", "2.5", "real"},
    {"IsoDate", FT::ftDate, "2024-03-05", "2024-03-05", "text"},
    {"BlobFromText", FT::ftBlob, "h\xc3\xa9llo", "h\xc3\xa9llo", "blob"},
    {"MemoFromText", FT::ftMemo, "line", "line", "text"},
    {"BooleanIsNotAdded", FT::ftBoolean, "1", nullptr, nullptr},
};

namespace DatasetHelpersTest {
// The value column has no type, so it is read as hexadecimal text: the same for every stored kind.
void openHex(TADOQuery &read)
{
    DatasetHelpers::OpenQuery(read, "SELECT hex(v), typeof(v) FROM p");
}
} // namespace DatasetHelpersTest

class AddAdoParam : public SqliteFixture, public testing::WithParamInterface<ParamCase>
{
protected:
    // Inserts with the query's parameter list and returns the stored bytes and typeof(value) of the row.
    std::pair<QByteArray, QString> roundTrip(TADOQuery &insert)
    {
        insert.ExecSQL();
        TADOQuery read;
        read.setConnection(&connection);
        DatasetHelpersTest::openHex(read);
        EXPECT_EQ(read.recordCount(), 1);
        // The hex text is decoded back to bytes, so stored values are compared as raw bytes
        // whatever their kind.
        return {QByteArray::fromHex(read.fields(0)->asString().toLatin1()), read.fields(1)->asString()};
    }
};

TEST_P(AddAdoParam, SendsTheValueAsItsType)
{
    const ParamCase &c = GetParam();
    exec("CREATE TABLE p (v)");
    TADOQuery insert;
    insert.setConnection(&connection);
    insert.setSql("INSERT INTO p VALUES (?)");
    const QString value = QString::fromUtf8(c.value);
    // The return value is the text's length in every case, including the one that adds nothing.
    EXPECT_EQ(DatasetHelpers::AddAdoParam(insert, "v", value, c.type), value.size());
    if (!c.storedType) {
        EXPECT_EQ(insert.parameters().count(), 0);
        return;
    }
    ASSERT_EQ(insert.parameters().count(), 1);
    // The parameter's size is the length of the text it was built from.
    EXPECT_EQ(insert.parameters()[0]->size(), value.size());
    const auto [stored, type] = roundTrip(insert);
    EXPECT_EQ(type, QString::fromLatin1(c.storedType));
    EXPECT_EQ(stored, QByteArray(c.stored));
    // Without the file flag nothing is written to blob.dat in the data folder.
    EXPECT_FALSE(QFile::exists(DataDir::GetDataDir() + "blob.dat"));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, AddAdoParam, testing::ValuesIn(paramCases),
                         [](const auto &info) { return std::string(info.param.label); });

// Text that is no value of the chosen type is refused with its text and the parameter's name; nothing is added.
struct RefusedParamCase
{
    const char *label;
    FT type;
    const char *value;
};

class AddAdoParamRefused : public SqliteFixture, public testing::WithParamInterface<RefusedParamCase>
{
};

TEST_P(AddAdoParamRefused, NamesTheParameterAndTheText)
{
    TADOQuery insert;
    insert.setConnection(&connection);
    try {
        DatasetHelpers::AddAdoParam(insert, "qty", QString::fromUtf8(GetParam().value), GetParam().type);
        // Reached only when no EADOError was thrown.
        ADD_FAILURE() << "no error";
    } catch (const EADOError &e) {
        EXPECT_TRUE(e.message().contains("qty")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().value))) << e.message().toStdString();
    }
    // A refused value leaves the parameter list empty.
    EXPECT_EQ(insert.parameters().count(), 0);
}

// A decimal is refused for an integer, and a day that no calendar has is refused for a date.
INSTANTIATE_TEST_SUITE_P(Sqlite, AddAdoParamRefused,
                         testing::Values(RefusedParamCase{"IntegerFromNoNumber", FT::ftInteger, "abc"},
                                         RefusedParamCase{"IntegerWithDecimals", FT::ftInteger, "1.5"},
                                         RefusedParamCase{"FloatFromNoNumber", FT::ftFloat, "x"},
                                         RefusedParamCase{"DateThatDoesNotExist", FT::ftDate, "2023-02-30"}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(SqliteFixture, AddAdoParamTakesTheUsersShortDate)
{
    exec("CREATE TABLE p (v)");
    TADOQuery insert;
    insert.setConnection(&connection);
    insert.setSql("INSERT INTO p VALUES (?)");
    const QDate date(2031, 11, 7);
    // The date is written in the current locale's short format, and the parameter is expected to
    // hold that date.
    DatasetHelpers::AddAdoParam(insert, "d", QLocale().toString(date, QLocale::ShortFormat), FT::ftDate);
    ASSERT_EQ(insert.parameters().count(), 1);
    EXPECT_EQ(insert.parameters()[0]->value().toDate(), date);
    // The refusal leaves the parameter added before in place, so the count stays 1.
    EXPECT_THROW(DatasetHelpers::AddAdoParam(insert, "e", "not a date", FT::ftDate), EADOError);
    EXPECT_EQ(insert.parameters().count(), 1);
}

TEST_F(SqliteFixture, AddAdoParamLoadsAFileOnlyWhenAsked)
{
    exec("CREATE TABLE p (b blob, m text)");
    const QString blobFile = dir.file("picture.bin");
    const QString memoFile = dir.file("note.txt");
    {
        // Both files are written inside a block, so they are closed before AddAdoParam reads them.
        QFile file(blobFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x00\x01\xff", 3));
        QFile memo(memoFile);
        ASSERT_TRUE(memo.open(QIODevice::WriteOnly));
        memo.write("caf\xc3\xa9");
    }
    TADOQuery insert;
    insert.setConnection(&connection);
    insert.setSql("INSERT INTO p VALUES (?, ?)");
    // The trailing true makes the value a path whose file content is bound, as bytes for the BLOB
    // and as text for the memo.
    DatasetHelpers::AddAdoParam(insert, "b", blobFile, FT::ftBlob, true);
    DatasetHelpers::AddAdoParam(insert, "m", memoFile, FT::ftMemo, true);
    insert.ExecSQL();

    // Without the file flag an existing path is just text.
    TADOQuery second;
    second.setConnection(&connection);
    second.setSql("INSERT INTO p VALUES (?, ?)");
    // Same paths without the flag: the path text itself is stored.
    DatasetHelpers::AddAdoParam(second, "b", blobFile, FT::ftBlob);
    DatasetHelpers::AddAdoParam(second, "m", memoFile, FT::ftMemo);
    second.ExecSQL();

    TADOQuery read;
    read.setConnection(&connection);
    // Ordered by rowid so the row bound from the files comes first.
    DatasetHelpers::OpenQuery(read, "SELECT b, m FROM p ORDER BY rowid");
    ASSERT_EQ(read.recordCount(), 2);
    EXPECT_EQ(read.fields(0)->asBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(read.fields(1)->asString(), QString::fromUtf8("caf\xc3\xa9"));
    read.next();
    EXPECT_EQ(read.fields(0)->asBytes(), blobFile.toUtf8());
    EXPECT_EQ(read.fields(1)->asString(), memoFile);

    TADOQuery missing;
    // A path to a file that does not exist throws when the file flag is set, here on a query with
    // no connection.
    EXPECT_THROW(DatasetHelpers::AddAdoParam(missing, "b", dir.file("none"), FT::ftBlob, true), EADOError);
}

TEST(SaveToBlobDat, WritesOneLineToTheDataFolder)
{
    // Non-ASCII text, expected back as UTF-8 bytes followed by CRLF.
    const QString path = DatasetHelpers::SaveToBlobDat(QString::fromUtf8("a\xc3\xa9"));
    EXPECT_EQ(path, DataDir::GetDataDir() + "blob.dat");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("a\xc3\xa9\r\n"));
    // Removed afterwards, since AddAdoParam cases expect blob.dat to be absent.
    file.remove();
}

class FieldTests : public SqliteFixture
{
protected:
    void SetUp() override
    {
        SqliteFixture::SetUp();
        // One row with an integer, a double, empty text, a two-byte BLOB and a NULL, one per check
        // below.
        exec("CREATE TABLE f (i integer, r double, t varchar(10), b blob, n integer)");
        exec("INSERT INTO f VALUES (7, 1.5, '', x'0102', NULL)");
        query.setConnection(&connection);
        DatasetHelpers::OpenQuery(query, "SELECT * FROM f");
    }

    TADOQuery query;
};

TEST_F(FieldTests, ClassifyFields)
{
    const TField *i = query.fields(0), *r = query.fields(1), *t = query.fields(2), *b = query.fields(3),
                 *n = query.fields(4);
    EXPECT_TRUE(DatasetHelpers::IsNumericField(*i));
    EXPECT_TRUE(DatasetHelpers::IsNumericField(*r));
    EXPECT_FALSE(DatasetHelpers::IsNumericField(*t));
    EXPECT_TRUE(DatasetHelpers::IsBlobField(b));
    EXPECT_FALSE(DatasetHelpers::IsBlobField(i));
    EXPECT_FALSE(DatasetHelpers::IsBlobField(nullptr));
    EXPECT_TRUE(DatasetHelpers::IsNullField(*n));
    EXPECT_TRUE(DatasetHelpers::HasTextValue(i));
    // HasTextValue is false for empty text, BLOBs, NULLs and nullptr, and true for a plain
    // integer.
    EXPECT_FALSE(DatasetHelpers::HasTextValue(t)) << "empty text";
    EXPECT_FALSE(DatasetHelpers::HasTextValue(b)) << "BLOB";
    EXPECT_FALSE(DatasetHelpers::HasTextValue(n)) << "null";
    EXPECT_FALSE(DatasetHelpers::HasTextValue(nullptr));
    // The size of the two-byte BLOB.
    EXPECT_EQ(DatasetHelpers::GetFieldDataSize(*b), 2);
}

TEST_F(FieldTests, SaveBlobToFileReportsItsCode)
{
    // Starts at -1, so 0 shows the code was written on success.
    int code = -1;
    const QString target = dir.file("out.bin");
    EXPECT_TRUE(DatasetHelpers::SaveBlobToFile(target, query.fields(3), code));
    EXPECT_EQ(code, 0);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\x01\x02"));

    EXPECT_FALSE(DatasetHelpers::SaveBlobToFile(target, query.fields(0), code));
    // Code 6 for a field that is not a BLOB, and the same for a null field.
    EXPECT_EQ(code, 6);
    EXPECT_FALSE(DatasetHelpers::SaveBlobToFile(target, nullptr, code));
    EXPECT_EQ(code, 6);
    // A target folder that does not exist cannot be written, and the code is 255.
    EXPECT_FALSE(DatasetHelpers::SaveBlobToFile(dir.file("no/such/folder/out.bin"), query.fields(3), code));
    EXPECT_EQ(code, 255);
}

} // namespace
