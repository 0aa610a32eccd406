/*
 * Holds the defaults of the Options dialog's settings and the derived default texts, and lets
 * callers look up a setting, get its default in stored text form, or prime the settings store.
 * table() builds the list once on first use, and find(), defaultText() and PrimeDefaults() all
 * walk that same list. Pointers that find() returns point into this static list and stay valid for
 * the rest of the run.
 */
#include "shell/OptionsDefaults.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"

#include <QDir>

namespace {

using Kind = OptionsDefaults::Kind;

QString dashes(int count)
{
    return QString(count, QLatin1Char('-'));
}

// Each helper fills the fields its kind uses and leaves the other one empty or zero. For example,
// flag stores true as defaultNumber 1 and leaves defaultText empty, and text stores defaultNumber
// 0.
QList<OptionsDefaults::Setting> buildTable()
{
    const auto flag = [](const char *page, const QString &key, bool on) {
        return OptionsDefaults::Setting{page, key, Kind::Boolean, QString(), on ? 1 : 0};
    };
    const auto index = [](const char *page, const QString &key, qint32 value) {
        return OptionsDefaults::Setting{page, key, Kind::Index, QString(), value};
    };
    const auto text = [](const char *page, const QString &key, const QString &value) {
        return OptionsDefaults::Setting{page, key, Kind::Text, value, 0};
    };
    const auto number = [](const char *page, const QString &key, qint32 value) {
        return OptionsDefaults::Setting{page, key, Kind::Integer, QString(), value};
    };
    using O = OptionsDefaults;
    // Index settings that start with no list item chosen get -1.
    constexpr qint32 noneChosen = O::NoneChosen;
    return {
        flag("General", O::ShowScreen, true),
        flag("General", O::LoadNews, true),
        flag("General", O::MaxWindow, false),
        text("General", O::Website, DataDir::DefaultWebsite),
        flag("General", O::WebUpdate, true),
        flag("General", O::ConExit, true),
        flag("General", O::WarningCode, true),
        index("General", O::LangSelect, 0),
        index("General", O::SkinList, noneChosen),
        flag("Rules", O::EnterExec, false),
        flag("Rules", O::AutoSize, true),
        flag("Rules", O::SizeOnlyFields, false),
        index("Rules", O::SysType, 0),
        flag("Rules", O::SmartAutocomplete, false),
        number("Rules", O::RRate, 5),
        index("Rules", O::ClkEvent, 0),
        flag("Rules", O::AutoSQL, false),
        index("SQL Editor", O::ColorSchema, noneChosen),
        index("SQL Editor", O::FormatNames, 0),
        index("SQL Editor", O::Lexer, 0),
        index("Data grid", O::GridColor, 0),
        index("Data grid", O::GridSchema, noneChosen),
        flag("Data grid", O::DisableColorHi, false),
        index("Data grid", O::CmdColor, 0),
        index("Data grid", O::CmdSchema, noneChosen),
        text("Paths", O::ISearch, O::DefaultSearch()),
        text("Paths", O::ExPro, QString()),
        // The program the command-prompt action starts: the desktop's default terminal.
        text("Paths", O::cmd, QStringLiteral("x-terminal-emulator")),
        flag("Paths", O::Portable, false),
        flag("Paths", O::SaveData, false),
        text("Copyright", O::Author, QStringLiteral("Author")),
        text("Copyright", O::CopyText, O::DefaultCopyText()),
        text("Copyright", O::ComText, O::DefaultComText()),
        index("Source control", O::vcversion, 0),
        text("Source control", O::InitDirectory, O::DefaultInitDirectory()),
        index("Source control", O::CloudStorageName, 0),
        text("Source control", O::CloudStorePath, QString()),
        text("Export", O::RSym, QStringLiteral(",")),
        // The CSV export reads "EndSym" as off when unsaved: a ";" after every line is not CSV.
        flag("Export", O::EndSym, false),
        text("Export", O::LastSym, QStringLiteral(";")),
        index("Export", O::ExcelGroup, 0),
        flag("Export", O::HideFL, false),
    };
}

} // namespace

const QList<OptionsDefaults::Setting> &OptionsDefaults::table()
{
    // A function-local static is initialised only on the first call, and C++ makes that start-up
    // thread-safe; every caller after that gets the same list.
    static const QList<Setting> settings = buildTable();
    return settings;
}

const OptionsDefaults::Setting *OptionsDefaults::find(const QString &key)
{
    // A linear scan in table order that returns the first match, so "rrate" finds RRate.
    for (const Setting &setting : table()) {
        if (setting.key.compare(key, Qt::CaseInsensitive) == 0)
            return &setting;
    }
    // Keys not in the table, such as AllSearch, give null.
    return nullptr;
}

QString OptionsDefaults::defaultText(const QString &key)
{
    const Setting *setting = find(key);
    if (!setting)
        return QString();
    switch (setting->kind) {
    case Kind::Boolean:
        // A flag stored as 1 gives "TRUE"; any other number gives "FALSE".
        return setting->defaultNumber != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Kind::Index:
    case Kind::Integer:
        return Cfg::IntToText(setting->defaultNumber);
    case Kind::Text:
        return setting->defaultText;
    }
    // Reached only for a kind value outside the four cases.
    return QString();
}

// Each getter is called only for its effect; the value it returns is thrown away.
void OptionsDefaults::PrimeDefaults()
{
    for (const Setting &setting : table()) {
        switch (setting.kind) {
        case Kind::Boolean:
            // A Boolean is read with defaultNumber turned into a bool, so 0 is false and 1 is
            // true.
            Cfg::GetBool(setting.key, setting.defaultNumber != 0);
            break;
        case Kind::Index:
        case Kind::Integer:
            Cfg::GetInt(setting.key, setting.defaultNumber);
            break;
        case Kind::Text:
            Cfg::GetString(setting.key, setting.defaultText);
            break;
        }
    }
}

QString OptionsDefaults::DefaultCopyText()
{
    // Seven lines joined by '\n' with no newline at the end: a 65-hyphen rule, the comment lines
    // with their %...% placeholders left as written, then a 66-hyphen rule.
    return QStringList{dashes(65),
                       QStringLiteral("--"),
                       QStringLiteral("-- This SQL script created by %author% in %app% %version%"),
                       QStringLiteral("-- "),
                       QStringLiteral("-- Creation date - %datetime%"),
                       QStringLiteral("--"),
                       dashes(66)}
        .join(QLatin1Char('\n'));
}

QString OptionsDefaults::DefaultComText()
{
    // Four lines built the same way as DefaultCopyText: a rule, two placeholder lines and a
    // closing rule.
    return QStringList{dashes(65), QStringLiteral("-- Changed by %author%"), QStringLiteral("-- Date - %datetime%"),
                       dashes(66)}
        .join(QLatin1Char('\n'));
}

QString OptionsDefaults::DefaultSearch()
{
    // The first entry of SearchEngines(), so reordering that list changes the default.
    return SearchEngines().constFirst();
}

QStringList OptionsDefaults::SearchEngines()
{
    // A fresh list is built on each call.
    return {QStringLiteral("https://duckduckgo.com/?q="), QStringLiteral("https://www.google.com/search?q="),
            QStringLiteral("https://www.bing.com/search?q="), QStringLiteral("https://www.ecosia.org/search?q=")};
}

// "C:\" of a Windows install stands for the home folder.
QString OptionsDefaults::DefaultInitDirectory()
{
    // The home path with "/msysgit/msysgit" appended, using '/' as the separator.
    return QDir::homePath() + QStringLiteral("/msysgit/msysgit");
}
