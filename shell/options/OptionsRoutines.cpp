/*
 * Carries out the Options dialog's work that needs no widgets. It lists the language, lexer and
 * style files of the data folders, switches the application between Qt styles and ".qss" sheets,
 * maps the SysType setting and the cloud storage choice to values, matches search text against
 * page captions, registers file types with the shell, and rewrites the data folder's ".udl"
 * copies. The style functions share one application property that records which sheet file is in
 * force. All other functions read only their arguments, the settings and the folders.
 */
#include "shell/options/OptionsRoutines.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/DataEntry.h"
#include "foundation/system/ShellHelper.h"
#include "shell/OptionsDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyle>
#include <QStyleFactory>
#include <QSysInfo>

#include <algorithm>

namespace {

// Returns bare file names, not paths, so callers join the folder back on. Only readable files are
// listed, sorted by name without regard to case.
QStringList filesOf(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}

QString qtStyleKey(const QString &name)
{
    // Looks the name up among the style keys without regard to case and returns the key's own
    // spelling. For example "FUSION" gives "Fusion" when Qt offers that key. The result is empty
    // when no key matches.
    const QStringList keys = QStyleFactory::keys();
    const auto found = std::find_if(
        keys.begin(), keys.end(), [&name](const QString &key) { return key.compare(name, Qt::CaseInsensitive) == 0; });
    return found == keys.end() ? QString() : *found;
}

} // namespace

QStringList OptionsRoutines::LanguageList()
{
    // "Default" comes first, so index 0 always exists even when the languages folder holds no
    // ".lng" files.
    return QStringList{QStringLiteral("Default")} + filesOf(DataDir::GetLanguagesDir(), QStringLiteral("*.lng"));
}

QStringList OptionsRoutines::LexerList()
{
    return filesOf(DataDir::GetDataDir(), QStringLiteral("*.lex"));
}

QString OptionsRoutines::SkinsFolder()
{
    // The folder is given a trailing separator so that a sheet's file name can be appended
    // directly, as SwitchStyle does.
    return DataDir::AddTrailingBackslash(DataDir::FindEntry(DataDir::GetDataDir(), DataEntry::Skins));
}

QStringList OptionsRoutines::StyleList()
{
    // Sheet files and Qt style keys go into one list, and the sort interleaves them without regard
    // to case.
    QStringList styles = filesOf(SkinsFolder(), QStringLiteral("*.qss")) + QStyleFactory::keys();
    std::sort(styles.begin(), styles.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return styles;
}

QString OptionsRoutines::CurrentStyleName()
{
    // A sheet in force is reported by its file name, which only the application property records.
    // Otherwise the Qt style's name is respelled as its factory key so that it matches an entry of
    // StyleList.
    const QString sheet = qApp->property("tevrandiStyleSheet").toString();
    if (!sheet.isEmpty())
        return sheet;
    return qApp->style() ? qtStyleKey(qApp->style()->name()) : QString();
}

bool OptionsRoutines::SwitchStyle(const QString &name)
{
    if (name.isEmpty())
        return false;
    // A name that matches a Qt style key is always taken as that style, even when a sheet of the
    // same name exists in the Skins folder.
    if (const QString key = qtStyleKey(name); !key.isEmpty()) {
        QStyle *style = QStyleFactory::create(key);
        if (!style)
            return false;
        // The sheet and its recorded name are cleared so that no earlier sheet keeps overriding
        // the new style, and CurrentStyleName then reports the style.
        qApp->setStyleSheet(QString());
        qApp->setProperty("tevrandiStyleSheet", QString());
        QApplication::setStyle(style);
        return true;
    }
    QFile file(SkinsFolder() + name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString sheet = QString::fromUtf8(file.readAll());
    // A sheet that is blank after trimming counts as a failure, and the style in force is left
    // unchanged.
    if (sheet.trimmed().isEmpty())
        return false;
    qApp->setStyleSheet(sheet);
    // The file name is recorded because Qt keeps only the sheet's text, and CurrentStyleName needs
    // the name.
    qApp->setProperty("tevrandiStyleSheet", name);
    return true;
}

bool OptionsRoutines::GetOsType(int sysType, bool build64)
{
    // For example, sysType 0 in a 64-bit build gives true, 1 always gives false, and 2 or any
    // other value gives true.
    switch (sysType) {
    case 0:
        return build64;
    case 1:
        return false;
    default:
        return true;
    }
}

bool OptionsRoutines::GetOsType()
{
    return GetOsType(Cfg::GetInt(OptionsDefaults::SysType, 0), QSysInfo::WordSize == 64);
}

QString OptionsRoutines::CloudStoragePath(int storage, const QString &profileFolder)
{
    static const char *const folders[] = {"SkyDrive/", "Dropbox/", "Google Drive/", "Mega/"};
    // Indexes 0 to 3 pick their own folder. Index 4, the "Other" entry, and any value outside the
    // table fall back to the third folder.
    const char *folder = storage >= 0 && storage < int(std::size(folders)) ? folders[storage] : "Google Drive/";
    return DataDir::AddTrailingBackslash(profileFolder) + QLatin1String(folder);
}

QList<int> OptionsRoutines::MatchingPages(const QList<QStringList> &captions, const QString &text)
{
    QList<int> pages;
    // Empty text matches no page, rather than every page.
    if (text.isEmpty())
        return pages;
    // Both sides are upper-cased before the substring test. For example "grid" becomes "GRID" and
    // matches a caption " Data grid ".
    const QString wanted = text.toUpper();
    for (int page = 0; page < captions.size(); ++page) {
        const QStringList &texts = captions.at(page);
        if (std::any_of(texts.begin(), texts.end(),
                        [&wanted](const QString &caption) { return caption.toUpper().contains(wanted); }))
            pages.append(page);
    }
    return pages;
}

QStringList OptionsRoutines::FileTypes()
{
    return {QStringLiteral(".ORA"), QStringLiteral(".SQL"),  QStringLiteral(".RMAN"),
            QStringLiteral(".SNP"), QStringLiteral(".JSON"), QStringLiteral(".CSV")};
}

void OptionsRoutines::RegisterExtension(const QString &extension, const QString &program, const QString &title)
{
    // The program path with different suffixes is passed for the file type and for the extension.
    // The extension is lower-cased, so ".ORA" is registered as ".ora".
    ShellHelper::RegisterFileType(title, title, program + QStringLiteral(",0"), program);
    ShellHelper::AssociateExtension(extension.toLower(), program + QStringLiteral(",2"), title);
}

QString OptionsRoutines::UdlFolder()
{
    return DataDir::AddTrailingBackslash(DataDir::FindEntry(DataDir::GetDataDir(), DataEntry::Data));
}

void OptionsRoutines::RefreshUdlCopies(const QStringList &names, bool save,
                                       const std::function<void(const QString &file, const QString &name)> &exportUdl)
{
    // Every ".udl" file is deleted first, hidden and system ones included, and this happens even
    // when save is false, so turning save off clears the folder.
    const QString folder = UdlFolder();
    QDir dir(folder);
    for (const QString &file : dir.entryList({QStringLiteral("*.udl")}, QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(file);
    if (!save || !exportUdl)
        return;
    // The folder is created only when copies are actually written. A null exportUdl writes nothing
    // after the delete.
    DataDir::ForceFolder(folder);
    for (const QString &name : names)
        exportUdl(folder + name + QStringLiteral(".udl"), name);
}
