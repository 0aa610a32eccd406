/*
 * Turns CSV files, JSON arrays of objects and the first sheet of Excel workbooks into INSERT
 * statements for one table. When `run` is set, the statements run as they are made through
 * ImportRun; otherwise they are gathered into script text for an SQL editor. Each generator
 * (csvStatements, jsonStatements, ExcelSheetToScript) hands every statement to a sink with the
 * offset of its values' opening parenthesis, or -1 for a statement that must run alone.
 * importTextFiles and ImportExcelFiles call begin, then run each file, then commit, and roll back
 * on failure. The header readers build the field list from a CSV header record, the first JSON
 * object or an Excel row, and ReadDataRec appends the files a folder mask matches to a list file.
 */
#include "transfer/import/ImportWizard.h"

#include "foundation/text/StrUtils.h"
#include "foundation/text/Translation.h"
#include "platform/ado/DriverCall.h"
#include "platform/files/FileError.h"
#include "shell/FormFactory.h"
#include "transfer/csv/CsvFileRecords.h"
#include "transfer/excel/XlsxError.h"
#include "transfer/excel/XlsxSheet.h"
#include "transfer/import/ImportRun.h"
#include "transfer/import/ImportWorkbook.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QVariant>

#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

QString translated(const QString &text)
{
    return Translation::TranslateText(text);
}

// Errors are raised as std::runtime_error so that the std::exception handler in importTextFiles
// reports them and rolls the run back; the text goes through toStdString here and comes back
// through fromUtf8 there.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QByteArray readWhole(const QString &file)
{
    // The whole file is held in memory, because both the parser and the number scans below need
    // all of its bytes.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw FileError(file, in.errorString());
    return in.readAll();
}

QJsonArray objectArray(const QString &file, const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // The document must both parse and be an array; whether each element is an object is checked
    // by the callers.
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("%1: %2 at offset %3").arg(file, error.errorString()).arg(error.offset));
    if (!document.isArray())
        fail(QStringLiteral("%1 does not hold an array of objects").arg(file));
    return document.array();
}

