/*
 * Builds JSON text from a dataset or from a string list. quoted escapes one string. writeJson
 * streams the keyed object to any sink piece by piece: it quotes the field names once up front and
 * turns each field value into a quoted string. write, DataSetToJSON and WriteJSONExport all go
 * through writeJson with different sinks, while ListToJSON builds its text directly.
 */
#include "transfer/export/JsonExportWriter.h"

#include "platform/ado/TCustomADODataSet.h"
#include "transfer/export/ExportSink.h"

QString JsonExportWriter::quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\b':
            out += QLatin1String("\\b");
            break;
        case u'\f':
            out += QLatin1String("\\f");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (u < 0x20)
                out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

void JsonExportWriter::writeJson(TCustomADODataSet &dataSet, const QString &key, ExportSink &sink)
{
    QStringList names;
    // A repeated name (a join's two "id" columns) would leave readers only the last of the values.
    for (const QString &name : uniqueNames(displayNames(dataSet)))
        names.append(quoted(name) + u':');
    sink.write(u'{' + quoted(key) + QLatin1String(":["));
    bool firstRecord = true;
    const int count = dataSet.fieldCount();
    forEachRecord(dataSet, [&] {
        // The comma goes before every record but the first, so the array never ends in a comma; a
        // dataset with no records gives {"key":[]}.
        sink.write(firstRecord ? QStringView(u"{") : QStringView(u",{"));
        firstRecord = false;
        for (int i = 0; i < count; ++i) {
            if (i)
                sink.write(u",");
            sink.write(names.at(i));
            sink.write(quoted(valueText(*dataSet.fields(i))));
        }
        sink.write(u"}");
    });
    sink.write(u"]}");
}

ExportFormatInfo JsonExportWriter::info() const
{
    return {"Export as JSON", "export.json", ".json", "JSON files|*.json|All files|*.*"};
}

QString JsonExportWriter::write(TCustomADODataSet *dataSet, const ExportSettings &, ExportSink &sink) const
{
    if (isOpen(dataSet)) {
        writeJson(*dataSet, QStringLiteral("values"), sink);
        sink.endLine();
    }
    sink.finish();
    return QString();
}

QString JsonExportWriter::DataSetToJSON(TCustomADODataSet *dataSet, const QString &key)
{
    if (!isOpen(dataSet))
        return QString();
    // writeJson ends no line, so the whole object is still the list's current line when it
    // returns.
    ExportLineList text;
    writeJson(*dataSet, key, text);
    return text.currentLine();
}

QString JsonExportWriter::ListToJSON(const QStringList &list, const QString &key)
{
    QString text = u'{' + quoted(key) + QLatin1String(":[");
    // Each item becomes an object with the one member "name": items a and b under key k give
    // {"k":[{"name":"a"},{"name":"b"}]}.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i)
            text += u',';
        text += QLatin1String("{\"name\":") + quoted(list.at(i)) + u'}';
    }
    text += QLatin1String("]}");
    return text;
}

QStringList JsonExportWriter::WriteJSONExport(TCustomADODataSet *NewDS)
{
    const QString text = DataSetToJSON(NewDS, QStringLiteral("values"));
    return text.isEmpty() ? QStringList() : QStringList{text};
}
