#pragma once

#include "foundation/FontSpec.h"
#include "foundation/RuleList.h"

#include <QString>
#include <QStringList>

// The process-wide store of named settings. Values live in the user's registry under SAVE\QEL\<name>\ (value
// "value") or, in portable mode, in section "qel" of ConfigFolder + "portable.cfg". Every value read is kept in a
// read cache so each setting reaches the back end at most once per run; writes always go through at once.
// Main thread only.
class Cfg
{
public:
    Cfg() = delete;

    // Switched by the data-folder code: false puts the settings into ConfigFolder + "portable.cfg".
    static inline bool RegistryMode = true;
    // False: writes go only to the back end and leave the cached value alone.
    static inline bool CacheOnSet = true;
    // Folder of "portable.cfg", ending in "/".
    static inline QString ConfigFolder;

    static QString GetString(const QString &par, const QString &defvalue = QString());
    static qint32 GetInt(const QString &par, qint32 defvalue);
    static bool GetBool(const QString &par, bool defvalue);
    static float GetFloat(const QString &par, float defvalue);
    static bool InvertBool(const QString &par);

    static void SetString(const QString &par, const QString &value);
    static void SetInt(const QString &par, qint32 value);
    static void SetBool(const QString &par, bool value);
    static void SetFloat(const QString &par, float value);

    static void SetFont(const QString &par, const FontSpec &Font);
    static void GetFont(const QString &par, FontSpec &LoadedFont, const FontSpec &DefaultFont);

    // Appends "name=value" for every cached setting, in the order they were first seen.
    static void GetList(QStringList &list);
    // The names of the groups directly below path, sorted without regard to case.
    static void GetStrings(const QString &path, QStringList &sr);
    static void DeleteValue(const QString &par);
    static void DeleteSection(const QString &par);

    static void AddTemporary(const QString &value);
    static void FlushTemporary();

    // The read cache and the temporary names, for the program's end and for tests.
    static RuleList &Cache();
    static QStringList &TemporaryNames();
    static void Reset();

    static QString PortableFile();

    // Text forms of the typed values.
    static QString IntToText(qint32 value);
    static qint32 TextToInt(const QString &text, qint32 defvalue);
    static QString FloatToText(float value);
    static float TextToFloat(const QString &text, float defvalue);

private:
    static bool IsCached(const QString &par);
    static QString ReadStoredSetting(const QString &par, const QString &defvalue);
    static void WriteStoredSetting(const QString &par, const QString &value);
};