// The number as its digits, in the C locale: whole numbers without a fraction or exponent.
QString numberText(double value)
{
    // Below 9.0e15 every whole double is exact and fits qint64, so 3.0 becomes "3"; 2.5 gives
    // "2.5", and 1e20 takes the shortest form that reads back to the same double.
    if (value == std::floor(value) && std::fabs(value) < 9.0e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

qsizetype skipBlanks(const QByteArray &text, qsizetype at)
{
    // Only the four whitespace characters JSON allows are skipped.
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    return at;
}

// The end of the string token starting at at (on its opening quote), just after its closing quote.
qsizetype stringEnd(const QByteArray &text, qsizetype at)
{
    // A backslash skips the character after it, so an escaped quote never closes the string: for
    // "a\"b", the scan steps over the escaped quote and returns just past the final one. An
    // unterminated string ends at the text's end.
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at + 1;
    }
    return at;
}

// Member names of the first object of a JSON array as they are written, quotes included and in file order (a
// parsed object sorts them). The text has been checked to parse.
QStringList firstObjectNames(const QByteArray &text)
{
    QStringList names;
    // The parser accepts a UTF-8 byte-order mark before the array; so must this scan.
    qsizetype at = skipBlanks(text, text.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    if (at < text.size() && text[at] == '[')
        at = skipBlanks(text, at + 1);
    if (at >= text.size() || text[at] != '{')
        return names;
    at = skipBlanks(text, at + 1);
    // Each pass takes one member name, skips its colon, and then scans its value up to the comma
    // that ends it at depth zero.
    while (at < text.size() && text[at] == '"') {
        const qsizetype end = stringEnd(text, at);
        names.append(QString::fromUtf8(text.mid(at, end - at)));
        at = skipBlanks(text, end);
        if (at < text.size() && text[at] == ':')
            ++at;
        int depth = 0;
        for (; at < text.size(); ++at) {
            const char c = text[at];
            // The loop's own ++at steps past the closing quote, so the jump lands one character
            // before it.
            if (c == '"') {
                at = stringEnd(text, at) - 1;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                // A closing brace at depth zero ends the first object itself, and with it the list
                // of names.
                if (depth == 0)
                    break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        // Anything but a comma after a value means the object has no more members.
        if (at >= text.size() || text[at] != ',')
            break;
        at = skipBlanks(text, at + 1);
    }
    return names;
}

// The end of the value starting at at: a string, a container with all it holds, or a number or literal.
qsizetype valueEnd(const QByteArray &text, qsizetype at)
{
    // At the end of the text the value is empty, and its end is where it started.
    if (at >= text.size())
        return at;
    if (text[at] == '"')
        return stringEnd(text, at);
    // The opening bracket counts as depth 1, so the scan returns just after the bracket that
    // matches it; strings are skipped whole, so brackets inside them do not count.
    if (text[at] == '{' || text[at] == '[') {
        int depth = 0;
        for (; at < text.size(); ++at) {
            const char c = text[at];
            if (c == '"')
                at = stringEnd(text, at) - 1;
            else if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return at + 1;
        }
        return at;
    }
    // A number or literal ends at the first separator or blank.
    while (at < text.size() && !strchr(",}] \t\r\n", text[at]))
        ++at;
    return at;
}

// The numbers of each element of a JSON array, by member name, as the file writes them. The parser keeps a
// number as a double, which rounds long decimals (a DECIMAL(65,30) of a database's own export) and integers
// past 64 bits. The text has been checked to parse; a member written twice counts with its last value, as the
// parser takes it.
std::vector<QHash<QString, QString>> numberTexts(const QByteArray &text)
{
    // An array that is not found gives no hashes; every lookup then falls back to the parsed
    // values.
    std::vector<QHash<QString, QString>> numbers;
    qsizetype at = skipBlanks(text, text.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    if (at >= text.size() || text[at] != '[')
        return numbers;
    at = skipBlanks(text, at + 1);
    // Each element gets a hash, even one that is not an object, so that hash i belongs to array
    // element i as jsonStatements indexes them.
    while (at < text.size() && text[at] != ']') {
        QHash<QString, QString> &element = numbers.emplace_back();
        if (text[at] == '{') {
            at = skipBlanks(text, at + 1);
            while (at < text.size() && text[at] == '"') {
                const qsizetype nameEnd = stringEnd(text, at);
                const QByteArray token = text.mid(at, nameEnd - at);
                // Only a name with escapes needs the parser.
                const QString name = token.contains('\\')
                                         ? QJsonDocument::fromJson("[" + token + "]").array().at(0).toString()
                                         : QString::fromUtf8(token.mid(1, token.size() - 2));
                at = skipBlanks(text, nameEnd);
                // The colon is assumed here, since the text has already parsed.
                at = skipBlanks(text, at + 1); // the colon
                const qsizetype end = valueEnd(text, at);
                // Only a value that starts with '-' or a digit is a number; any other value
                // removes the name, so a member written twice keeps its number text only when its
                // last value is a number.
                if (at < text.size() && (text[at] == '-' || (text[at] >= '0' && text[at] <= '9')))
                    element.insert(name, QString::fromLatin1(text.mid(at, end - at)));
                else
                    element.remove(name);
                at = skipBlanks(text, end);
                if (at < text.size() && text[at] == ',')
                    at = skipBlanks(text, at + 1);
            }
            // The object's closing brace is assumed to follow its last member.
            ++at; // the closing brace
        } else {
            at = valueEnd(text, at);
        }
        at = skipBlanks(text, at);
        if (at < text.size() && text[at] == ',')
            at = skipBlanks(text, at + 1);
    }
    return numbers;
}

// A plain decimal without the zeros that do not change its value; empty for an exponent form.
QString plainDigits(QString text)
{
    // An exponent form cannot be compared digit by digit, so it gives empty and the parsed value
    // wins.
    if (text.contains(u'e') || text.contains(u'E'))
        return QString();
    // Zeros are trimmed only after a decimal point: "1.2500" gives "1.25", "3.0" gives "3", "100"
    // stays as it is, and "-0.0" ends as "0".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// A JSON member as import text; nothing for null, which becomes an SQL null. A number keeps the digits the file
// writes (written, when known) where the parsed value lost some, and for a text column always.
std::optional<QString> memberText(const QJsonValue &value, const QString &written = QString(), bool asWritten = false)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // The parser keeps a whole number that fits 64 bits as an integer; a double would round it past 2^53.
        const QVariant number = value.toVariant();
        // A whole number that fits 64 bits is printed from the integer; anything else goes through
        // numberText.
        const QString parsed = number.typeId() == QMetaType::LongLong ? QString::number(number.toLongLong())
                                                                      : numberText(value.toDouble());
        const QString digits = plainDigits(written);
        // Written "0.10000000000000000001" and parsed "0.1" differ, so the written text is kept.
        // Written "1.50" matches "1.5", so it is kept only for a text column, and the parsed "1.5"
        // is returned otherwise. An empty written text always gives the parsed form.
        if (!digits.isEmpty() && (asWritten || digits != plainDigits(parsed)))
            return written;
        return parsed;
    }
    case QJsonValue::Bool:
        // Booleans become the words true and false; quoting.literal decides how they are quoted.
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return std::nullopt;
    case QJsonValue::Array:
        // Arrays and objects go in as compact JSON text.
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Undefined:
        break;
    }
    // A missing member (Undefined) becomes empty text, not NULL.
    return QString();
}

int cellNumberOrOne(const QString &text)
{
    // Text that is not a whole number, or is outside 1..MaxColumns, falls back to column 1.
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok && number >= 1 && number <= XlsxSheet::MaxColumns ? number : 1;
}

// The column of the first cell whose text is name in the rows up to lastRow, letter case ignored.
std::optional<int> columnOfName(const XlsxSheet &sheet, const QString &name, int lastRow)
{
    // An empty name never matches, even against empty cells.
    if (name.isEmpty())
        return std::nullopt;
    // Rows are searched before columns, so a match in an earlier row wins over one further left in
    // a later row.
    for (int row = 1; row <= std::min(lastRow, sheet.rowCount()); ++row) {
        for (int column = 1; column <= sheet.columnCount(); ++column) {
            if (sheet.cell(row, column).displayText().compare(name, Qt::CaseInsensitive) == 0)
                return column;
        }
    }
    return std::nullopt;
}

} // namespace

void ImportWizard::message(const QString &text, const QString &caption) const
{
    // A host callback replaces the message box where one is given.
    if (host.message) {
        host.message(text, caption);
        return;
    }
    QMessageBox::information(QApplication::activeWindow(), caption, text);
}

void ImportWizard::appendScript(const QString &script) const
{
    // An empty script opens no editor.
    if (script.isEmpty())
        return;
    if (host.appendScript) {
        host.appendScript(script);
        return;
    }
    // Without an SQL editor in front the statements would be lost: they open one for review instead.
    if (FormFactory::CanGetSQLForm())
        FormFactory::AddToLastSQLForm(script);
    else
        FormFactory::SQLUpdate(script, QString(), true, false);
}

ImportColumnKind ImportWizard::kindOf(const ImportField &field) const
{
    // Kinds are looked up by the column key of the caption, and captions without a known kind are
    // Unknown.
    return m_columnKinds.value(ImportQuoting::columnKey(field.caption), ImportColumnKind::Unknown);
}

QList<ImportColumnKind> ImportWizard::fieldKinds()
{
    // The kinds are read again for the current table name, which may change per file, and the list
    // runs parallel to fields, index for index.
    m_columnKinds = quoting.columnKinds(options.tableName);
    QList<ImportColumnKind> kinds;
    kinds.reserve(fields.size());
    for (const ImportField &field : fields)
        kinds.append(kindOf(field));
    return kinds;
}

QString ImportWizard::tableName() const
{
    return quoting.name(options.tableName);
}

int ImportWizard::fileCount() const
{
    // With a single file, fileAt ignores its index and gives options.fileName.
    return options.multipleFiles ? int(options.files.size()) : 1;
}

QString ImportWizard::fileAt(int index) const
{
    return options.multipleFiles ? options.files.at(index) : options.fileName;
}

void ImportWizard::runImport(ImportFormat format)
{
    switch (format) {
    case ImportFormat::Csv:
        ImportCSVFiles();
        break;
    case ImportFormat::Excel:
        ImportExcelFiles();
        break;
    case ImportFormat::Json:
        ImportJSONFiles();
        break;
    }
}

void ImportWizard::importTextFiles(const QString &emptyText, Generator generate,
                                   QList<ImportField> (ImportWizard::*header)(const QString &) const)
{
    // No fields means no statements, so nothing is started.
    if (fields.isEmpty()) {
        message(translated(emptyText), translated(ErrorCaption));
        return;
    }
    try {
        // The transaction opens before the first file, so every file of the import commits or
        // rolls back together.
        if (run)
            run->begin();
        qsizetype total = 0;
        if (!options.multipleFiles) {
            total += scriptToEditor(generate, options.fileName);
        } else {
            const int count = fileCount();
            // An empty file list fails, and the run is rolled back in the handler below.
            if (count == 0)
                fail(QStringLiteral("The file list is empty"));
            for (int i = 0; i < count; ++i) {
                const QString file = fileAt(i);
                // Progress goes as (file index, last index), 0-based.
                if (host.progress)
                    host.progress(i, count - 1);
                if (!QFileInfo(file).isFile())
                    fail(QStringLiteral("%1 does not exist").arg(file));
                // In this mode each file names its own table.
                if (options.generateName)
                    options.tableName = Extractfilename(file);
                if (options.generateFields) {
                    // The header reader is a member pointer, so CSV and JSON share this loop; the
                    // host is told that fields changed so that its view follows.
                    fields = (this->*header)(file);
                    if (host.fieldsChanged)
                        host.fieldsChanged();
                }
                total += scriptToEditor(generate, file);
            }
        }
        // The commit comes only after every file has gone through.
        if (run)
            run->commit();
        // The total counts statements made, a leading delete included; runSummary adds the rows
        // inserted and failures when a run is used.
        message(translated(GeneratedText) + QString::number(total) + runSummary(), QString());
    } catch (const EADOCancelled &stopped) {
        // The run rolled back and recorded the stop.
        message(stopped.message(), translated(ErrorCaption));
    } catch (const std::exception &e) {
        // Any other failure undoes the transaction, whether it came from a file, the JSON parser
        // or the driver.
        if (run)
            run->rollback();
        // The reason follows the message: with many files the user needs to know which one failed.
        message(translated(ErrorText) + QLatin1Char('\n') + QString::fromUtf8(e.what()), translated(ErrorCaption));
    }
}

void ImportWizard::ImportCSVFiles()
{
    importTextFiles(FieldsEmptyText, &ImportWizard::csvStatements, &ImportWizard::GenerateCSVHeader);
}

void ImportWizard::ImportJSONFiles()
{
    importTextFiles(FieldsEmptyText, &ImportWizard::jsonStatements, &ImportWizard::GenerateJSONHeader);
}

qsizetype ImportWizard::scriptToEditor(Generator generate, const QString &file)
{
    // With a run, the generator works inside run->run, so each statement goes to ImportRun::add as
    // it is made and the whole file is one driver call.
    if (run) {
        qsizetype count = 0;
        run->run([&] {
            count = (this->*generate)(
                file, [this](const QString &statement, qsizetype valuesAt) { run->add(statement, valuesAt); });
        });
        return count;
    }
    // The script is built in its final form, transaction included, and handed over as it is: a wrapped copy
    // would hold as much memory again.
    const bool wrapped = !quoting.beginTransaction.isEmpty();
    // The script opens with the transaction's begin statement, so that the script built is the one
    // handed on.
    QString script = wrapped ? quoting.beginTransaction : QString();
    const qsizetype count = (this->*generate)(file, [&script](const QString &statement, qsizetype) {
        if (!script.isEmpty())
            script += QLatin1Char('\n');
        script += statement;
    });
    // A file that gave no statements (or does not exist) adds nothing, not even an empty begin and
    // commit pair.
    if (count == 0)
        return 0;
    if (wrapped)
        script += QLatin1Char('\n') + ImportQuoting::Commit;
    appendScript(script);
    return count;
}

void ImportWizard::listToEditor(Generator generate, QStringList &list, const QString &file)
{
    // The statements go both into the caller's list and, wrapped by quoting.inTransaction, into
    // the editor.
    QStringList lines;
    (this->*generate)(file, [&lines](const QString &statement, qsizetype) { lines.append(statement); });
    list.append(lines);
    if (!lines.isEmpty())
        appendScript(quoting.inTransaction(lines.join(QLatin1Char('\n'))));
}

void ImportWizard::CSVFileToScript(QStringList &list, const QString &file)
{
    listToEditor(&ImportWizard::csvStatements, list, file);
}

void ImportWizard::JSONFileToScript(QStringList &list, const QString &file)
{
    listToEditor(&ImportWizard::jsonStatements, list, file);
}

qsizetype ImportWizard::csvStatements(const QString &file, const StatementSink &sink)
{
    // A missing file gives no statements rather than an error; importTextFiles checks existence
    // itself only in multi-file mode.
    if (!QFileInfo(file).isFile())
        return 0;
    // An empty separator setting means a comma.
    const QString separator = options.separator.isEmpty() ? QStringLiteral(",") : options.separator;
    QList<int> columns;
    for (const ImportField &field : fields) {
        bool ok = false;
        // Only checked fields must have a valid, non-negative cell number; an unchecked field's
        // bad number becomes 0 and is never used.
        const int column = field.cellNumber().trimmed().toInt(&ok);
        if (field.checked && (!ok || column < 0))
            fail(QStringLiteral("'%1' is not a valid cell number").arg(field.cellNumber()));
        columns.append(column);
    }
    // The file is read and decoded piece by piece: besides the script, only the records of one piece are held.
    CsvFileRecords records(file, separator);

    const QList<ImportColumnKind> kinds = fieldKinds();
    qsizetype count = 0;
    const QString table = tableName();
    // The delete is counted as one of the file's statements and runs alone (valuesAt -1).
    if (options.clearBeforeInsert) {
        sink(QStringLiteral("delete from ") + table + QLatin1Char(';'), -1);
        ++count;
    }
    // The column list is the same for every record.
    QStringList names;
    struct Source
    {
        int column;
        ImportColumnKind kind;
    };
    std::vector<Source> sources;
    // names and sources hold only the checked fields, in field order, so value i belongs to name
    // i.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!fields.at(i).checked)
            continue;
        names.append(quoting.name(fields.at(i).caption));
        sources.push_back({columns.at(i), kinds.at(i)});
    }
    // The head ends with the values' "(": for "Insert into t(a) values (" its size is 25, and
    // valuesAt = 24 is that parenthesis.
    const QString head = QStringLiteral("Insert into ") + table + QLatin1Char('(') + names.join(QLatin1Char(',')) +
                         QStringLiteral(") values (");
    // Records are read one at a time, as views into the file's text: its values are never copied.
    const int firstData = std::max(options.firstRow + 1, 0);
    std::vector<QStringView> values;
    // A column past the end of a short record gives a null view, which becomes NULL when
    // options.nulls is on.
    const auto valueAt = [&values](int column) {
        return std::size_t(column) < values.size() ? values[std::size_t(column)] : QStringView();
    };
    QString statement;
    for (qsizetype index = 0; records.next(values);) {
        // A blank line (the end of the file, usually) holds no record.
        if (index++ < firstData || values.empty())
            continue;
        // The statement is written in place into a buffer kept from record to record, with room for the
        // longest form each value may take: commas, the closing ");" and the literals.
        qsizetype room = head.size() + qsizetype(sources.size()) + 2;
        for (const Source &source : sources)
            room += ImportQuoting::literalRoom(valueAt(source.column));
        // The buffer grows to the bound, literals are written through its raw data, and it then
        // shrinks to what was written.
        statement.resize(room);
        QChar *const begin = statement.data();
        QChar *at = std::copy(head.begin(), head.end(), begin);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (i > 0)
                *at++ = QLatin1Char(',');
            // "Empty fields" are those with nothing at all; a quoted "" is an empty text.
            const QStringView value = valueAt(sources[i].column);
            at = quoting.writeLiteral(at, value, false, sources[i].kind, options.nulls && value.isNull(),
                                      options.filterSep);
        }
        *at++ = QLatin1Char(')');
        *at++ = QLatin1Char(';');
        statement.resize(at - begin);
        // The same buffer is reused for the next record, so a sink must take what it needs before
        // it returns, as both sinks here do.
        sink(statement, head.size() - 1);
        ++count;
    }
    return count;
}

