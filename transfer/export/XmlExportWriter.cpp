/*
 * Writes a dataset as XML line by line: a declaration, <Root>, one self-closing ROWn element per
 * record, and </Root>. Field names become attribute names through xmlName and uniqueNames once,
 * before the records are walked, and each value is escaped by attributeText. DataSetToXML runs
 * write into a line list and encodes the joined lines; DataSetToXMLFile runs it into an
 * ExportFile.
 */
#include "transfer/export/XmlExportWriter.h"

#include "foundation/text/TextFiles.h"
#include "platform/ado/TCustomADODataSet.h"
#include "transfer/export/ExportFile.h"
#include "transfer/export/ExportSettings.h"
#include "transfer/export/ExportSink.h"

namespace {

bool isNameStart(QChar c)
{
    // isLetter covers all Unicode letters, so "É" may start a name; digits, "-" and "." may follow
    // but not start.
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == u'-' || c == u'.' || c.category() == QChar::Mark_NonSpacing ||
           c.category() == QChar::Mark_SpacingCombining;
}

// An attribute value as the XML stream writer escapes it; XML 1.0 cannot hold most control characters, not
// even escaped: they become U+FFFD.
QString attributeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (ExportWriter::appendMarkupEntity(out, c))
            continue;
        switch (u) {
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\n':
            // Line breaks and tabs are written as character references so that readers keep them
            // instead of normalising them to spaces.
            out += QLatin1String("&#10;");
            break;
        case u'\r':
            out += QLatin1String("&#13;");
            break;
        case u'\t':
            out += QLatin1String("&#9;");
            break;
        default:
            // Characters below U+0020 other than TAB, LF and CR, and U+FFFE and U+FFFF, are
            // replaced by U+FFFD.
            if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
                out += QChar(QChar::ReplacementCharacter);
            else
                out += c;
        }
    }
    return out;
}

} // namespace

QString XmlExportWriter::xmlName(const QString &fieldName)
{
    QString name;
    name.reserve(fieldName.size() + 1);
    for (const QChar c : fieldName)
        name += isNameChar(c) ? c : QChar(u'_');
    // "2nd col" first becomes "2nd_col"; since "2" cannot start a name it then becomes "_2nd_col".
    // An empty field name gives "_".
    if (name.isEmpty() || !isNameStart(name.at(0)))
        name.prepend(u'_');
    return name;
}

QStringList XmlExportWriter::attributeNames(const QStringList &fieldNames)
{
    QStringList names;
    names.reserve(fieldNames.size());
    for (const QString &fieldName : fieldNames)
        names.append(xmlName(fieldName));
    // Uniqueness is applied after cleaning, because different field names such as "a b" and "a_b"
    // clean to the same name.
    return uniqueNames(names);
}

ExportFormatInfo XmlExportWriter::info() const
{
    return {"Export as XML", "export.xml", ".xml", "XML files|*.xml|All files|*.*"};
}

QString XmlExportWriter::write(TCustomADODataSet *dataSet, const ExportSettings &, ExportSink &sink) const
{
    // For a missing or closed dataset the sink is only finished, so not even the declaration is
    // written.
    if (!isOpen(dataSet)) {
        sink.finish();
        return QString();
    }
    sink.write(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    sink.endLine();
    sink.write(u"<Root>");
    sink.endLine();
    QStringList names;
    for (const QString &name : attributeNames(fieldNames(*dataSet)))
        names.append(u' ' + name + QLatin1String("=\""));
    const int count = dataSet->fieldCount();
    forEachRecord(*dataSet, [&] {
        sink.write(u"<ROW");
        // The record number is part of the element name, so the third record is written as <ROW3
        // .../>.
        sink.write(QString::number(dataSet->recNo()));
        for (int i = 0; i < count; ++i) {
            sink.write(names.at(i));
            sink.write(attributeText(valueText(*dataSet->fields(i))));
            sink.write(u"\"");
        }
        sink.write(u"/>");
        sink.endLine();
    });
    sink.write(u"</Root>");
    sink.endLine();
    sink.finish();
    return QString();
}

QByteArray XmlExportWriter::DataSetToXML(TCustomADODataSet &dataSet)
{
    ExportLineList list;
    XmlExportWriter().write(&dataSet, ExportSettings(), list);
    return TextFiles::encode(TextFiles::joinLines(list.lines()));
}

void XmlExportWriter::DataSetToXMLFile(TCustomADODataSet *dataSet, const QString &fileName)
{
    if (!isOpen(dataSet))
        return;
    ExportFile file(fileName);
    XmlExportWriter().write(dataSet, ExportSettings(), file);
}
