#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

enum class XlsxCellKind : quint8 { Empty, Number, Text, Boolean, Date, Time, DateTime, Error };

// One worksheet cell. Numbers, Booleans (0 or 1) and the three date kinds keep their value in number, dates as
// spreadsheet serial days; text and error values in text; a number or date read from a file also keeps its stored
// text. A formula cell keeps its formula (without "=") and the value last computed for it.
struct XlsxCell
{
    XlsxCellKind kind = XlsxCellKind::Empty;
    double number = 0;
    QString text;
    QString formula;

    bool isEmpty() const { return kind == XlsxCellKind::Empty && formula.isEmpty(); }
    // The value as a spreadsheet shows it with our default formats; Find compares against this.
    QString displayText() const;
    // The value as the file stores it: a number read from a file keeps all its digits (a spreadsheet shows
    // fifteen); dates and times keep the time of day and the fraction of the second the serial holds, whatever
    // the cell's format shows; other kinds as displayText.
    QString storedText() const;

    static XlsxCell fromNumber(double value);
    // Cut to what a cell holds (fitText).
    static XlsxCell fromText(const QString &value);
    // A text cell kept whole; the file writers cut it.
    static XlsxCell fromWholeText(const QString &value) { return {XlsxCellKind::Text, 0, value, {}}; }
    // The text as a cell holds it: at most MaxTextLength UTF-16 units, never half a surrogate pair.
    static QString fitText(const QString &text, bool *cut = nullptr);
    static XlsxCell fromBoolean(bool value);
    // Dates before 1900 have no serial number: they become text.
    static XlsxCell fromDate(const QDate &value);
    static XlsxCell fromTime(const QTime &value);
    static XlsxCell fromDateTime(const QDateTime &value);
    // To the microsecond, which a QDateTime cannot hold.
    static XlsxCell fromDateTime(const QDate &date, qint64 microsOfDay);
    static XlsxCell fromTime(qint64 microsOfDay);

    // Serial days of the 1900 date system, with its phantom 29 February 1900; nothing before 1900-01-01.
    static std::optional<double> serialFromDate(const QDate &date);
    static double serialFromTime(const QTime &time);
    static QDate dateFromSerial(double serial);
    static QTime timeFromSerial(double serial);
    static QDateTime dateTimeFromSerial(double serial);

    QDate date() const { return dateFromSerial(number); }
    QTime time() const { return timeFromSerial(number); }
    QDateTime dateTime() const { return dateTimeFromSerial(number); }

    static constexpr qsizetype MaxTextLength = 32767;
};
