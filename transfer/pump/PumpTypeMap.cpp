#include "transfer/pump/PumpTypeMap.h"

#include "workbench/results/DatasetHelpers.h"

#include <QRegularExpression>

#include <optional>

namespace {

using FT = TFieldType;
using Kind = OdbcDriverFamily::Kind;

enum class Category {
    ShortText,
    FixedText,
    LongText,
    Small,
    Integer,
    Big,
    Boolean,
    Float,
    Exact,
    Date,
    Time,
    Stamp,
    Binary,
    Guid,
    Other
};

// Longest declared text kept as VARCHAR; longer or unsized text becomes the server's unbounded text type.
constexpr qint64 kMaxVarchar = 10485760;

// Significant digits SQLite keeps of a number in a column of numeric affinity: it stores a longer one as a double.
constexpr qint64 kSqliteExactDigits = 15;

Category categoryOf(const ColumnInfo &column)
{
    switch (column.fieldType) {
    case FT::ftString:
    case FT::ftWideString:
        return column.size > 0 && column.size <= kMaxVarchar ? Category::ShortText : Category::LongText;
    case FT::ftFixedChar:
    case FT::ftFixedWideChar:
        return column.size > 0 && column.size <= kMaxVarchar ? Category::FixedText : Category::LongText;
    case FT::ftMemo:
    case FT::ftWideMemo:
    case FT::ftFmtMemo:
    case FT::ftOraClob:
        return Category::LongText;
    case FT::ftSmallint:
    case FT::ftShortint:
    case FT::ftByte:
        return Category::Small;
    // Unsigned 16-bit values do not all fit a SMALLINT.
    case FT::ftWord:
    case FT::ftInteger:
    case FT::ftAutoInc:
        return Category::Integer;
    case FT::ftLongWord:
    case FT::ftLargeint:
        return Category::Big;
    case FT::ftBoolean:
        return Category::Boolean;
    case FT::ftFloat:
    case FT::ftSingle:
    case FT::ftExtended:
        return Category::Float;
    case FT::ftCurrency:
    case FT::ftBCD:
    case FT::ftFMTBcd:
        return Category::Exact;
    case FT::ftDate:
        return Category::Date;
    case FT::ftTime:
        return Category::Time;
    case FT::ftDateTime:
    case FT::ftTimeStamp:
    case FT::ftOraTimeStamp:
        return Category::Stamp;
    case FT::ftBytes:
    case FT::ftVarBytes:
    case FT::ftBlob:
    case FT::ftGraphic:
    case FT::ftTypedBinary:
    case FT::ftOraBlob:
        return Category::Binary;
    case FT::ftGuid:
        return Category::Guid;
    default:
        return Category::Other;
    }
}

// A column declared DECIMAL(12,4) or NUMERIC that the driver describes as text (SQLite's does): its precision
// and scale from the declaration, so that it stays a number on the target.
std::optional<ColumnInfo> declaredExact(const ColumnInfo &column)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*(?:decimal|numeric|dec|number)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = declaration.match(column.typeName);
    if (!match.hasMatch())
        return std::nullopt;
    ColumnInfo exact = column;
    exact.fieldType = FT::ftFMTBcd;
    // Without a precision in the name the described one cannot be trusted (SQLite reports a scale of 0 for
    // DECIMAL(12,4)): the target column then takes any precision.
    exact.size = match.captured(1).toLongLong();
    exact.decimals = match.captured(2).toInt();
    return exact;
}

// PostgreSQL's driver describes a numeric of no declared precision as NUMERIC(28,6), whatever its values hold:
// taken at its word, the target column would round them. One declared so loses nothing by taking any precision.
bool unboundedNumeric(const ColumnInfo &column)
{
    return column.typeName.compare(QLatin1String("numeric"), Qt::CaseInsensitive) == 0 && column.size == 28 &&
           column.decimals == 6;
}

