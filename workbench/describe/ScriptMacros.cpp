/*
 * Replaces the %name% macros of a template text so that each inserted value stays inside the SQL
 * construct it lands in. pieces() cuts the text with SqlPieceLexer into segments tagged as code,
 * string, quoted identifier or comment. expand() then takes the macros one at a time in
 * macroNames() order, splits each segment around every occurrence, and puts render()'s form of the
 * matching macroValues() entry in between. Inserted segments are marked so that later macros never
 * search them, and at the end the segments are joined back into one text. currentValues() and
 * currentRules() gather the state of the moment for PrepareScript.
 */
#include "workbench/describe/ScriptMacros.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/SelectionKind.h"
#include "foundation/system/VersionHelper.h"
#include "platform/ado/TADOConnection.h"
#include "shell/FormFactory.h"
#include "shell/OptionsDefaults.h"
#include "shell/services/IConnectionServices.h"
#include "workbench/sql/SqlPieceLexer.h"

#include <QGuiApplication>
#include <QLocale>

#include <vector>

namespace {

// The lexical place of a piece of text; render() picks the way a value is written from it.
enum class Context { Code, String, Identifier, LineComment, BlockComment };

// One piece of the template; a value inserted into a piece takes over that piece's context and
// quote.
struct Segment
{
    QString text;
    Context context;
    QChar quote; // the delimiter of an Identifier piece
    // Set on text that a replacement produced, so no later macro is looked for inside it.
    bool inserted;
};

// A macro's value: plain text, or a name from the catalogue given part by part.
struct MacroValue
{
    QString text;
    // The owner and the name, each quoted on its own when the value is written as code.
    QStringList nameParts;
    bool isName = false;
};

MacroValue textValue(const QString &text)
{
    return {text, {}, false};
}

// Empty parts are left out: owner "" with name "EMP" gives the text "EMP" with one part, and both
// empty give an empty text with no parts.
MacroValue nameValue(const QString &owner, const QString &name)
{
    QStringList parts;
    if (!owner.isEmpty())
        parts << owner;
    if (!name.isEmpty())
        parts << name;
    return {parts.join(QLatin1Char('.')), parts, true};
}

std::vector<Segment> pieces(const QString &text)
{
    std::vector<Segment> segments;
    SqlPieceLexer lexer(text);
    SqlPieceLexer::Token token;
    while (lexer.next(token)) {
        Context context = Context::Code;
        QChar quote;
        switch (token.kind) {
        case SqlPieceLexer::Piece::String:
            context = Context::String;
            break;
        case SqlPieceLexer::Piece::Identifier:
            context = Context::Identifier;
            // The first character of the token is its opening delimiter, and render() doubles that
            // character inside the value.
            quote = token.text.front();
            break;
        case SqlPieceLexer::Piece::LineComment:
            context = Context::LineComment;
            break;
        case SqlPieceLexer::Piece::BlockComment:
            context = Context::BlockComment;
            break;
        // Every other token kind counts as code.
        default:
            break;
        }
        segments.push_back({token.text.toString(), context, quote, false});
    }
    return segments;
}

// In code, a name is quoted part by part by the connection's rules and joined with dots, and plain
// text goes in as it is; in every other context the value's text is escaped for that context.
QString render(const MacroValue &value, const Segment &where, const ScriptMacros::SqlRules &rules)
{
    QString text = value.text;
    switch (where.context) {
    case Context::Code:
        if (value.isName) {
            QStringList quoted;
            for (const QString &part : value.nameParts)
                quoted << rules.part(part);
            return quoted.join(QLatin1Char('.'));
        }
        return text;
    case Context::String:
        if (rules.backslashEscapes)
            text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        // Example: O'Neil becomes O''Neil; with backslash escapes, a\b first becomes a\\b, so a
        // backslash in the value cannot escape a quote.
        return text.replace(QLatin1Char('\''), QLatin1String("''"));
    case Context::Identifier:
        // Example: inside a double-quoted name, the value my"tab becomes my""tab.
        return text.replace(where.quote, QString(2, where.quote));
    case Context::LineComment:
        // A line break would end the comment and turn the rest of the value into SQL.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    case Context::BlockComment:
        // Neither close the comment nor open a nested one (PostgreSQL nests them), also together with the
        // template's own characters next to the value.
        text.replace(QLatin1String("*/"), QLatin1String("* /"));
        text.replace(QLatin1String("/*"), QLatin1String("/ *"));
        if (text.startsWith(QLatin1Char('*')) || text.startsWith(QLatin1Char('/')))
            text.prepend(QLatin1Char(' '));
        if (text.endsWith(QLatin1Char('*')) || text.endsWith(QLatin1Char('/')))
            text.append(QLatin1Char(' '));
        return text;
    }
    return text;
}

// Entries follow macroNames() order, so entry m belongs to macro m. %table% and %tablename% both
// get the owner-qualified table, and %tableowner% gets the owner as a one-part name.
QList<MacroValue> macroValues(const ScriptMacros::Values &values)
{
    // Date and time are taken from one moment, so %datetime% agrees with %date% and %time% in the
    // same text.
    const QString date = ScriptMacros::dateText(values.now);
    const QString time = ScriptMacros::timeText(values.now);
    const MacroValue table = nameValue(values.tableOwner, values.tableName);
    return {
        textValue(values.version),
        textValue(values.app),
        textValue(values.author),
        textValue(date + QLatin1Char(' ') + time),
        textValue(date),
        textValue(time),
        table,
        table,
        nameValue(QString(), values.tableOwner),
        nameValue(values.tablespaceOwner, values.tablespaceName),
        textValue(values.database),
        textValue(values.provider),
    };
}

// The selected object of a tree category as owner and name.
void selectedObject(const QString &kind, QString &owner, QString &name)
{
    owner = DataDir::GetSelectedObjectOwner(kind);
    name = DataDir::GetSelectedObject(kind);
    // The selected object's text carries the owner in front. The owner's length plus one separator
    // character is cut off, so owner "HR" with "HR.EMP" gives the name "EMP".
    if (!owner.isEmpty())
        name = name.mid(owner.size() + 1);
}

} // namespace

