#pragma once

// The ordinary settings of the Options dialog with their stored form and default. The table is the
// contract between the dialog and every reader: it is primed into the settings store's cache at start-up,
// so each reader sees the dialog's default until the user saves another value, and the dialog's controls
// start from the same defaults.

#include "foundation/settings/DataDir.h"

#include <QList>
#include <QString>
#include <QStringList>

class OptionsDefaults
{
public:
    OptionsDefaults() = delete;

    // Boolean: "TRUE"/"FALSE"; Index: position in a fixed list (-1 none chosen); Text; Integer.
    enum class Kind { Boolean, Index, Text, Integer };

    struct Setting
    {
        QString page;
        QString key;
        Kind kind;
        QString defaultText;  // Text settings
        qint32 defaultNumber; // Boolean (0/1), Index and Integer settings
    };

    // The setting names, each the object name of the control that edits it.
    static inline const QString ShowScreen = QStringLiteral("ShowScreen");
    static inline const QString LoadNews = QStringLiteral("LoadNews");
    static inline const QString MaxWindow = QStringLiteral("MaxWindow");
    static inline const QString &Website = DataDir::WebsiteSetting;
    static inline const QString WebUpdate = QStringLiteral("WebUpdate");
    static inline const QString ConExit = QStringLiteral("ConExit");
    static inline const QString WarningCode = QStringLiteral("WarningCode");
    static inline const QString LangSelect = QStringLiteral("LangSelect");
    static inline const QString SkinList = QStringLiteral("SkinList");
    static inline const QString EnterExec = QStringLiteral("EnterExec");
    static inline const QString AutoSize = QStringLiteral("AutoSize");
    static inline const QString SizeOnlyFields = QStringLiteral("SizeOnlyFields");
    static inline const QString SysType = QStringLiteral("SysType");
    static inline const QString SmartAutocomplete = QStringLiteral("SmartAutocomplete");
    static inline const QString RRate = QStringLiteral("RRate");
    static inline const QString ClkEvent = QStringLiteral("ClkEvent");
    static inline const QString AutoSQL = QStringLiteral("AutoSQL");
    static inline const QString ColorSchema = QStringLiteral("ColorSchema");
    static inline const QString FormatNames = QStringLiteral("FormatNames");
    static inline const QString Lexer = QStringLiteral("Lexer");
    static inline const QString GridColor = QStringLiteral("GridColor");
    static inline const QString GridSchema = QStringLiteral("GridSchema");
    static inline const QString DisableColorHi = QStringLiteral("DisableColorHi");
    static inline const QString CmdColor = QStringLiteral("CmdColor");
    static inline const QString CmdSchema = QStringLiteral("CmdSchema");
    static inline const QString ISearch = QStringLiteral("ISearch");
    static inline const QString ExPro = QStringLiteral("ExPro");
    static inline const QString cmd = QStringLiteral("cmd");
    static inline const QString &Portable = DataDir::PortableSetting;
    static inline const QString SaveData = QStringLiteral("SaveData");
    static inline const QString Author = QStringLiteral("Author");
    static inline const QString CopyText = QStringLiteral("CopyText");
    static inline const QString ComText = QStringLiteral("ComText");
    static inline const QString vcversion = QStringLiteral("vcversion");
    static inline const QString InitDirectory = QStringLiteral("InitDirectory");
    static inline const QString CloudStorageName = QStringLiteral("CloudStorageName");
    static inline const QString CloudStorePath = QStringLiteral("CloudStorePath");
    static inline const QString RSym = QStringLiteral("RSym");
    static inline const QString EndSym = QStringLiteral("EndSym");
    static inline const QString LastSym = QStringLiteral("LastSym");
    static inline const QString ExcelGroup = QStringLiteral("ExcelGroup");
    static inline const QString HideFL = QStringLiteral("HideFL");
    // The tree pane's search box: written by the save pass, read by nobody.
    static inline const QString AllSearch = QStringLiteral("AllSearch");

    static constexpr qint32 NoneChosen = -1;
    static constexpr int RRateMinimum = 1;
    static constexpr int RRateMaximum = 60000;

    static const QList<Setting> &table();
    static const Setting *find(const QString &key);
    // The default of a table setting in its stored text form ("TRUE", "5", the text); empty for other keys.
    static QString defaultText(const QString &key);

    // Reads every setting of the table with its default, so the store caches the default until a save.
    static void PrimeDefaults();

    static QString DefaultCopyText();
    static QString DefaultComText();
    static QString DefaultSearch();
    // The query prefixes offered by the search box, each ending in "?q="; the first is the default.
    static QStringList SearchEngines();
    static QString DefaultInitDirectory();
};
