/*
 * Implements the static settings store. Every typed getter goes through GetString, which answers
 * from the single "var" rule of the read cache or else reads the registry or portable file and
 * caches the result; typed getters and setters only convert to and from text. Setters write to the
 * back end at once and also update the cache when CacheOnSet is true. Listing, deleting and
 * temporary names act on the back end directly, with the portable branch listing and deleting keys
 * the way the registry does.
 */
#include "foundation/Cfg.h"

#include "foundation/RegIniRoutines.h"
#include "platform/inifile/IniFile.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// Every cached setting sits under this one rule; Cache adds it again whenever it is missing.
const QString cacheRule = QStringLiteral("var");
const QString registryPrefix = QStringLiteral("SAVE\\QEL\\");
const QString registryValue = QStringLiteral("value");
const QString iniSection = QStringLiteral("qel");
const QString trueText = QStringLiteral("TRUE");
const QString falseText = QStringLiteral("FALSE");

// e.g. "Font" gives "SAVE\QEL\Font\"; each setting is its own key holding one value.
QString settingKey(const QString &par)
{
    return registryPrefix + par + '\\';
}

// The part of a key below prefix up to the next "\", or empty when the key is not below prefix.
QString groupBelow(const QString &key, const QString &prefix)
{
    // Compared case-insensitively, as registry key names are. e.g. with prefix "Fav\", key
    // "Fav\A\x" gives "A" and key "Fav\B" gives "B", because indexOf returns -1 and left(-1) keeps
    // the whole rest.
    if (!key.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    const QString rest = key.mid(prefix.size());
    return rest.left(rest.indexOf('\\'));
}

double parseDouble(const QLocale &locale, const QString &text, bool *ok)
{
    QLocale strict = locale;
    // Rejecting group separators keeps "1,5" from reading as 15 in the C locale, so it fails there
    // and gets a chance in the system locale.
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    return strict.toDouble(text, ok);
}

} // namespace

RuleList &Cfg::Cache()
{
    // Built on first use; the check adds the rule back after Reset has cleared the rules.
    static RuleList cache;
    if (!cache.RuleExists(cacheRule))
        cache.AddRule(cacheRule);
    return cache;
}

QStringList &Cfg::TemporaryNames()
{
    static QStringList names;
    return names;
}

void Cfg::Reset()
{
    RegistryMode = true;
    CacheOnSet = true;
    ConfigFolder.clear();
    Cache().ClearRules();
    Cache();
    TemporaryNames().clear();
}

QString Cfg::PortableFile()
{
    // A trailing backslash becomes a slash, and an empty folder gives a bare "portable.cfg"; e.g.
    // "C:\cfg\" gives "C:\cfg/portable.cfg".
    QString folder = ConfigFolder;
    if (folder.endsWith('\\'))
        folder.chop(1);
    if (!folder.isEmpty() && !folder.endsWith('/'))
        folder += '/';
    return folder + QStringLiteral("portable.cfg");
}

bool Cfg::IsCached(const QString &par)
{
    const Rule *rule = Cache().GetRule(cacheRule);
    return rule && rule->ParameterExists(par);
}

QString Cfg::ReadStoredSetting(const QString &par, const QString &defvalue)
{
    // RegistryMode is read on every call, so switching it redirects later reads and writes.
    if (RegistryMode)
        return RegReadValueString(RegistryRoot::CurrentUser, settingKey(par), registryValue, defvalue);
    return IniReadString(PortableFile(), par, defvalue);
}

void Cfg::WriteStoredSetting(const QString &par, const QString &value)
{
    if (RegistryMode)
        RegWriteExpandString(RegistryRoot::CurrentUser, settingKey(par), registryValue, value);
    else
        IniWriteString(PortableFile(), par, value);
}

QString Cfg::GetString(const QString &par, const QString &defvalue)
{
    // Never null here, because Cache adds the rule back.
    Rule *rule = Cache().GetRule(cacheRule);
    if (const Parameter *cached = rule->GetParameter(par))
        return cached->GetValue();
    const QString text = ReadStoredSetting(par, defvalue);
    // The text is cached even when it is the default, so later calls return it whatever default
    // they pass, until a Set with caching or a Reset.
    rule->AddParameter(par)->SetValue(text);
    return text;
}

qint32 Cfg::GetInt(const QString &par, qint32 defvalue)
{
    // The default travels as text: a missing setting gives it back, and text that fails to parse
    // falls back to defvalue as well.
    return TextToInt(GetString(par, IntToText(defvalue)), defvalue);
}

bool Cfg::GetBool(const QString &par, bool defvalue)
{
    // Only the exact text "TRUE" is true; "true" or "1" read as false.
    return GetString(par, defvalue ? trueText : falseText) == trueText;
}

float Cfg::GetFloat(const QString &par, float defvalue)
{
    return TextToFloat(GetString(par, FloatToText(defvalue)), defvalue);
}

bool Cfg::InvertBool(const QString &par)
{
    // A missing setting counts as false, so the first call stores true and returns it.
    const bool value = !GetBool(par, false);
    SetBool(par, value);
    return value;
}

void Cfg::SetString(const QString &par, const QString &value)
{
    // With CacheOnSet false, a value cached earlier stays, and GetString keeps returning it while
    // the back end holds the new one.
    if (CacheOnSet)
        Cache().GetRule(cacheRule)->AddParameter(par)->SetValue(value);
    WriteStoredSetting(par, value);
}

void Cfg::SetInt(const QString &par, qint32 value)
{
    SetString(par, IntToText(value));
}

