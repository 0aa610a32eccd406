#include "foundation/settings/Cfg.h"

#include "foundation/settings/CfgStoreTrouble.h"
#include "foundation/settings/RegIniRoutines.h"
#include "platform/files/Utf8Text.h"
#include "platform/inifile/IniFile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryStore.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringDecoder>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString cacheRule = QStringLiteral("var");
const QString registryPrefix = QStringLiteral("SAVE\\QEL\\");
const QString registryValue = QStringLiteral("value");
const QString iniSection = QStringLiteral("qel");
const QString trueText = QStringLiteral("TRUE");
const QString falseText = QStringLiteral("FALSE");

QString settingKey(const QString &par)
{
    return registryPrefix + par + '\\';
}

// The part of a key below prefix up to the next "\", or empty when the key is not below prefix.
QString groupBelow(const QString &key, const QString &prefix)
{
    if (!key.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    const QString rest = key.mid(prefix.size());
    return rest.left(rest.indexOf('\\'));
}

double parseDouble(const QLocale &locale, const QString &text, bool *ok)
{
    QLocale strict = locale;
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    return strict.toDouble(text, ok);
}

// The portable file while a batch is open: read once, changed in memory, written once when the batch commits.
// Writes wait in a list so that many of them cost one pass over the file's lines.
struct PortableBatch
{
    std::optional<IniDocument> document;
    QList<std::pair<QString, QString>> pending;
    QHash<QString, int> pendingIndex; // folded name -> place in pending
    bool changed = false;
};

// What a batch undoes in the read cache when it rolls back: each name's state before the batch first touched it.
struct CacheUndo
{
    QString name;
    bool existed = false;
    QString value;
};

struct BatchFrame
{
    bool registry = true;
    std::vector<CacheUndo> undo;
    QSet<QString> touched;
    std::optional<PortableBatch> portableBefore; // nested portable batches: the state to go back to
};

struct BatchState
{
    std::vector<BatchFrame> frames;
    PortableBatch portable;
};

BatchState &batchState()
{
    static BatchState state;
    return state;
}

bool inPortableBatch()
{
    const BatchState &state = batchState();
    return !Cfg::RegistryMode && !state.frames.empty() && !state.frames.front().registry;
}

IniDocument &portableDocument()
{
    PortableBatch &batch = batchState().portable;
    if (!batch.document)
        batch.document = IniFile(Cfg::PortableFile()).loadForChange();
    return *batch.document;
}

// The batch's document with every waiting write in it.
IniDocument &flushedPortableDocument()
{
    PortableBatch &batch = batchState().portable;
    IniDocument &document = portableDocument();
    if (!batch.pending.isEmpty()) {
        document.writeStrings(iniSection, batch.pending);
        batch.pending.clear();
        batch.pendingIndex.clear();
    }
    return document;
}

// Runs change over the portable file's lines: inside a batch on the batch's copy, else read, changed and written
// back at once when change reports a change.
template <typename F> void changePortable(F &&change)
{
    if (inPortableBatch()) {
        if (change(flushedPortableDocument()))
            batchState().portable.changed = true;
        return;
    }
    IniFile ini(Cfg::PortableFile());
    IniDocument document = ini.loadForChange();
    if (change(document))
        ini.save(document);
}

// The portable file's lines as they read now, waiting writes included.
IniDocument portableSnapshot()
{
    if (inPortableBatch())
        return flushedPortableDocument();
    return IniFile(Cfg::PortableFile()).load();
}

void writeRegistrySetting(const QString &par, const QString &value)
{
    RegWriteExpandString(RegistryRoot::CurrentUser, settingKey(par), registryValue, value);
}

// "SAVE\QEL\Query" and "History." for the prefix "Query\History.": the key whose children are compared with the
// rest of the prefix.
std::pair<QString, QString> registryPrefixParts(const QString &prefix)
{
    const QString full = registryPrefix + prefix;
    const qsizetype cut = full.lastIndexOf('\\');
    return {full.left(cut), full.mid(cut + 1)};
}

} // namespace

RuleList &Cfg::Cache()
{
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
    CfgStoreTrouble::reset();
    RegistryMode = true;
    CacheOnSet = true;
    ConfigFolder.clear();
    Cache().ClearRules();
    Cache();
    TemporaryNames().clear();
}

