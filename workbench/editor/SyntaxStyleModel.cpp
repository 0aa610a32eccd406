/*
 * Keeps the named lexer styles in a fixed order and set of names, starting from the built-in
 * defaults. Every setter finds a style by a case-insensitive name and replaces that entry; none
 * adds one. A change that actually alters the list emits stylesChanged once, while writes of equal
 * values stay silent. Styles are saved as JSON tagged with the lexer name, and loading merges the
 * matching entries over the current ones.
 */
#include "workbench/editor/SyntaxStyleModel.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"

#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// All defaults share editorFont at its default size and differ only in bold and italic. The
// default invalid background means the style takes the editor's paper.
SyntaxStyle makeStyle(const QString &name, const QColor &color, const QColor &background = QColor(), bool bold = false,
                      bool italic = false)
{
    QFont font = SyntaxStyleModel::editorFont();
    font.setBold(bold);
    font.setItalic(italic);
    return SyntaxStyle{name, font, color, background};
}

QJsonObject styleToJson(const SyntaxStyle &style)
{
    QJsonObject object;
    object["name"] = style.name;
    object["font"] = style.font.family();
    object["size"] = style.font.pointSize();
    object["bold"] = style.font.bold();
    object["italic"] = style.font.italic();
    object["underline"] = style.font.underline();
    object["strikeOut"] = style.font.strikeOut();
    // An invalid colour is written as an empty string, which colorFromJson reads back as invalid,
    // so "take the paper" survives a round trip.
    object["color"] = style.color.isValid() ? style.color.name() : QString();
    object["background"] = style.background.isValid() ? style.background.name() : QString();
    return object;
}

// A missing or non-string value keeps the fallback. An empty string clears the colour to invalid,
// and a string QColor cannot parse keeps the fallback.
QColor colorFromJson(const QJsonValue &value, const QColor &fallback)
{
    if (!value.isString())
        return fallback;
    const QString text = value.toString();
    if (text.isEmpty())
        return QColor();
    const QColor color = QColor::fromString(text);
    return color.isValid() ? color : fallback;
}

SyntaxStyle styleFromJson(const QJsonObject &object, SyntaxStyle style)
{
    QFont font = style.font;
    // Each field overrides the old style only when it is usable. An empty family keeps the old
    // family, and toBool's default keeps the old flag when a key is missing or not a bool.
    if (object["font"].isString() && !object["font"].toString().isEmpty())
        font.setFamily(object["font"].toString());
    // toInt gives 0 for a missing or non-integer size, so only a positive size replaces the old
    // one.
    if (object["size"].toInt() > 0)
        font.setPointSize(object["size"].toInt());
    font.setBold(object["bold"].toBool(font.bold()));
    font.setItalic(object["italic"].toBool(font.italic()));
    font.setUnderline(object["underline"].toBool(font.underline()));
    font.setStrikeOut(object["strikeOut"].toBool(font.strikeOut()));
    style.font = font;
    style.color = colorFromJson(object["color"], style.color);
    style.background = colorFromJson(object["background"], style.background);
    return style;
}

} // namespace

SyntaxStyleModel::SyntaxStyleModel(QObject *owner)
    : QObject(owner)
    , m_styles(defaultStyles())
{}

const QStringList &SyntaxStyleModel::styleNames()
{
    // defaultStyles lists these same names in this same order.
    static const QStringList names{"Background", "Identifier",   "Reserved word", "Operators",
                                   "Datatypes",  "String",       "Comment",       "Symbol",
                                   "Number",     "Marked block", "Current Line",  "Collapsed"};
    return names;
}

QFont SyntaxStyleModel::editorFont(int pointSize)
{
    // The font database is searched only once, on the first call.
    static const bool hasCourier =
        QFontDatabase::families().contains(QStringLiteral("Courier New"), Qt::CaseInsensitive);
    QFont font =
        hasCourier ? QFont(QStringLiteral("Courier New")) : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The TypeWriter hint asks Qt for a fixed-pitch substitute when the family is not available.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(pointSize);
    return font;
}

QList<SyntaxStyle> SyntaxStyleModel::defaultStyles()
{
    return {
        makeStyle("Background", Qt::black, Qt::white),
        makeStyle("Identifier", Qt::black),
        makeStyle("Reserved word", QColor(0x00, 0x00, 0x80), QColor(), true),
        makeStyle("Operators", QColor(0x80, 0x00, 0x00)),
        makeStyle("Datatypes", QColor(0x00, 0x80, 0x80), QColor(), true),
        makeStyle("String", QColor(0x80, 0x00, 0x80)),
        makeStyle("Comment", QColor(0x80, 0x80, 0x80), QColor(), false, true),
        makeStyle("Symbol", QColor(0x80, 0x00, 0x00)),
        makeStyle("Number", QColor(0x00, 0x00, 0xFF)),
        makeStyle("Marked block", Qt::white, QColor(0x33, 0x66, 0xCC)),
        makeStyle("Current Line", Qt::black, QColor(0xFF, 0xFF, 0xE0)),
        makeStyle("Collapsed", QColor(0x80, 0x80, 0x80), QColor(0xF0, 0xF0, 0xF0)),
    };
}