qsizetype ImportWizard::jsonStatements(const QString &file, const StatementSink &sink)
{
    if (!QFileInfo(file).isFile())
        return 0;
    // The bytes are read once and serve both the parsed array and the scan for number texts.
    const QByteArray bytes = readWhole(file);
    const QJsonArray array = objectArray(file, bytes);
    // Element i of numbers holds the written number texts of array element i.
    const std::vector<QHash<QString, QString>> numbers = numberTexts(bytes);

    const QList<ImportColumnKind> kinds = fieldKinds();
    qsizetype count = 0;
    const QString table = tableName();
    if (options.clearBeforeInsert) {
        sink(QStringLiteral("delete from ") + table + QLatin1Char(';'), -1);
        ++count;
    }
    for (qsizetype i = 0; i < array.size(); ++i) {
        // Every element must be an object; the first that is not stops the file, and the run rolls
        // back.
        if (!array.at(i).isObject())
            fail(QStringLiteral("%1: element %2 of the array is not an object").arg(file).arg(i + 1));
        const QJsonObject object = array.at(i).toObject();
        QString names;
        QString values;
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const ImportField &field = fields.at(f);
            if (!field.checked)
                continue;
            // Captions from GenerateJSONHeader keep the quotes they had in the file, so they are
            // stripped to find the member.
            const QString key = QString(field.caption).remove(u'"');
            const QJsonValue member = object.value(key);
            // Text columns keep the number as written; other columns keep it only where the parsed
            // value lost digits.
            const std::optional<QString> text =
                memberText(member, size_t(i) < numbers.size() ? numbers[size_t(i)].value(key) : QString(),
                           kinds.at(f) == ImportColumnKind::Text);
            // A null member becomes the bare word NULL; any other member text becomes a literal,
            // quoted by its column kind and by whether JSON held it as a string.
            GenerateStr(names, values, quoting.name(field.caption),
                        text
                            ? quoting.literal({*text, member.isString()}, kinds.at(f), options.nulls, options.filterSep)
                            : QStringLiteral("NULL"));
        }
        // The head is built per element; with the same fields checked it is the same for every
        // element, which lets ImportRun join the rows into one batch.
        const QString head =
            QStringLiteral("Insert into ") + table + QLatin1Char('(') + names + QStringLiteral(") values (");
        sink(head + values + QStringLiteral(");"), head.size() - 1);
        ++count;
    }
    return count;
}