QString Cfg::PortableFile()
{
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
    if (RegistryMode)
        return RegReadValueString(RegistryRoot::CurrentUser, settingKey(par), registryValue, defvalue);
    if (inPortableBatch()) {
        const PortableBatch &batch = batchState().portable;
        if (const auto it = batch.pendingIndex.constFind(par.toCaseFolded()); it != batch.pendingIndex.cend())
            return batch.pending.at(it.value()).second;
        if (batch.document)
            return batch.document->readString(iniSection, par, defvalue);
    }
    return IniReadString(PortableFile(), par, defvalue);
}

void Cfg::WriteStoredSetting(const QString &par, const QString &value)
{
    if (RegistryMode) {
        // A store another program holds keeps the write in memory until it is free.
        writeRegistrySetting(par, value);
    } else if (inPortableBatch()) {
        portableDocument();
        PortableBatch &batch = batchState().portable;
        const QString folded = par.toCaseFolded();
        if (const auto it = batch.pendingIndex.constFind(folded); it != batch.pendingIndex.cend()) {
            batch.pending[it.value()].second = value;
        } else {
            batch.pendingIndex.insert(folded, int(batch.pending.size()));
            batch.pending.append({par, value});
        }
        batch.changed = true;
    } else {
        IniWriteString(PortableFile(), par, value);
    }
}

void Cfg::CachePut(const QString &par, const QString &value)
{
    Rule *rule = Cache().GetRule(cacheRule);
    BatchState &state = batchState();
    if (!state.frames.empty()) {
        BatchFrame &frame = state.frames.back();
        if (!frame.touched.contains(par)) {
            frame.touched.insert(par);
            const Parameter *before = rule->GetParameter(par);
            frame.undo.push_back({par, before != nullptr, before ? before->GetValue() : QString()});
        }
    }
    rule->AddParameter(par)->SetValue(value);
}

QString Cfg::GetString(const QString &par, const QString &defvalue)
{
    Rule *rule = Cache().GetRule(cacheRule);
    if (const Parameter *cached = rule->GetParameter(par))
        return cached->GetValue();
    const quint64 failures = RegistryMode ? RegistryStore::readFailureCount() : 0;
    const QString text = ReadStoredSetting(par, defvalue);
    if (RegistryMode && RegistryStore::readFailureCount() != failures) {
        // The store is there but cannot be read: the default serves for now without being kept, so the stored
        // value is read once the store can be read again.
        CfgStoreTrouble::readFailed(par, text, RegistryStore::lastReadFailure());
        return text;
    }
    CfgStoreTrouble::readSucceeded(par);
    CachePut(par, text);
    return text;
}

qint32 Cfg::GetInt(const QString &par, qint32 defvalue)
{
    return TextToInt(GetString(par, IntToText(defvalue)), defvalue);
}

bool Cfg::GetBool(const QString &par, bool defvalue)
{
    return GetString(par, defvalue ? trueText : falseText) == trueText;
}

float Cfg::GetFloat(const QString &par, float defvalue)
{
    return TextToFloat(GetString(par, FloatToText(defvalue)), defvalue);
}

bool Cfg::InvertBool(const QString &par)
{
    const bool value = !GetBool(par, false);
    SetBool(par, value);
    return value;
}

void Cfg::SetString(const QString &par, const QString &value)
{
    // Only handing back what an unreadable store gave as the default: the stored value stays.
    if (CfgStoreTrouble::isUnreadDefault(par, value))
        return;
    if (CacheOnSet)
        CachePut(par, value);
    WriteStoredSetting(par, value);
}