void Cfg::SetBool(const QString &par, bool value)
{
    SetString(par, value ? trueText : falseText);
}

void Cfg::SetFloat(const QString &par, float value)
{
    SetString(par, FloatToText(value));
}

void Cfg::SetFont(const QString &par, const FontSpec &Font)
{
    SetString(par + QStringLiteral(" Font Name"), Font.name);
    SetInt(par + QStringLiteral(" Color"), Font.color);
    SetInt(par + QStringLiteral(" CharSet"), Font.charSet);
    SetInt(par + QStringLiteral(" Size"), Font.size);
    SetInt(par + QStringLiteral(" Style"), Font.style);
}

void Cfg::GetFont(const QString &par, FontSpec &LoadedFont, const FontSpec &DefaultFont)
{
    // Read everything first: callers pass one font as both arguments.
    const QString name = GetString(par + QStringLiteral(" Font Name"), DefaultFont.name);
    const int color = GetInt(par + QStringLiteral(" Color"), DefaultFont.color);
    const int charSet = GetInt(par + QStringLiteral(" CharSet"), DefaultFont.charSet);
    const int size = GetInt(par + QStringLiteral(" Size"), DefaultFont.size);
    const int style = GetInt(par + QStringLiteral(" Style"), DefaultFont.style);
    LoadedFont.name = name;
    LoadedFont.color = color;
    LoadedFont.charSet = charSet;
    LoadedFont.size = size;
    LoadedFont.style = style;
}

void Cfg::GetList(QStringList &list)
{
    const Rule *rule = Cache().GetRule(cacheRule);
    // Lists only settings read, or written with caching, during this run, not everything stored.
    for (int i = 0; i < rule->ParametersCount(); ++i) {
        const Parameter *parameter = rule->GetParameter(i);
        list.append(parameter->GetName() + '=' + parameter->GetValue());
    }
}

void Cfg::GetStrings(const QString &path, QStringList &sr)
{
    sr.clear();
    if (RegistryMode) {
        RegGetSubKeyNames(registryPrefix + path, sr);
    } else {
        // The same names the registry would list: the first part below the group, whatever follows it.
        QString prefix = path;
        // e.g. path "Fav" becomes "Fav\", so keys "Fav\A\x" and "Fav\A\y" both give "A".
        if (!prefix.isEmpty() && !prefix.endsWith('\\'))
            prefix += '\\';
        for (const QString &key : IniReadKeys(PortableFile())) {
            const QString name = groupBelow(key, prefix);
            if (!name.isEmpty())
                sr.append(name);
        }
    }
    SortUniqueStrings(sr);
}

void Cfg::DeleteValue(const QString &par)
{
    if (RegistryMode)
        RegDeleteValue(settingKey(par), registryValue);
    else
        IniDeleteKey(PortableFile(), par);
}

void Cfg::DeleteSection(const QString &par)
{
    if (RegistryMode) {
        RegDeleteKey(registryPrefix + par);
        return;
    }
    // As the registry deletes a key: the setting of that name and every setting below it.
    QString name = par;
    // Trailing backslashes are dropped so "Fav\" and "Fav" match alike; e.g. name "Fav" removes
    // "Fav" and "fav\A" but not "Favorites".
    while (name.endsWith('\\'))
        name.chop(1);
    const QString below = name + '\\';
    IniFile ini(PortableFile());
    IniDocument document = ini.loadForChange();
    bool changed = false;
    for (const QString &key : document.keyNames(iniSection)) {
        if (key.compare(name, Qt::CaseInsensitive) == 0 || key.startsWith(below, Qt::CaseInsensitive))
            changed |= document.deleteKey(iniSection, key);
    }
    // The file is written back only when a key was actually removed.
    if (changed)
        ini.save(document);
}

void Cfg::AddTemporary(const QString &value)
{
    TemporaryNames().append(value);
}

void Cfg::FlushTemporary()
{
    // Writes empty text straight to the back end without touching the cache, so a value cached
    // this run stays readable.
    for (const QString &name : std::as_const(TemporaryNames()))
        WriteStoredSetting(name, QString());
}

QString Cfg::IntToText(qint32 value)
{
    return QString::number(value);
}

qint32 Cfg::TextToInt(const QString &text, qint32 defvalue)
{
    // Whole decimal integers only: an optional sign and digits, nothing around them.
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // An empty text or a lone sign gives defvalue.
    if (i >= text.size())
        return defvalue;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < '0' || c > '9')
            return defvalue;
        value = value * 10 + (c.unicode() - '0');
        // The bound is one past the qint32 maximum so that "-2147483648" still fits before
        // negation; it also keeps long digit strings from overflowing qint64.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return defvalue;
    }
    if (negative)
        value = -value;
    // e.g. "2147483648" passes the loop but exceeds the maximum and gives defvalue, while
    // "-2147483648" negates to the minimum and is kept.
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return defvalue;
    return qint32(value);
}

QString Cfg::FloatToText(float value)
{
    // Fifteen significant digits in the C locale, so the text always uses a dot as the decimal
    // point.
    return QLocale::c().toString(double(value), 'g', 15);
}

float Cfg::TextToFloat(const QString &text, float defvalue)
{
    bool ok = false;
    // The C locale is tried first, then the system locale, so both FloatToText output and text
    // with a local decimal comma parse.
    double value = parseDouble(QLocale::c(), text, &ok);
    if (!ok)
        value = parseDouble(QLocale(), text, &ok);
    // Finite values beyond float range give defvalue, while an infinity, if parsed, is passed on.
    if (!ok || (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()))
        return defvalue;
    return float(value);
}
