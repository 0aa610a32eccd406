#include "transfer/excel/XlsxCell.h"

#include "platform/ado/ColumnData.h"

#include <QLocale>

#include <algorithm>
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
constexpr qint64 microsPerDay = 86400000000LL;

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
    if (kind != XlsxCellKind::Date && kind != XlsxCellKind::Time && kind != XlsxCellKind::DateTime)
        return displayText();
    // A serial near today holds the time to a third of a microsecond, but a file may store fewer digits than that
    // (LibreOffice writes fifteen, a step of some microseconds): the time is the whole second or millisecond
    // that the digits stored cannot tell from the value.
    // The day and its fraction apart: the product of the whole serial would round the fraction to half a microsecond.
    const double wholeDays = std::floor(number);
    const double fractionMicros = (number - wholeDays) * double(microsPerDay);
    qint64 micros = qint64(wholeDays) * microsPerDay + std::llround(fractionMicros);
    double halfStep = (std::nextafter(std::fabs(number), HUGE_VAL) - std::fabs(number)) * double(microsPerDay);
    if (!text.isEmpty() && !text.contains(u'E', Qt::CaseInsensitive)) {
        const qsizetype point = text.indexOf(u'.');
        const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
        // The text's own rounding comes on top of the double's.
        halfStep += std::pow(10.0, -double(decimals)) * double(microsPerDay) / 2;
    }
    for (const qint64 unit : {qint64(1000000), qint64(1000)}) {
        const qint64 snapped = qint64(std::llround(fractionMicros / double(unit))) * unit;
        if (std::fabs(double(snapped) - fractionMicros) <= halfStep) {
            micros = qint64(wholeDays) * microsPerDay + snapped;
            break;
        }
    }
    const qint64 days = micros >= 0 ? micros / microsPerDay : -((-micros + microsPerDay - 1) / microsPerDay);
    const qint64 ofDay = micros - days * microsPerDay;
    const QString time = ColumnData::timeText(ofDay, 0);
    if (kind == XlsxCellKind::Time)
        return time;
    const QString date = dateFromSerial(double(days)).toString(QStringLiteral("yyyy-MM-dd"));
    if (kind == XlsxCellKind::Date && ofDay == 0)
        return date;
    return date + u' ' + time;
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

XlsxCell XlsxCell::fromDateTime(const QDate &date, qint64 microsOfDay)
{
    const std::optional<double> serial = serialFromDate(date);
    if (!serial)
        return fromText(date.toString(QStringLiteral("yyyy-MM-dd ")) + ColumnData::timeText(microsOfDay, 0));
    return {XlsxCellKind::DateTime, *serial + double(microsOfDay) / double(microsPerDay), {}, {}};
}

XlsxCell XlsxCell::fromTime(qint64 microsOfDay)
{
    return {XlsxCellKind::Time, double(microsOfDay) / double(microsPerDay), {}, {}};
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
    // Below 60 the 1900 system is a day ahead of the calendar; its 29 February 1900 (serial 60) never was, and
    // reads as the 28th, as LibreOffice and openpyxl read it.
    if (days < 60)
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
