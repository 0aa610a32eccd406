#include "transfer/export/HtmlExportWriter.h"

#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TCustomADODataSet.h"
#include "transfer/export/ExportSink.h"

namespace {

constexpr QChar CR = u'\r';

bool noWrapType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
    case TFieldType::ftShortint:
    case TFieldType::ftByte:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftBCD:
        return true;
    default:
        return false;
    }
}

// Blanks and control characters off both ends.
QString trimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

// A piece of the page followed by a blank and CR.
void addLine(QString &page, QStringView piece)
{
    page += piece;
    page += u' ';
    page += CR;
}

} // namespace

void HtmlExportWriter::writeTo(TCustomADODataSet *dataSet, ExportSink &sink) const
{
    // The page is built whole: its column widths come from all names, and a failure must leave no page.
    for (const QString &line : WriteHTMLExport(dataSet)) {
        sink.write(line);
        sink.endLine();
    }
}

QString HtmlExportWriter::escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QList<int> HtmlExportWriter::columnWidths(const QStringList &fieldNames)
{
    qint64 sum = 0;
    for (const QString &name : fieldNames)
        sum += name.size();
    QList<int> widths;
    for (const QString &name : fieldNames)
        widths.append(sum ? int(qint64(name.size()) * 100 / sum) : 0);
    return widths;
}

QString HtmlExportWriter::FieldToHTMLCell(const TField &field, bool isHeader, int widthPercent)
{
    const QString tag = isHeader ? QStringLiteral("TH") : QStringLiteral("TD");
    QString attributes;
    if (isHeader) {
        if (widthPercent > 0)
            attributes = QStringLiteral(" WIDTH=\"%1%\" ").arg(widthPercent);
    } else if (noWrapType(field.dataType())) {
        attributes = QStringLiteral(" NOWRAP");
    }

    QString text;
    if (isHeader)
        text = field.fieldName();
    else if (field.dataType() == TFieldType::ftBoolean)
        text = !field.isNull() && field.value().toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    else if (!field.isNull())
        text = field.displayText();
    if (trimControls(text).isEmpty())
        text = QStringLiteral(" ");

    return QLatin1Char('<') + tag + attributes + QLatin1String("> ") + escape(text) + QLatin1String("</") + tag +
           QLatin1String("> ") + CR;
}

QString HtmlExportWriter::DataSetToHTML(TCustomADODataSet *dataSet, const QString &title)
{
    if (!isOpen(dataSet))
        return QString();
    const TBookmark bookmark = dataSet->bookmark();
    QString page;
    struct Restore
    {
        TCustomADODataSet *dataSet;
        TBookmark bookmark;
        ~Restore()
        {
            if (dataSet->active() && dataSet->bookmarkValid(bookmark))
                dataSet->gotoBookmark(bookmark);
        }
    } restore{dataSet, bookmark};

    const QList<int> widths = columnWidths(fieldNames(*dataSet));
    addLine(page, u"<!DOCTYPE HTML PUBLIC \" -//W3C//DTD HTML 4.0 Transitional//EN\">");
    addLine(page, u"<HTML>");
    // The file is UTF-8, so the page says so; without a character set browsers guess.
    addLine(page, u"<HEAD> <META http-equiv=Content-Type content=\"text/html; charset=utf-8\">");
    addLine(page, QStringLiteral("<TITLE> %1 </TITLE>").arg(escape(title)));
    page += QLatin1String("<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">");
    page += CR;
    addLine(page, u"</HEAD>");
    addLine(page, u"<BODY>");
    addLine(page, u"<TABLE WIDTH=\"100%\">");
    addLine(page, u"<TR>");
    for (int i = 0; i < dataSet->fieldCount(); ++i)
        page += FieldToHTMLCell(*dataSet->fields(i), true, widths.at(i));
    addLine(page, u"</TR>");
    forEachRecord(*dataSet, [&] {
        addLine(page, u"<TR>");
        for (int i = 0; i < dataSet->fieldCount(); ++i)
            page += FieldToHTMLCell(*dataSet->fields(i), false, widths.at(i));
        addLine(page, u"</TR>");
    });
    addLine(page, u"</TABLE>");
    page += QLatin1String("</BODY> </HTML> ");
    return page;
}

QStringList HtmlExportWriter::WriteHTMLExport(TCustomADODataSet *NewDS)
{
    try {
        return TextFiles::splitLines(DataSetToHTML(NewDS, Translation::TranslateText(QStringLiteral("Report"))));
    } catch (const std::exception &e) {
        showMessage(Translation::TranslateText(QStringLiteral("Exception ")) + QString::fromUtf8(e.what()));
    }
    return QStringList();
}
