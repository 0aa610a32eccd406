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

QList<OptionsDefaults::Setting> buildTable()
{
    const auto flag = [](const char *page, const char *key, bool on) {
        return OptionsDefaults::Setting{page, key, Kind::Boolean, QString(), on ? 1 : 0};
    };
    const auto index = [](const char *page, const char *key, qint32 value) {
        return OptionsDefaults::Setting{page, key, Kind::Index, QString(), value};
    };
    const auto text = [](const char *page, const char *key, const QString &value) {
        return OptionsDefaults::Setting{page, key, Kind::Text, value, 0};
    };
    const auto number = [](const char *page, const char *key, qint32 value) {
        return OptionsDefaults::Setting{page, key, Kind::Integer, QString(), value};
    };
    constexpr qint32 noneChosen = -1;
    return {
        flag("General", "ShowScreen", true),
        flag("General", "LoadNews", true),
        flag("General", "MaxWindow", false),
        text("General", "Website", DataDir::DefaultWebsite),
        flag("General", "WebUpdate", true),
        flag("General", "ConExit", true),
        flag("General", "WarningCode", true),
        index("General", "LangSelect", 0),
        index("General", "SkinList", noneChosen),
        flag("Rules", "EnterExec", false),
        flag("Rules", "AutoSize", true),
        flag("Rules", "SizeOnlyFields", false),
        index("Rules", "SysType", 0),
        flag("Rules", "SmartAutocomplete", true),
        number("Rules", "RRate", 5),
        index("Rules", "ClkEvent", 0),
        flag("Rules", "AutoSQL", false),
        index("SQL Editor", "ColorSchema", noneChosen),
        index("SQL Editor", "FormatNames", 0),
        index("SQL Editor", "Lexer", 0),
        index("Data grid", "GridColor", 0),
        index("Data grid", "GridSchema", noneChosen),
        flag("Data grid", "DisableColorHi", false),
        index("Data grid", "CmdColor", 0),
        index("Data grid", "CmdSchema", noneChosen),
        text("Paths", "ISearch", OptionsDefaults::DefaultSearch()),
        text("Paths", "ExPro", QString()),
        // The program the command-prompt action starts: the desktop's default terminal.
        text("Paths", "cmd", QStringLiteral("x-terminal-emulator")),
        flag("Paths", "Portable", false),
        flag("Paths", "SaveData", false),
        text("Copyright", "Author", QStringLiteral("Author")),
        text("Copyright", "CopyText", OptionsDefaults::DefaultCopyText()),
        text("Copyright", "ComText", OptionsDefaults::DefaultComText()),
        index("Source control", "vcversion", 0),
        text("Source control", "InitDirectory", QDir::homePath() + QStringLiteral("/msysgit/msysgit")),
        index("Source control", "CloudStorageName", 0),
        text("Source control", "CloudStorePath", QString()),
        text("Export", "RSym", QStringLiteral(",")),
        flag("Export", "EndSym", true),
        text("Export", "LastSym", QStringLiteral(";")),
        index("Export", "ExcelGroup", 0),
        flag("Export", "HideFL", false),
    };
}

} // namespace

const QList<OptionsDefaults::Setting> &OptionsDefaults::table()
{
    static const QList<Setting> settings = buildTable();
    return settings;
}

const OptionsDefaults::Setting *OptionsDefaults::find(const QString &key)
{
    for (const Setting &setting : table()) {
        if (setting.key.compare(key, Qt::CaseInsensitive) == 0)
            return &setting;
    }
    return nullptr;
}

void OptionsDefaults::PrimeDefaults()
{
    for (const Setting &setting : table()) {
        switch (setting.kind) {
        case Kind::Boolean:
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
    return QStringList{dashes(65), QStringLiteral("-- Changed by %author%"), QStringLiteral("-- Date - %datetime%"),
                       dashes(66)}
        .join(QLatin1Char('\n'));
}

QString OptionsDefaults::DefaultSearch()
{
    return QStringLiteral("https://duckduckgo.com/?q=");
}