void ImportWizard::ImportExcelFiles()
{
    if (fields.isEmpty()) {
        message(translated(ExcelFieldsEmptyText), translated(ErrorCaption));
        return;
    }
    QStringList list;
    int rowTotal = 0;
    // Unreadable workbooks are collected over the whole import and reported once at the end.
    m_unreadWorkbooks.clear();
    if (run) {
        try {
            run->begin();
            // Added outside run(), the delete runs alone at once, before any file.
            if (options.clearBeforeInsert)
                run->add(QStringLiteral("DELETE FROM %1 ;").arg(tableName()), -1);
            // Each workbook is its own driver call, but all of them share the one transaction
            // opened above.
            for (int i = 0; i < fileCount(); ++i)
                run->run([&] { ExcelFileToScript(list, fileAt(i), rowTotal, i + 1); });
            run->commit();
        } catch (const EADOCancelled &stopped) {
            message(stopped.message(), translated(ErrorCaption));
            return;
        } catch (...) {
            run->rollback();
            throw;
        }
        message(translated(ExcelGeneratedText) + QString::number(rowTotal) + runSummary(), translated(CompleteCaption));
    } else {
        // Without a clear, the list starts with an empty line.
        list.append(options.clearBeforeInsert ? QStringLiteral("DELETE FROM %1 ;").arg(tableName()) : QString());
        for (int i = 0; i < fileCount(); ++i)
            ExcelFileToScript(list, fileAt(i), rowTotal, i + 1);
        const QString script = quoting.inTransaction(list.join(QLatin1Char('\n')));
        if (host.newScript)
            host.newScript(script);
        else
            FormFactory::SQLUpdate(script, QString(), false);
        message(translated(ExcelGeneratedText) + QString::number(rowTotal), translated(CompleteCaption));
    }
    // Unreadable files are reported even when the other files imported.
    if (!m_unreadWorkbooks.isEmpty())
        message(m_unreadWorkbooks.join(QLatin1Char('\n')), translated(ErrorCaption));
}

