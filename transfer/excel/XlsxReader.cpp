/*
 * Turns an .xlsx archive into an XlsxWorkbook by following its relationship parts. The root
 * _rels/.rels names the workbook part, and the workbook's own .rels names the shared strings, the
 * styles and each worksheet; every sheet listed in the workbook XML is then read in order. Shared
 * strings and the value kind of each style are loaded before any sheet, because sheet cells refer
 * to both by index. Each part is unpacked whole into memory through partOf, which caps its size,
 * and is parsed with a streaming XML reader. Damaged XML or a listed worksheet with no part ends
 * the read with an XlsxError.
 */
#include "transfer/excel/XlsxReader.h"

#include "transfer/excel/XlsxError.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <cmath>
#include <memory>

namespace {

// No part of a real workbook comes near this; it keeps a hostile archive from filling the memory.
constexpr quint64 MaxPartSize = quint64(1) << 31;

// Closes the archive whenever the handle leaves scope, so an XlsxError thrown after opening still
// releases it.
struct ZipCloser
{
    void operator()(void *zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

Zip openZip(const QString &fileName)
{
    // Checked first so that a missing file gets its own message, not the general "no .xlsx
    // workbook" one raised when minizip cannot open the file.
    if (!QFile::exists(fileName))
        throw XlsxError(QStringLiteral("The file \"%1\" does not exist").arg(fileName));
    Zip zip(unzOpen64(QFile::encodeName(fileName).constData()));
    if (!zip)
        throw XlsxError(QStringLiteral("\"%1\" is no .xlsx workbook").arg(fileName));
    return zip;
}

// The part, or a null array when the archive has none of that name.
QByteArray partOf(void *zip, const QString &fileName, const QString &partName)
{
    // The 2 asks minizip to compare names with letter case ignored. A missing part is no error
    // here; the null array lets each caller decide.
    if (unzLocateFile(zip, partName.toUtf8().constData(), 2) != UNZ_OK)
        return {};
    unz_file_info64 info{};
    // The size in the zip directory is checked before anything is allocated, so a part declared
    // larger than MaxPartSize is refused at once.
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > MaxPartSize || unzOpenCurrentFile(zip) != UNZ_OK)
        throw XlsxError(QStringLiteral("Cannot read \"%1\" of \"%2\"").arg(partName, fileName));
    QByteArray bytes;
    bytes.reserve(qsizetype(info.uncompressed_size));
    char buffer[65536];
    int got = 0;
    // Reading stops once the bytes would pass MaxPartSize, even when the directory understated the
    // size; the size comparison below then rejects the part.
    while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        if (quint64(bytes.size()) + quint64(got) > MaxPartSize)
            break;
        bytes.append(buffer, got);
    }
    // A negative got is a read error, closing the entry reports a CRC mismatch, and the byte count
    // must equal the directory's size, so a truncated or overlong entry fails.
    const bool crcOk = unzCloseCurrentFile(zip) == UNZ_OK;
    if (got < 0 || !crcOk || quint64(bytes.size()) != info.uncompressed_size)
        throw XlsxError(QStringLiteral("Cannot read \"%1\" of \"%2\"").arg(partName, fileName));
    // A part of zero bytes would otherwise come back null and look missing; an empty non-null
    // array keeps "present but empty" apart from "absent".
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

// Compares the local name only, so a prefixed attribute such as r:id is found as "id". An absent
// attribute gives an empty string, which toInt turns into 0.
QString attribute(const QXmlStreamReader &xml, QStringView name)
{
    for (const QXmlStreamAttribute &a : xml.attributes()) {
        if (a.name() == name)
            return a.value().toString();
    }
    return {};
}

void checkXml(const QXmlStreamReader &xml, const QString &partName)
{
    if (xml.hasError())
        throw XlsxError(QStringLiteral("The part \"%1\" is damaged: %2").arg(partName, xml.errorString()));
}

// One entry of a .rels part: the full relationship type URI and the target part's path from the
// archive root.
struct Relationship
{
    QString type;
    QString target;
};

// Relationships of a part, targets resolved against the part's folder.
QHash<QString, Relationship> relationships(const QByteArray &bytes, const QString &folder, const QString &partName)
{
    QHash<QString, Relationship> result;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship") {
            QString target = attribute(xml, u"Target");
            // Example: with folder "xl", "worksheets/sheet1.xml" becomes
            // "xl/worksheets/sheet1.xml" and "../media/a.png" becomes "media/a.png". A target
            // starting with "/" is already relative to the archive root and only loses the slash.
            target = target.startsWith(u'/') ? target.mid(1)
                                             : QDir::cleanPath(folder.isEmpty() ? target : folder + u'/' + target);
            if (target.startsWith(QLatin1String("./")))
                target = target.mid(2);
            // Keyed by Id, so if an Id is repeated, the last one read wins.
            result.insert(attribute(xml, u"Id"), {attribute(xml, u"Type"), target});
        }
    }
    checkXml(xml, partName);
    return result;
}

