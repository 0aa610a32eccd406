#include "transfer/excel/XlsxCell.h"

#include <QLocale>

#include <cmath>

namespace {

// Functions, not globals: cells are also made while other files' statics are set up.
QDate epoch()
{
    return QDate(1899, 12, 30);
}

QDate firstMarch1900()
{
    return QDate(1900, 3, 1);
}

constexpr double msecsPerDay = 86400000.0;

// Up to fifteen significant digits, as a spreadsheet shows a number in its general format.
QString numberText(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QLocale::c().toString(value, 'g', 15);
}

} // namespace

QString XlsxCell::displayText() const
{
    switch (kind) {
    case XlsxCellKind::Empty:
        return {};
    case XlsxCellKind::Number:
        return numberText(number);
    case XlsxCellKind::Text:
    case XlsxCellKind::Error:
        return text;
    case XlsxCellKind::Boolean:
        return number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case XlsxCellKind::Date:
        return date().toString(QStringLiteral("yyyy-MM-dd"));
    case XlsxCellKind::Time:
        return time().toString(QStringLiteral("HH:mm:ss"));
    case XlsxCellKind::DateTime:
        return dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return {};
}

QString XlsxCell::storedText() const
{
    if (kind == XlsxCellKind::Number && !text.isEmpty())
        return text;
    return displayText();
}

XlsxCell XlsxCell::fromNumber(double value)
{
    return {XlsxCellKind::Number, value, {}, {}};
}

QString XlsxCell::fitText(const QString &text, bool *cut)
{
    if (cut)
        *cut = text.size() > MaxTextLength;
    if (text.size() <= MaxTextLength)
        return text;
    qsizetype length = MaxTextLength;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

XlsxCell XlsxCell::fromText(const QString &value)
{
    // A worksheet cell holds at most this many characters; the file would be refused otherwise.
    return {XlsxCellKind::Text, 0, fitText(value), {}};
}

XlsxCell XlsxCell::fromBoolean(bool value)
{
    return {XlsxCellKind::Boolean, value ? 1.0 : 0.0, {}, {}};
}

XlsxCell XlsxCell::fromDate(const QDate &value)
{
    const std::optional<double> serial = serialFromDate(value);
    if (!serial)
        return fromText(value.toString(QStringLiteral("yyyy-MM-dd")));
    return {XlsxCellKind::Date, *serial, {}, {}};
}

XlsxCell XlsxCell::fromTime(const QTime &value)
{
    return {XlsxCellKind::Time, serialFromTime(value), {}, {}};
}

XlsxCell XlsxCell::fromDateTime(const QDateTime &value)
{
    const std::optional<double> serial = serialFromDate(value.date());
    if (!serial)
        return fromText(value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return {XlsxCellKind::DateTime, *serial + serialFromTime(value.time()), {}, {}};
}

std::optional<double> XlsxCell::serialFromDate(const QDate &date)
{
    if (!date.isValid() || date.year() < 1900)
        return std::nullopt;
    const qint64 days = epoch().daysTo(date);
    // Serials before March 1900 are one lower: the 1900 system counts a 29 February that never was.
    return double(date < firstMarch1900() ? days - 1 : days);
}

double XlsxCell::serialFromTime(const QTime &time)
{
    return time.isValid() ? time.msecsSinceStartOfDay() / msecsPerDay : 0.0;
}

QDate XlsxCell::dateFromSerial(double serial)
{
    const qint64 days = qint64(std::floor(serial));
    if (days < 61)
        return epoch().addDays(days + 1);
    return epoch().addDays(days);
}

QTime XlsxCell::timeFromSerial(double serial)
{
    const double fraction = serial - std::floor(serial);
    const qint64 msecs = qint64(std::llround(fraction * msecsPerDay));
    return QTime::fromMSecsSinceStartOfDay(int(msecs >= qint64(msecsPerDay) ? qint64(msecsPerDay) - 1 : msecs));
}

QDateTime XlsxCell::dateTimeFromSerial(double serial)
{
    // Rounded to the millisecond first, so 23:59:59.9996 does not fall back a day.
    const double rounded = std::round(serial * msecsPerDay) / msecsPerDay;
    return QDateTime(dateFromSerial(rounded), timeFromSerial(rounded), Qt::UTC);
}