void Cfg::SetStrings(const QList<std::pair<QString, QString>> &settings)
{
    if (CacheOnSet) {
        for (const auto &[par, value] : settings)
            CachePut(par, value);
    }
    if (!RegistryMode) {
        for (const auto &[par, value] : settings)
            WriteStoredSetting(par, value);
        return;
    }
    // Each setting is the key SAVE\QEL\<name>: runs of names in one group are written as children of its key.
    qsizetype i = 0;
    while (i < settings.size()) {
        const QString &first = settings.at(i).first;
        const QStringView group = QStringView(first).left(first.lastIndexOf(u'\\') + 1);
        qsizetype end = i;
        for (; end < settings.size(); ++end) {
            const QStringView name = QStringView(settings.at(end).first);
            if (!name.startsWith(group) || name.size() == group.size() || name.mid(group.size()).contains(u'\\'))
                break;
        }
        if (end == i) {
            WriteStoredSetting(first, settings.at(i).second);
            ++i;
            continue;
        }
        const QString key = registryPrefix + group.toString();
        Registry registry(RegistryRoot::CurrentUser);
        if (!registry.openKey(key, true))
            throw RegistryError(QStringLiteral("Cannot create the registry key %1").arg(key));
        registry.writeChildStrings(std::span(settings.constData() + i, size_t(end - i)), group.size(), registryValue,
                                   RegistryValueType::ExpandString);
        i = end;
    }
}

void Cfg::SetInt(const QString &par, qint32 value)
{
    SetString(par, IntToText(value));
}