// Compares only the end of the type URI, so the namespace in front of it does not matter. When
// several relations match, the one returned follows the hash's iteration order; an empty string
// means none matched.
QString targetOfType(const QHash<QString, Relationship> &relations, QStringView typeEnd)
{
    for (const Relationship &r : relations) {
        if (r.type.endsWith(typeEnd))
            return r.target;
    }
    return {};
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Spreadsheets write characters that XML cannot hold as _xHHHH_ (and an underscore that would read as such
// an escape as _x005F_).
QString unescapedText(const QString &text)
{
    // Text without "_x" can hold no escape and is returned unchanged.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // All seven characters "_xHHHH_" must lie inside the text. Example: "_x000D_" becomes a
        // carriage return, while "_x005F_x0041_" becomes "_x0041_", because decoding runs left to
        // right and what follows "_x005F_" is plain text.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && isHexDigit(text.at(i + 2)) &&
            isHexDigit(text.at(i + 3)) && isHexDigit(text.at(i + 4)) && isHexDigit(text.at(i + 5)) &&
            text.at(i + 6) == u'_') {
            out += QChar(char16_t(text.mid(i + 2, 4).toUShort(nullptr, 16)));
            // Moves past the escape's remaining characters; the loop's ++i then passes its closing
            // underscore.
            i += 6;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

// The text of the current element's <t> pieces, phonetic runs left out; the reader ends on its end element.
QString stringItem(QXmlStreamReader &xml)
{
    QString text;
    // Starts at 1 because the caller stands on the item's start element (si or is); the loop stops
    // on its matching end element.
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // phonetic counts the open rPh elements; a t inside one is not read and is passed over
            // as ordinary nesting.
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0) {
                // readElementText consumes the t element's end, so the depth just added is taken
                // back here.
                text += xml.readElementText();
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh")
                --phonetic;
        }
    }
    // Escapes are decoded once, over the text of all runs joined together.
    return unescapedText(text);
}

QStringList sharedStrings(const QByteArray &bytes, const QString &partName)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        // Each si becomes one entry, so a list index equals the number that a cell of type "s"
        // stores.
        if (xml.isStartElement() && xml.name() == u"si")
            strings.append(stringItem(xml));
    }
    checkXml(xml, partName);
    return strings;
}