// The scan is linear and ignores case. An empty or unknown name gives -1, and with duplicate names
// the first one wins.
int SyntaxStyleModel::indexOf(const QString &name) const
{
    for (int i = 0; i < m_styles.size(); ++i) {
        if (m_styles.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const SyntaxStyle *SyntaxStyleModel::find(const QString &name) const
{
    const int index = indexOf(name);
    // The pointer refers into the list. After assign, restoreDefaults or a changing loadJson
    // replace that list, the pointer must not be used.
    return index < 0 ? nullptr : &m_styles.at(index);
}

bool SyntaxStyleModel::replace(int index, const SyntaxStyle &style)
{
    // Index -1 from indexOf means an unknown name, and no style is added for it.
    if (index < 0)
        return false;
    SyntaxStyle copy = style;
    // For example, setStyle with the name "reserved WORD" updates "Reserved word" and keeps that
    // spelling.
    copy.name = m_styles.at(index).name; // the display spelling stays ours
    // Equal styles emit nothing, but the call still returns true because the name was found.
    if (!(m_styles.at(index) == copy)) {
        m_styles[index] = copy;
        emit stylesChanged();
    }
    return true;
}

bool SyntaxStyleModel::setStyle(const SyntaxStyle &style)
{
    return replace(indexOf(style.name), style);
}

bool SyntaxStyleModel::setColor(const QString &name, const QColor &color)
{
    const int index = indexOf(name);
    if (index < 0)
        return false;
    SyntaxStyle style = m_styles.at(index);
    style.color = color;
    return replace(index, style);
}

bool SyntaxStyleModel::setBackground(const QString &name, const QColor &background)
{
    const int index = indexOf(name);
    if (index < 0)
        return false;
    SyntaxStyle style = m_styles.at(index);
    style.background = background;
    return replace(index, style);
}

bool SyntaxStyleModel::setFont(const QString &name, const QFont &font)
{
    const int index = indexOf(name);
    if (index < 0)
        return false;
    SyntaxStyle style = m_styles.at(index);
    style.font = font;
    return replace(index, style);
}

void SyntaxStyleModel::assign(const SyntaxStyleModel &other)
{
    // Self-assignment or an equal list emits nothing.
    if (&other == this || m_styles == other.m_styles)
        return;
    m_styles = other.m_styles;
    emit stylesChanged();
}

void SyntaxStyleModel::restoreDefaults()
{
    const QList<SyntaxStyle> defaults = defaultStyles();
    if (m_styles == defaults)
        return;
    m_styles = defaults;
    emit stylesChanged();
}

QByteArray SyntaxStyleModel::toJson() const
{
    QJsonArray styles;
    for (const SyntaxStyle &style : m_styles)
        styles.append(styleToJson(style));
    QJsonObject root;
    // loadJson checks only "lexer" and "styles"; "extension" and "lineComment" are written but not
    // read back.
    root["lexer"] = lexerName();
    root["extension"] = extension();
    root["lineComment"] = lineComment();
    root["styles"] = styles;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool SyntaxStyleModel::loadJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject root = document.object();
    // A document from another lexer, or one without a styles array, is rejected before anything
    // changes.
    if (root["lexer"].toString().compare(lexerName(), Qt::CaseInsensitive) != 0 || !root["styles"].isArray())
        return false;

    // Working on a copy lets stylesChanged fire once, after all entries are applied, and only if
    // something differs. Entries that are not objects or that carry unknown names are skipped.
    // When a name appears twice, the later entry is applied over the earlier result.
    QList<SyntaxStyle> styles = m_styles;
    for (const QJsonValue &value : root["styles"].toArray()) {
        const QJsonObject object = value.toObject();
        const int index = indexOf(object["name"].toString());
        if (index >= 0)
            styles[index] = styleFromJson(object, styles.at(index));
    }
    if (styles != m_styles) {
        m_styles = styles;
        emit stylesChanged();
    }
    // The call returns true once the lexer matched, even when no entry changed anything.
    return true;
}

bool SyntaxStyleModel::loadFromFile(const QString &fileName)
{
    QFile file(fileName);
    // A missing or unreadable file returns false and leaves the styles untouched.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return loadJson(file.readAll());
}

void SyntaxStyleModel::saveToFile(const QString &fileName) const
{
    // The file holds the same indented JSON that loadFromFile reads back.
    AtomicFile::save(fileName, toJson());
}