const QStringList &ScriptMacros::macroNames()
{
    // Built once on first use; expand() indexes it in step with macroValues().
    static const QStringList names = {
        QStringLiteral("%version%"),    QStringLiteral("%app%"),       QStringLiteral("%author%"),
        QStringLiteral("%datetime%"),   QStringLiteral("%date%"),      QStringLiteral("%time%"),
        QStringLiteral("%table%"),      QStringLiteral("%tablename%"), QStringLiteral("%tableowner%"),
        QStringLiteral("%tablespace%"), QStringLiteral("%database%"),  QStringLiteral("%provider%"),
    };
    return names;
}

QString ScriptMacros::expand(const QString &text, const Values &values, const SqlRules &rules)
{
    // A text without any "%" can hold no macro, so it comes back without being lexed.
    if (!text.contains(QLatin1Char('%')))
        return text;
    const QList<MacroValue> replacements = macroValues(values);
    std::vector<Segment> segments = pieces(text);
    // Each macro makes one pass that rebuilds the whole segment list into out, which then replaces
    // segments for the next macro.
    for (qsizetype m = 0; m < macroNames().size(); ++m) {
        const QString &macro = macroNames().at(m);
        std::vector<Segment> out;
        out.reserve(segments.size());
        for (Segment &segment : segments) {
            // Inserted values and pieces without this macro are moved across unchanged.
            if (segment.inserted || !segment.text.contains(macro)) {
                out.push_back(std::move(segment));
                continue;
            }
            qsizetype from = 0;
            // Example: in x%date%y%date% the pieces become "x", the date, "y", the date; from then
            // equals the text's size, so no tail is added.
            for (qsizetype at = segment.text.indexOf(macro); at >= 0; at = segment.text.indexOf(macro, from)) {
                if (at > from)
                    out.push_back({segment.text.mid(from, at - from), segment.context, segment.quote, false});
                out.push_back({render(replacements.at(m), segment, rules), segment.context, segment.quote, true});
                // The search resumes after the macro just replaced.
                from = at + macro.size();
            }
            if (from < segment.text.size())
                out.push_back({segment.text.mid(from), segment.context, segment.quote, false});
        }
        segments = std::move(out);
    }
    QString result;
    // The segments are joined in order; a lexed piece's delimiters are part of its text, so
    // nothing is lost.
    for (const Segment &segment : segments)
        result += segment.text;
    return result;
}

QString ScriptMacros::dateText(const QDateTime &when)
{
    return QLocale::system().toString(when.date(), QLocale::ShortFormat);
}

QString ScriptMacros::timeText(const QDateTime &when)
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // Qt's long format ends in the time zone name, which the system's long time format does not show.
    format.remove(QLatin1Char('t'));
    // trimmed() drops the separator left where the zone name was removed.
    return QLocale::system().toString(when.time(), format.trimmed());
}

ScriptMacros::Values ScriptMacros::currentValues()
{
    Values values;
    values.version = VersionHelper::GetExeFullVersion();
    values.app = QGuiApplication::applicationName();
    values.author = Cfg::GetString(OptionsDefaults::Author, QString());
    values.now = QDateTime::currentDateTime();
    // The table and tablespace each come from their own tree category.
    selectedObject(SelectionKind::Tables, values.tableOwner, values.tableName);
    selectedObject(SelectionKind::Tablespaces, values.tablespaceOwner, values.tablespaceName);
    values.database = FormFactory::GetConnectionName();
    values.provider = FormFactory::GetLastConnection();
    return values;
}

ScriptMacros::SqlRules ScriptMacros::currentRules()
{
    return SqlNames::of(connectionServices().paneConnection());
}

QString ScriptMacros::PrepareScript(const QString &text)
{
    // Values and rules are read at each call, so date, time, selection and connection are those of
    // the moment of expansion.
    return expand(text, currentValues(), currentRules());
}