// The value kind of every cell style, by its index.
QList<XlsxCellKind> styleKinds(const QByteArray &bytes, const QString &partName)
{
    // Custom format codes by id, gathered from numFmt elements; built-in ids have no entry here
    // and look up an empty code.
    QHash<int, QString> codes;
    QList<XlsxCellKind> kinds;
    QXmlStreamReader xml(bytes);
    // xf elements also occur in cellStyleXfs; only those inside cellXfs are the styles that a
    // cell's s attribute indexes.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt")
                codes.insert(attribute(xml, u"numFmtId").toInt(), attribute(xml, u"formatCode"));
            else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            else if (inCellXfs && xml.name() == u"xf") {
                const int id = attribute(xml, u"numFmtId").toInt();
                // Appended in document order, so a list index equals the style index. A numFmt is
                // applied only if it comes before cellXfs in the part.
                kinds.append(XlsxReader::kindOfFormat(id, codes.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    checkXml(xml, partName);
    return kinds;
}

XlsxCell numberCell(const QString &value, XlsxCellKind kind)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return XlsxCell::fromText(value);
    // A plain number keeps the text it was stored as: a double would round 2^62 and 16-digit numbers. A date
    // keeps it for the digits it was stored with.
    return {kind, number, value.trimmed(), {}};
}

// The stored width holds the cell padding; a spreadsheet shows the width in characters of the default font
// (seven pixels a digit, five of padding).
double shownWidth(double stored)
{
    // Example: a stored 9.140625 gives floor((2340 + 18) / 256 * 7) = 64 pixels and (64 − 5) / 7 =
    // 8.43 characters. Widths of 12 pixels or less are divided by 12 with no padding. Both results
    // are rounded to two decimals.
    const double pixels = std::floor((256 * stored + std::floor(128.0 / 7)) / 256 * 7);
    if (pixels <= 12)
        return std::floor(pixels / 12 * 100 + 0.5) / 100;
    return std::floor((pixels - 5) / 7 * 100 + 0.5) / 100;
}

void readSheet(const QByteArray &bytes, const QString &partName, const QStringList &strings,
               const QList<XlsxCellKind> &kinds, XlsxSheet &sheet)
{
    QXmlStreamReader xml(bytes);
    // Both hold the last place seen, so a row or cell without an r attribute takes the place after
    // it.
    int row = 0;
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"col") {
            // A col element covers columns min to max. max is clamped to the sheet's width and min
            // to at least 1, and only widths marked customWidth are kept.
            const int first = attribute(xml, u"min").toInt();
            const int last = std::min(attribute(xml, u"max").toInt(), XlsxSheet::MaxColumns);
            const double width = shownWidth(attribute(xml, u"width").toDouble());
            if (attribute(xml, u"customWidth") == u"1" || attribute(xml, u"customWidth") == u"true") {
                for (int c = std::max(first, 1); c <= last; ++c)
                    sheet.setColumnWidth(c, width);
            }
        } else if (xml.name() == u"row") {
            const int r = attribute(xml, u"r").toInt();
            // A row without a usable r follows the previous row. The column restarts, so cells
            // without r begin at column 1.
            row = r > 0 ? r : row + 1;
            column = 0;
        } else if (xml.name() == u"c") {
            int r = 0, c = 0;
            if (XlsxRange::parseCell(attribute(xml, u"r"), r, c)) {
                row = r;
                column = c;
            } else {
                ++column;
            }
            const QString type = attribute(xml, u"t");
            const int style = attribute(xml, u"s").toInt();
            // An absent s reads as 0, the first style; an index beyond the styles read gives
            // Number.
            const XlsxCellKind styleKind = style >= 0 && style < kinds.size() ? kinds.at(style) : XlsxCellKind::Number;
            QString value;
            QString formula;
            QString inlineText;
            // Walks the cell's children up to its end element. Unknown children are skipped whole,
            // so their contents cannot be taken for cell data.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v")
                    value = xml.readElementText();
                else if (xml.name() == u"f")
                    formula = xml.readElementText();
                else if (xml.name() == u"is")
                    inlineText = stringItem(xml);
                else
                    xml.skipCurrentElement();
            }
            XlsxCell cell;
            if (type == u"s") {
                const int index = value.toInt();
                // An index outside the shared strings gives an empty text, not an error.
                cell = XlsxCell::fromText(index >= 0 && index < strings.size() ? strings.at(index) : QString());
            } else if (type == u"inlineStr") {
                cell = XlsxCell::fromText(inlineText);
            } else if (type == u"str") {
                cell = XlsxCell::fromText(value);
            } else if (type == u"b") {
                cell = XlsxCell::fromBoolean(value.trimmed() == u"1" || value.trimmed() == u"true");
            } else if (type == u"e") {
                cell = {XlsxCellKind::Error, 0, value, {}};
            } else if (type == u"d") {
                cell = XlsxCell::fromDateTime(QDateTime::fromString(value, Qt::ISODate));
            } else if (!value.isEmpty()) {
                cell = numberCell(value, styleKind);
            }
            cell.formula = formula;
            // Only non-empty cells within the worksheet limits are stored, so a reference beyond
            // MaxRows or MaxColumns is dropped rather than making setCell throw.
            if (!cell.isEmpty() && row >= 1 && row <= XlsxSheet::MaxRows && column >= 1 &&
                column <= XlsxSheet::MaxColumns)
                sheet.setCell(row, column, cell);
        }
    }
    checkXml(xml, partName);
}

} // namespace

QByteArray XlsxReader::readPart(const QString &fileName, const QString &partName)
{
    Zip zip = openZip(fileName);
    const QByteArray bytes = partOf(zip.get(), fileName, partName);
    if (bytes.isNull())
        throw XlsxError(QStringLiteral("\"%1\" has no part \"%2\"").arg(fileName, partName));
    return bytes;
}