void ImportWizard::addStatement(QStringList &list, const QString &statement, qsizetype valuesAt)
{
    // With a run, the statement executes (or is batched) now and the list does not receive it.
    if (run)
        run->add(statement, valuesAt);
    else
        list.append(statement);
}

QString ImportWizard::runSummary() const
{
    // With no run, nothing was executed, so there are no counts to add.
    if (!run)
        return QString();
    QString text =
        QLatin1Char('\n') + translated(QStringLiteral("Rows imported: ")) + QString::number(run->rowsInserted());
    if (run->failures() > 0)
        text += QLatin1Char('\n') +
                translated(QStringLiteral("Statements that failed (each is in the history with its error): ")) +
                QString::number(run->failures());
    return text;
}

void ImportWizard::ExcelFileToScript(QStringList &list, const QString &file, int &rowTotal, int fileNumber)
{
    // The file's name goes into the list as a comment, so a reviewed script shows which rows came
    // from where.
    list.append(QStringLiteral("-- ") + file);
    XlsxWorkbook workbook;
    try {
        workbook = ImportWorkbook::load(file);
    } catch (const XlsxError &e) {
        // The file gives no rows; the reason stays in the script, where the user reviews it, and is told.
        list.append(QStringLiteral("-- ") + QString::fromUtf8(e.what()));
        m_unreadWorkbooks.append(QString::fromUtf8(e.what()));
        return;
    }
    // Only the first sheet is read; a workbook without one adds no rows.
    if (const XlsxSheet *sheet = workbook.sheet(1))
        ExcelSheetToScript(*sheet, fileNumber, options.firstRow, rowTotal, list, file);
}

