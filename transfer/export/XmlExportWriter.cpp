#include "transfer/export/XmlExportWriter.h"

#include "foundation/text/TextFiles.h"
#include "platform/ado/TCustomADODataSet.h"

#include <QBuffer>
#include <QSet>
#include <QXmlStreamWriter>

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == u'-' || c == u'.' || c.category() == QChar::Mark_NonSpacing ||
           c.category() == QChar::Mark_SpacingCombining;
}

// XML 1.0 cannot hold most control characters, not even escaped; they become U+FFFD.
QString xmlText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            c = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

} // namespace

void XmlExportWriter::exportTo(TCustomADODataSet *dataSet, const QString &fileName) const
{
    DataSetToXMLFile(dataSet, fileName);
}

QString XmlExportWriter::xmlName(const QString &fieldName)
{
    QString name;
    name.reserve(fieldName.size() + 1);
    for (const QChar c : fieldName)
        name += isNameChar(c) ? c : QChar(u'_');
    if (name.isEmpty() || !isNameStart(name.at(0)))
        name.prepend(u'_');
    return name;
}

QStringList XmlExportWriter::attributeNames(const QStringList &fieldNames)
{
    QStringList names;
    QSet<QString> taken;
    for (const QString &fieldName : fieldNames) {
        const QString base = xmlName(fieldName);
        QString name = base;
        for (int n = 2; taken.contains(name); ++n)
            name = base + u'_' + QString::number(n);
        taken.insert(name);
        names.append(name);
    }
    return names;
}

QByteArray XmlExportWriter::DataSetToXML(TCustomADODataSet &dataSet)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    // One element per line and no indent; the line ends become CR LF below (attribute values escape theirs).
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(0);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Root"));
    const QStringList names = attributeNames(fieldNames(dataSet));
    forEachRecord(dataSet, [&] {
        xml.writeEmptyElement(QStringLiteral("ROW") + QString::number(dataSet.recNo()));
        for (int i = 0; i < dataSet.fieldCount(); ++i)
            xml.writeAttribute(names.at(i), xmlText(valueText(*dataSet.fields(i))));
    });
    // An empty Root still gets its own closing line.
    if (dataSet.recordCount() == 0)
        xml.writeCharacters(QStringLiteral("\n"));
    xml.writeEndElement();
    xml.writeEndDocument();
    buffer.close();
    bytes.replace("\n", "\r\n");
    if (!bytes.endsWith("\r\n"))
        bytes += "\r\n";
    return bytes;
}

void XmlExportWriter::DataSetToXMLFile(TCustomADODataSet *dataSet, const QString &fileName)
{
    if (!isOpen(dataSet))
        return;
    TextFiles::writeWholeFile(fileName, DataSetToXML(*dataSet));
}