QStringList XlsxReader::partNames(const QString &fileName)
{
    Zip zip = openZip(fileName);
    QStringList names;
    // Visits every entry in directory order; an entry whose info cannot be read is left out.
    for (int status = unzGoToFirstFile(zip.get()); status == UNZ_OK; status = unzGoToNextFile(zip.get())) {
        char name[1024];
        if (unzGetCurrentFileInfo64(zip.get(), nullptr, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
            names.append(QString::fromUtf8(name));
    }
    return names;
}

XlsxCellKind XlsxReader::kindOfFormat(int numFmtId, const QString &formatCode)
{
    // Built-in ids carry no code in the file, so they are judged by number alone.
    if ((numFmtId >= 14 && numFmtId <= 17) || (numFmtId >= 27 && numFmtId <= 36) || (numFmtId >= 50 && numFmtId <= 58))
        return XlsxCellKind::Date;
    if ((numFmtId >= 18 && numFmtId <= 21) || (numFmtId >= 45 && numFmtId <= 47))
        return XlsxCellKind::Time;
    if (numFmtId == 22)
        return XlsxCellKind::DateTime;
    // Other ids below 164 are built-in number formats. A custom id whose code is missing cannot be
    // judged and counts as a number.
    if (numFmtId < 164 || formatCode.isEmpty())
        return XlsxCellKind::Number;
    // Only the format's own letters count: quoted text, escaped characters and [colour] or [$currency] parts
    // say nothing about dates.
    QString letters;
    bool quoted = false;
    int bracket = 0;
    // Example: "[Red]dd/mm/yyyy" keeps "dd/mm/yyyy", and in 0.00"h" the quoted h is dropped. A
    // backslash, underscore or asterisk takes the following character with it.
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i;
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = std::max(0, bracket - 1);
        else if (bracket == 0)
            letters += c.toLower();
    }
    if (letters.contains(QLatin1String("general")))
        return XlsxCellKind::Number;
    // "m" can mean months or minutes, so it is left out here and the other letters decide: "mm:ss"
    // gives Time and "d-mmm" gives Date.
    const bool hasDate = letters.contains(u'y') || letters.contains(u'd');
    const bool hasTime = letters.contains(u'h') || letters.contains(u's');
    if (hasDate && hasTime)
        return XlsxCellKind::DateTime;
    if (hasDate)
        return XlsxCellKind::Date;
    if (hasTime)
        return XlsxCellKind::Time;
    // An m with no other date or time letter, as in "mmm", is read as a month.
    return letters.contains(u'm') ? XlsxCellKind::Date : XlsxCellKind::Number;
}

XlsxWorkbook XlsxReader::read(const QString &fileName)
{
    Zip zip = openZip(fileName);
    const auto part = [&](const QString &name) { return partOf(zip.get(), fileName, name); };

    // Used when the package has no root relationships, or none of the officeDocument type.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    const QByteArray rootRels = part(QStringLiteral("_rels/.rels"));
    if (!rootRels.isNull()) {
        const QString found =
            targetOfType(relationships(rootRels, QString(), QStringLiteral("_rels/.rels")), u"/officeDocument");
        if (!found.isEmpty())
            workbookPart = found;
    }
    const QByteArray workbookXml = part(workbookPart);
    if (workbookXml.isNull())
        throw XlsxError(QStringLiteral("\"%1\" is no .xlsx workbook").arg(fileName));
    // Example: "xl/workbook.xml" gives folder "xl" and relations part
    // "xl/_rels/workbook.xml.rels"; a workbook at the archive root gives
    // "_rels/workbook.xml.rels".
    const qsizetype slash = workbookPart.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : workbookPart.left(slash);
    const QString relsPart = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                             workbookPart.mid(slash + 1) + ".rels";
    const QHash<QString, Relationship> relations = relationships(part(relsPart), folder, relsPart);

    // Shared strings and styles are optional. Without them, "s" cells read as empty text and every
    // number's kind falls back to Number.
    QStringList strings;
    const QString stringsPart = targetOfType(relations, u"/sharedStrings");
    if (!stringsPart.isEmpty()) {
        const QByteArray bytes = part(stringsPart);
        if (!bytes.isNull())
            strings = sharedStrings(bytes, stringsPart);
    }
    QList<XlsxCellKind> kinds;
    const QString stylesPart = targetOfType(relations, u"/styles");
    if (!stylesPart.isEmpty()) {
        const QByteArray bytes = part(stylesPart);
        if (!bytes.isNull())
            kinds = styleKinds(bytes, stylesPart);
    }

    XlsxWorkbook workbook;
    QXmlStreamReader xml(workbookXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"sheet")
            continue;
        const QString name = attribute(xml, u"name");
        // The r:id is found by its local name. An unknown id yields an empty relationship, whose
        // type fails the worksheet test below, so that sheet is skipped.
        const Relationship target = relations.value(attribute(xml, u"id"));
        // Chart sheets and other kinds hold no cells.
        if (!target.type.endsWith(u"/worksheet"))
            continue;
        const QByteArray bytes = part(target.target);
        if (bytes.isNull())
            throw XlsxError(QStringLiteral("\"%1\" has no part \"%2\"").arg(fileName, target.target));
        // The sheet is added before its cells are parsed, so sheets keep the workbook's order.
        readSheet(bytes, target.target, strings, kinds, workbook.addSheet(name));
    }
    checkXml(xml, workbookPart);
    // A workbook whose sheets are all chart sheets or other kinds ends up with none and is
    // refused.
    if (workbook.sheetCount() == 0)
        throw XlsxError(QStringLiteral("\"%1\" holds no worksheet").arg(fileName));
    return workbook;
}