void ImportWizard::ExcelSheetToScript(const XlsxSheet &sheet, int fileNumber, int firstRow, int &rowTotal,
                                      QStringList &list, const QString &path)
{
    // The rows end at the first empty cell in this column (options.cellEnd, or 1).
    const int watched = cellNumberOrOne(options.cellEnd);
    const QString table = tableName();
    // The kinds are read again, since in multi-file mode the table can change between workbooks.
    m_columnKinds = quoting.columnKinds(options.tableName);
    int local = 0;
    for (int row = std::max(firstRow, 1); row <= XlsxSheet::MaxRows; ++row) {
        if (sheet.cell(row, watched).displayText().isEmpty())
            break;
        QString columns;
        QString values;
        for (const ImportField &field : fields) {
            if (field.checked)
                AppendCellValue(row, sheet, columns, values, field, rowTotal + local + 1, fileNumber, path);
        }
        // With ignoreFields, the INSERT names no columns, and the values must follow the table's
        // own column order.
        if (options.ignoreFields) {
            const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (");
            addStatement(list, head + values + QStringLiteral(");"), head.size() - 1);
        } else {
            const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(table, columns);
            addStatement(list, head + values + QStringLiteral(");"), head.size() - 1);
        }
        ++local;
    }
    // A comment, so that the script still runs as it stands.
    list.append(QStringLiteral("-- ") + translated(CountText) + QString::number(local));
    // The running total is what the next sheet's row numbers start after.
    rowTotal += local;
}

void ImportWizard::AppendCellValue(int row, const XlsxSheet &sheet, QString &columns, QString &values,
                                   const ImportField &field, int rowNumber, int fileNumber, const QString &path)
{
    ImportQuoting::Value value;
    const QString script = field.valueScript();
    if (!script.isEmpty()) {
        // @NUM numbers the rows of all files in turn; the other scripts count files.
        int counter = script.compare(QLatin1String("@NUM"), Qt::CaseInsensitive) == 0 ? rowNumber - 1 : fileNumber;
        value.text = Script(script, counter, path);
    } else {
        // Columns are 1-based; an unreadable cell number falls back to column 1.
        int column = cellNumberOrOne(field.cellNumber());
        if (options.calc) {
            // With calc, a column whose name is found in the rows up to the first data row
            // replaces the number given.
            if (const std::optional<int> found = columnOfName(sheet, field.cellName(), std::max(options.firstRow, 1)))
                column = *found;
        }
        const XlsxCell &cell = sheet.cell(row, column);
        // The stored text is used, with a flag for whether the cell holds text, so that quoting
        // can decide how to quote it.
        value = {cell.storedText(), cell.kind == XlsxCellKind::Text};
    }
    GenerateStr(columns, values, quoting.name(field.caption),
                quoting.literal(value, kindOf(field), options.nulls, options.filterSep));
}

QString ImportWizard::Script(const QString &Val, int &Curval, const QString &Path)
{
    // Any script text other than the three names gives "0".
    QString result = QStringLiteral("0");
    if (Val.compare(QLatin1String("@NUM"), Qt::CaseInsensitive) == 0) {
        ++Curval;
        result = QString::number(Curval);
    } else if (Val.compare(QLatin1String("@NUMFILE"), Qt::CaseInsensitive) == 0) {
        result = QString::number(Curval);
    } else if (Val.compare(QLatin1String("@NUMPATH"), Qt::CaseInsensitive) == 0) {
        // @NUMPATH gives a number only on the first row of a path that differs from the last one
        // seen (kept in Oldpath across calls), and "0" for the later rows of the same path.
        if (Path != Oldpath) {
            ++Curval;
            result = QString::number(Curval);
            Oldpath = Path;
        }
    }
    return result;
}

QString ImportWizard::Extractfilename(const QString &Fi)
{
    // The name starts 7 characters past the first "20", or at offset 6 when there is none, and
    // drops its last 4 characters; a short rest gives an empty name.
    const qsizetype at = Fi.indexOf(QLatin1String("20"));
    const QString rest = at >= 0 ? Fi.mid(at + 7) : Fi.mid(6);
    return rest.left(std::max<qsizetype>(rest.size() - 4, 0));
}

void ImportWizard::GenerateStr(QString &Names, QString &Datas, const QString &FieldName, const QString &DataName)
{
    // Commas go only between entries: appending "b" and "2" to "a" and "1" gives "a,b" and "1,2".
    if (!Names.isEmpty())
        Names += QLatin1Char(',');
    Names += FieldName;
    if (!Datas.isEmpty())
        Datas += QLatin1Char(',');
    Datas += DataName;
}

QString ImportWizard::headerName(const QString &name, HeaderNames treatment)
{
    switch (treatment) {
    case HeaderNames::AsIs:
        return name;
    case HeaderNames::Quoted:
        // Quoting adds double quotes without escaping any the name already holds.
        return QLatin1Char('"') + name + QLatin1Char('"');
    case HeaderNames::DeleteSpaces:
        return StrUtils::DeleteSpaces(name);
    }
    return name;
}

QList<ImportField> ImportWizard::GenerateCSVHeader(const QString &file) const
{
    const QString separator = options.separator.isEmpty() ? QStringLiteral(",") : options.separator;
    // Only the records up to the header are read: the first gives the column count, the header the names.
    const int headerRow = std::max(options.headerRow, 0);
    qsizetype columns = 1;
    QStringList names;
    if (QFileInfo::exists(file)) {
        CsvFileRecords records(file, separator);
        std::vector<QStringView> values;
        // The loop stops after the header record, or at the end of the file if it comes first.
        for (int index = 0; index <= headerRow && records.next(values); ++index) {
            // The first record sets the column count, at least 1, even when the header record is
            // wider or narrower.
            if (index == 0)
                columns = std::max<qsizetype>(qsizetype(values.size()), 1);
            if (index == headerRow) {
                for (const QStringView value : values)
                    names.append(value.toString());
            }
        }
    }
    QList<ImportField> result;
    for (int c = 0; c < columns; ++c) {
        // names.value(c) is empty where the header record is shorter than the first record.
        const QString name = headerName(names.value(c), options.headerNames);
        // CSV cell numbers are 0-based, matching the record indexes csvStatements uses.
        result.append({name, true, {name, QString::number(c)}});
    }
    return result;
}

QList<ImportField> ImportWizard::GenerateJSONHeader(const QString &file) const
{
    const QByteArray bytes = readWhole(file);
    const QJsonArray array = objectArray(file, bytes);
    // The array must be non-empty and start with an object; the names come from that first
    // object's text, in file order, quotes kept.
    if (array.isEmpty() || !array.first().isObject())
        fail(QStringLiteral("%1 does not hold an array of objects").arg(file));
    QList<ImportField> result;
    for (const QString &member : firstObjectNames(bytes)) {
        const QString name = headerName(member, options.headerNames);
        // The cell number is "0"; JSON members are found by name, not position.
        result.append({name, true, {name, QStringLiteral("0")}});
    }
    return result;
}

QList<ImportField> ImportWizard::GenerateExcelHeader(const QString &file) const
{
    const XlsxWorkbook workbook = ImportWorkbook::load(file);
    QList<ImportField> result;
    const XlsxSheet *sheet = workbook.sheet(1);
    if (!sheet)
        return result;
    // Names come from the first data row; the first empty cell ends the field list.
    const int row = std::max(options.firstRow, 1);
    for (int c = 1; c <= XlsxSheet::MaxColumns; ++c) {
        const QString text = sheet->cell(row, c).displayText();
        if (text.isEmpty())
            break;
        // Excel cell numbers are 1-based, unlike CSV's.
        result.append({text, true, {text, QString::number(c)}});
    }
    return result;
}

bool ImportWizard::isExcluded(const QString &fileName, const QString &excludeFilter)
{
    const QString name = QFileInfo(fileName).fileName();
    // A name without a dot is never excluded.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    // The extension, dot included, is matched case-insensitively as a substring of the filter:
    // "a.TMP" is excluded by a filter ".bak;.tmp".
    return excludeFilter.contains(name.mid(dot), Qt::CaseInsensitive);
}

namespace {

void scanFolder(const QString &folder, const QString &pattern, const QString &excludeFilter, QStringList &found)
{
    const QDir dir(folder);
    // Hidden and system entries are included, and the entries are sorted by name so that the list
    // comes out in a stable order.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The path is joined with exactly one slash, whether or not folder ends with one.
        const QString path = (folder.endsWith(u'/') ? folder : folder + u'/') + entry.fileName();
        if (entry.isDir()) {
            // Links to folders could lead back up the tree.
            if (!entry.isSymLink())
                scanFolder(path, pattern, excludeFilter, found);
        } else if (QDir::match(pattern, entry.fileName()) &&
                   !ImportWizard::isExcluded(entry.fileName(), excludeFilter)) {
            found.append(path);
        }
    }
}

} // namespace

void ImportWizard::ReadDataRec(const QString &mask, const QString &excludeFilter, const QString &listFile)
{
    // The mask splits at its last '/': the folder keeps the slash, and the pattern is the part
    // after it.
    const qsizetype slash = mask.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash >= 0 ? mask.left(slash + 1) : QString();
    QString pattern = mask.mid(slash + 1);
    // "*.*" means every file, also those without an extension.
    if (pattern.isEmpty() || pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    // An empty box (its start text) names no folder; the process's working folder is not the user's choice.
    if (folder.isEmpty())
        return;
    QStringList found;
    scanFolder(folder, pattern, excludeFilter, found);
    if (found.isEmpty())
        return;
    // The list file is appended to, so repeated scans add to the lists already written.
    QFile out(listFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        throw FileError(listFile, out.errorString());
    // Each path goes on its own line, and the text ends with a newline so that the next append
    // starts a new line.
    out.write((found.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // A failed flush is reported like a failed open, naming the list file.
    if (!out.flush())
        throw FileError(listFile, out.errorString());
}
