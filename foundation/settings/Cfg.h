#pragma once

#include "foundation/settings/FontSpec.h"
#include "foundation/settings/RuleList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// The process-wide store of named settings. Values live in the user's registry under SAVE\QEL\<name>\ (value
// "value") or, in portable mode, in section "qel" of ConfigFolder + "portable.cfg". Every value read is kept in a
// read cache so each setting reaches the back end at most once per run; writes always go through at once, or, inside
// a CfgBatch, together when the batch commits. Main thread only.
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
    // SetString for many settings at once: settings below one group cost the store one pass instead of a key
    // lookup from the root for each of them.
    static void SetStrings(const QList<std::pair<QString, QString>> &settings);

    static void SetFont(const QString &par, const FontSpec &Font);
    static void GetFont(const QString &par, FontSpec &LoadedFont, const FontSpec &DefaultFont);

    // Appends "name=value" for every cached setting, in the order they were first seen.
    static void GetList(QStringList &list);
    // The names of the groups directly below path, sorted without regard to case.
    static void GetStrings(const QString &path, QStringList &sr);
    static void DeleteValue(const QString &par);
    static void DeleteSection(const QString &par);

    // Every stored setting whose name begins with prefix (without regard to case, as the back ends compare names),
    // read with one query of the registry store or one read of the portable file; the cache is not looked at.
    // Names are the prefix's folders as given followed by the stored spelling. A registry key without "value"
    // reads as empty text, as GetString reads it; values that are not text are left out.
    static QList<std::pair<QString, QString>> ReadStoredSettings(const QString &prefix);
    // The same one by one, for callers that keep only part of what they see: visit gets each name (a view valid
    // during the call) and its text.
    static void VisitStoredSettings(const QString &prefix,
                                    const std::function<void(QStringView name, const QString &value)> &visit);
    // Puts those settings into the read cache in one go. Names already cached keep their cached values; the others
    // read from the cache from now on, as if GetString had read each of them.
    static void PreloadSettings(const QString &prefix);
    // Removes every stored setting whose name begins with prefix; like DeleteSection it leaves the cache alone.
    static void DeleteSettings(const QString &prefix);
    // What the back end holds for par (the default when it holds nothing), past the cache and without filling it.
    static QString ReadStoredSetting(const QString &par, const QString &defvalue);

    static void AddTemporary(const QString &value);
    static void FlushTemporary();

    // The read cache and the temporary names, for the program's end and for tests.
    static RuleList &Cache();
    static QStringList &TemporaryNames();
    static void Reset();

    static QString PortableFile();

    // Text forms of the typed values.
    static QString IntToText(qint32 value);
    static QString BoolToText(bool value);
    static qint32 TextToInt(const QString &text, qint32 defvalue);
    static QString FloatToText(float value);
    static float TextToFloat(const QString &text, float defvalue);

private:
    friend class CfgBatch;

    static bool IsCached(const QString &par);
    static void WriteStoredSetting(const QString &par, const QString &value);
    static void CachePut(const QString &par, const QString &value);

    static void BeginBatch(bool registry);
    static void SavePortableBatch();
    static void EndBatch(bool committed);
};