QString exact(const char *name, const ColumnInfo &column)
{
    if (column.fieldType == FT::ftCurrency)
        return QStringLiteral("%1(19,4)").arg(QLatin1String(name));
    // MySQL's DECIMAL alone is DECIMAL(10,0); the widest it has keeps fractions.
    if (column.size <= 0)
        return qstrcmp(name, "DECIMAL") == 0 ? QStringLiteral("DECIMAL(65,30)") : QString::fromLatin1(name);
    return QStringLiteral("%1(%2,%3)").arg(QLatin1String(name)).arg(column.size).arg(qMax(column.decimals, 0));
}

QString portable(const ColumnInfo &column, Category category)
{
    if (category == Category::Exact)
        return exact("Numeric", column);
    const QString name = DatasetHelpers::FieldTypeToSQLName(column.fieldType);
    const bool sized = category == Category::ShortText || category == Category::FixedText ||
                       (category == Category::Binary && column.fieldType == FT::ftVarBytes);
    if (category == Category::ShortText)
        return QStringLiteral("VarChar(%1)").arg(column.size);
    return sized && column.size > 0 ? QStringLiteral("%1(%2)").arg(name).arg(column.size) : name;
}

} // namespace

bool PumpTypeMap::HoldsTimeZone(const ColumnInfo &column)
{
    return categoryOf(column) == Category::Stamp &&
           (column.typeName.compare(QLatin1String("timestamptz"), Qt::CaseInsensitive) == 0 ||
            column.typeName.compare(QLatin1String("timestamp with time zone"), Qt::CaseInsensitive) == 0);
}

QString PumpTypeMap::TypeName(const ColumnInfo &described, OdbcDriverFamily::Kind target)
{
    Category category = categoryOf(described);
    ColumnInfo column = described;
    bool unbounded = false;
    // SQLite tells no precision of a decimal it reads as such: its declaration holds what there is.
    if (category != Category::Exact || described.sqliteValues) {
        if (const std::optional<ColumnInfo> declared = declaredExact(described)) {
            column = *declared;
            category = Category::Exact;
        }
    } else if (unboundedNumeric(described)) {
        column.size = 0;
        unbounded = true;
    }
    if (target == Kind::Generic)
        return portable(column, category);
    const bool pg = target == Kind::PostgreSQL;
    const bool my = target == Kind::MySQL;
    switch (category) {
    case Category::ShortText:
        return QStringLiteral("VARCHAR(%1)").arg(column.size);
    case Category::FixedText:
        return QStringLiteral("CHAR(%1)").arg(column.size);
    case Category::LongText:
    case Category::Other:
        return my ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT");
    case Category::Small:
        return QStringLiteral("SMALLINT");
    case Category::Integer:
        return QStringLiteral("INTEGER");
    case Category::Big:
        return QStringLiteral("BIGINT");
    case Category::Boolean:
        return QStringLiteral("BOOLEAN");
    case Category::Float:
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("DOUBLE");
    case Category::Exact:
        // SQLite would keep only the first digits of a wider number; as text every digit arrives. A number of
        // no stated precision came from a column that could not hold more than SQLite's own, unless it is
        // PostgreSQL's.
        if (target == Kind::SQLite &&
            (unbounded || column.fieldType == FT::ftCurrency || column.size > kSqliteExactDigits))
            return QStringLiteral("TEXT");
        return exact(my ? "DECIMAL" : "NUMERIC", column);
    case Category::Date:
        return QStringLiteral("DATE");
    // MariaDB keeps fractions of a second only where the column is declared with them.
    case Category::Time:
        return my ? QStringLiteral("TIME(6)") : QStringLiteral("TIME");
    case Category::Stamp:
        if (pg && HoldsTimeZone(column))
            return QStringLiteral("TIMESTAMPTZ");
        return my ? QStringLiteral("DATETIME(6)") : QStringLiteral("TIMESTAMP");
    case Category::Binary:
        return pg ? QStringLiteral("BYTEA") : my ? QStringLiteral("LONGBLOB") : QStringLiteral("BLOB");
    case Category::Guid:
        return QStringLiteral("VARCHAR(38)");
    }
    return QStringLiteral("TEXT");
}
