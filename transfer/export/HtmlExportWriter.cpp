/*
 * Writes a dataset as an HTML page. writePage builds the page in pieces (the head with the header
 * row, one row per record, the closing tags) and hands each piece to a callback. DataSetToHTML
 * appends the pieces to a string, while write feeds them to PageLines, which splits them at line
 * breaks into sink lines. Cells come from FieldToHTMLCell with every data text escaped, header
 * widths from columnWidths. writePage walks from the first record and returns to the saved
 * bookmark afterwards.
 */
#include "transfer/export/HtmlExportWriter.h"

#include "foundation/text/Translation.h"
#include "platform/ado/TCustomADODataSet.h"
#include "shell/services/IDialogs.h"
#include "transfer/export/ExportSettings.h"
#include "transfer/export/ExportSink.h"

namespace {

// Page lines end in a bare CR, which PageLines turns into sink line ends.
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
    // Any character with a code up to that of the blank counts, so "\t\r\n " trims to empty.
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

// The page's text to a sink as lines: CR, LF and CR LF each end a line, as a line list reads the page, and a
// last line without a break is ended too.
class PageLines
{
public:
    explicit PageLines(ExportSink &sink)
        : m_sink(sink)
    {}

    // State carries over between calls. A CR at the end of one piece followed by an LF at the
    // start of the next still makes a single line end. Example: "a\r\nb" writes "a", ends the line
    // at the CR, skips the LF and leaves "b" open.
    void add(QStringView text)
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c != u'\r' && c != u'\n') {
                m_crBefore = false;
                continue;
            }
            // The text before the break goes to the sink before the line is ended.
            if (i > start)
                m_sink.write(text.sliced(start, i - start));
            // The LF of a CR LF pair ends no second line.
            if (c == u'\r' || !m_crBefore) {
                m_sink.endLine();
                m_lineOpen = false;
            }
            m_crBefore = c == u'\r';
            start = i + 1;
        }
        // A tail without a break stays open, so the next piece continues the same line.
        if (start < text.size()) {
            m_sink.write(text.sliced(start));
            m_lineOpen = true;
        }
    }

    void close()
    {
        // Ends the last line so its text reaches the sink's lines; a second call does nothing.
        if (m_lineOpen)
            m_sink.endLine();
        m_lineOpen = false;
    }

private:
    ExportSink &m_sink;
    bool m_crBefore = false;
    bool m_lineOpen = false;
};

} // namespace

ExportFormatInfo HtmlExportWriter::info() const
{
    return {"Export as HTML", "export.htm", ".htm", "HTML files|*.htm;*.htm|All files|*.*"};
}

QString HtmlExportWriter::write(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink) const
{
    PageLines lines(sink);
    writePage(dataSet, settings.title, [&](const QString &piece) { lines.add(piece); });
    // close must come before finish so the last line is part of the finished output.
    lines.close();
    sink.finish();
    return QString();
}

QString HtmlExportWriter::escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!appendMarkupEntity(out, c))
            out += c;
    }
    return out;
}

// The sum is taken in 64 bits so many long names cannot overflow it. Example: "id" and "name" sum
// to 6, giving 2*100/6 = 33 and 4*100/6 = 66; truncation can leave the total below 100.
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
        // A zero width adds no WIDTH attribute.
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
    // A value that is empty or only blanks and controls becomes one blank, so each cell still has
    // text.
    if (trimControls(text).isEmpty())
        text = QStringLiteral(" ");

    // Each cell ends with CR, so in a file every cell is a line of its own.
    return QLatin1Char('<') + tag + attributes + QLatin1String("> ") + escape(text) + QLatin1String("</") + tag +
           QLatin1String("> ") + CR;
}

QString HtmlExportWriter::DataSetToHTML(TCustomADODataSet *dataSet, const QString &title)
{
    QString page;
    writePage(dataSet, title, [&](const QString &piece) { page += piece; });
    return page;
}

void HtmlExportWriter::writePage(TCustomADODataSet *dataSet, const QString &title,
                                 const std::function<void(const QString &piece)> &out)
{
    if (!isOpen(dataSet))
        return;
    // The bookmark is taken before forEachRecord moves to the first record. Restore's destructor
    // goes back to it when the function leaves, after an exception too, but only while the dataset
    // is still active and the bookmark still valid.
    const TBookmark bookmark = dataSet->bookmark();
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

    // Widths come from field names, the same text the header cells show.
    const QList<int> widths = columnWidths(fieldNames(*dataSet));
    QString page;
    addLine(page, u"<!DOCTYPE HTML PUBLIC \" -//W3C//DTD HTML 4.0 Transitional//EN\">");
    addLine(page, u"<HTML>");
    // The file is UTF-8, so the page says so; without a character set browsers guess.
    addLine(page, u"<HEAD> <META http-equiv=Content-Type content=\"text/html; charset=utf-8\">");
    addLine(page, QStringLiteral("<TITLE> %1 </TITLE>").arg(escape(title)));
    // The stylesheet line ends in CR without the blank that addLine adds.
    page += QLatin1String("<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">");
    page += CR;
    addLine(page, u"</HEAD>");
    addLine(page, u"<BODY>");
    addLine(page, u"<TABLE WIDTH=\"100%\">");
    addLine(page, u"<TR>");
    for (int i = 0; i < dataSet->fieldCount(); ++i)
        page += FieldToHTMLCell(*dataSet->fields(i), true, widths.at(i));
    addLine(page, u"</TR>");
    // The head is handed out before the first record, and each row after it on its own, so the
    // whole page is never held in one string.
    out(page);
    forEachRecord(*dataSet, [&] {
        page.resize(0);
        addLine(page, u"<TR>");
        for (int i = 0; i < dataSet->fieldCount(); ++i)
            page += FieldToHTMLCell(*dataSet->fields(i), false, widths.at(i));
        addLine(page, u"</TR>");
        out(page);
    });
    page.resize(0);
    addLine(page, u"</TABLE>");
    // No CR follows the closing tags; write's close ends that last line.
    page += QLatin1String("</BODY> </HTML> ");
    out(page);
}

QStringList HtmlExportWriter::WriteHTMLExport(TCustomADODataSet *NewDS)
{
    // Only std::exception is caught; its message goes to a message box and the empty list is
    // returned.
    try {
        ExportLineList list;
        HtmlExportWriter().write(NewDS, ExportSettings::fromCfg(), list);
        return list.lines();
    } catch (const std::exception &e) {
        dialogs().message(QString(),
                          Translation::TranslateText(QStringLiteral("Exception ")) + QString::fromUtf8(e.what()));
    }
    return QStringList();
}