void Cfg::SetBool(const QString &par, bool value)
{
    SetString(par, BoolToText(value));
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
        if (!prefix.isEmpty() && !prefix.endsWith('\\'))
            prefix += '\\';
        for (const QString &key : portableSnapshot().keyNames(iniSection)) {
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
        changePortable([&](IniDocument &document) { return document.deleteKey(iniSection, par); });
}

void Cfg::DeleteSection(const QString &par)
{
    if (RegistryMode) {
        RegDeleteKey(registryPrefix + par);
        return;
    }
    // As the registry deletes a key: the setting of that name and every setting below it.
    QString name = par;
    while (name.endsWith('\\'))
        name.chop(1);
    const QString below = name + '\\';
    changePortable([&](IniDocument &document) {
        bool changed = false;
        for (const QString &key : document.keyNames(iniSection)) {
            if (key.compare(name, Qt::CaseInsensitive) == 0 || key.startsWith(below, Qt::CaseInsensitive))
                changed |= document.deleteKey(iniSection, key);
        }
        return changed;
    });
}

void Cfg::VisitStoredSettings(const QString &prefix,
                              const std::function<void(QStringView name, const QString &value)> &visit)
{
    // Each name is the prefix's folders as given followed by the stored spelling below them, in both back ends.
    const qsizetype folder = prefix.lastIndexOf('\\') + 1;
    if (!RegistryMode) {
        QString name;
        for (const auto &[key, value] : portableSnapshot().entries(iniSection)) {
            if (!key.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            name = prefix.left(folder) + key.mid(folder);
            visit(name, value);
        }
        return;
    }
    const auto [key, childPrefix] = registryPrefixParts(prefix);
    Registry registry(RegistryRoot::CurrentUser);
    try {
        if (!registry.openKeyReadOnly(key))
            return;
    } catch (const RegistryError &) {
        return; // reads never fail: nothing is stored
    }
    // The key below the folders is decoded into one reused buffer.
    QString name = prefix.left(folder);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    registry.visitTree(childPrefix, registryValue, [&](const Registry::TreeRow &row) {
        QString value;
        switch (row.type) {
        case RegistryValueType::None:
            break; // a key without "value" reads as empty text
        case RegistryValueType::String:
        case RegistryValueType::ExpandString:
            value = Utf8Text::decode(row.data);
            break;
        default:
            return; // GetString gives its default for these, which is not known here
        }
        name.resize(folder + row.key.size());
        QChar *out = name.data() + folder;
        // Stored names are mostly ASCII, which widens byte by byte without the decoder.
        qsizetype ascii = 0;
        while (ascii < row.key.size() && static_cast<unsigned char>(row.key[ascii]) < 0x80) {
            out[ascii] = QChar(char16_t(row.key[ascii]));
            ++ascii;
        }
        QChar *end = ascii == row.key.size() ? out + ascii : decoder.appendToBuffer(out, row.key);
        visit(QStringView(name.constData(), end), value);
    });
}

QList<std::pair<QString, QString>> Cfg::ReadStoredSettings(const QString &prefix)
{
    QList<std::pair<QString, QString>> settings;
    VisitStoredSettings(prefix, [&](QStringView name, const QString &value) {
        settings.append({name.toString(), value});
    });
    return settings;
}

void Cfg::PreloadSettings(const QString &prefix)
{
    Rule *rule = Cache().GetRule(cacheRule);
    for (const auto &[name, value] : ReadStoredSettings(prefix)) {
        if (!rule->ParameterExists(name))
            CachePut(name, value);
    }
}

void Cfg::DeleteSettings(const QString &prefix)
{
    if (RegistryMode) {
        const auto [key, childPrefix] = registryPrefixParts(prefix);
        try {
            Registry registry(RegistryRoot::CurrentUser);
            if (registry.openKey(key, false))
                registry.deleteTrees(childPrefix);
        } catch (const RegistryError &) {
            // As DeleteSection: a store that cannot be written keeps the settings.
        }
        return;
    }
    changePortable([&](IniDocument &document) {
        bool changed = false;
        for (const QString &key : document.keyNames(iniSection)) {
            if (key.startsWith(prefix, Qt::CaseInsensitive))
                changed |= document.deleteKey(iniSection, key);
        }
        return changed;
    });
}

void Cfg::BeginBatch(bool registry)
{
    BatchState &state = batchState();
    BatchFrame frame;
    frame.registry = state.frames.empty() ? registry : state.frames.front().registry;
    if (!state.frames.empty() && !frame.registry)
        frame.portableBefore = state.portable;
    state.frames.push_back(std::move(frame));
}

void Cfg::SavePortableBatch()
{
    BatchState &state = batchState();
    if (state.frames.size() != 1 || state.frames.front().registry || !state.portable.changed)
        return;
    IniDocument &document = flushedPortableDocument();
    IniFile(PortableFile()).save(document);
}

void Cfg::EndBatch(bool committed)
{
    BatchState &state = batchState();
    if (state.frames.empty())
        return;
    BatchFrame frame = std::move(state.frames.back());
    state.frames.pop_back();
    if (committed) {
        // The outer batch can still roll back what this one did.
        if (!state.frames.empty()) {
            BatchFrame &outer = state.frames.back();
            for (CacheUndo &undo : frame.undo) {
                if (!outer.touched.contains(undo.name)) {
                    outer.touched.insert(undo.name);
                    outer.undo.push_back(std::move(undo));
                }
            }
        }
    } else {
        // Values that never reached the store must not stay readable from the cache.
        Rule *rule = Cache().GetRule(cacheRule);
        QSet<QString> added;
        for (auto it = frame.undo.rbegin(); it != frame.undo.rend(); ++it) {
            if (it->existed)
                rule->AddParameter(it->name)->SetValue(it->value);
            else
                added.insert(it->name);
        }
        if (!added.isEmpty()) {
            QList<std::pair<QString, QString>> kept;
            for (int i = 0; i < rule->ParametersCount(); ++i) {
                const Parameter *parameter = rule->GetParameter(i);
                if (!added.contains(parameter->GetName()))
                    kept.append({parameter->GetName(), parameter->GetValue()});
            }
            rule->ClearParameters();
            for (const auto &[name, value] : kept)
                rule->AddParameter(name)->SetValue(value);
        }
        if (frame.portableBefore)
            state.portable = std::move(*frame.portableBefore);
    }
    if (state.frames.empty())
        state.portable = PortableBatch();
}

void Cfg::AddTemporary(const QString &value)
{
    TemporaryNames().append(value);
}

void Cfg::FlushTemporary()
{
    for (const QString &name : std::as_const(TemporaryNames()))
        WriteStoredSetting(name, QString());
}

QString Cfg::IntToText(qint32 value)
{
    return QString::number(value);
}

QString Cfg::BoolToText(bool value)
{
    return value ? trueText : falseText;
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
    if (i >= text.size())
        return defvalue;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < '0' || c > '9')
            return defvalue;
        value = value * 10 + (c.unicode() - '0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return defvalue;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return defvalue;
    return qint32(value);
}

QString Cfg::FloatToText(float value)
{
    return QLocale::c().toString(double(value), 'g', 15);
}

float Cfg::TextToFloat(const QString &text, float defvalue)
{
    bool ok = false;
    double value = parseDouble(QLocale::c(), text, &ok);
    if (!ok)
        value = parseDouble(QLocale(), text, &ok);
    if (!ok || (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()))
        return defvalue;
    return float(value);
}
