#pragma once

// The Options dialog's work that needs no widgets: the lists it offers, the target platform, the cloud folders,
// the page search, the visual styles, the file types and the data folder's ".udl" copies.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class OptionsRoutines
{
public:
    OptionsRoutines() = delete;

    // "Default" and then the ".lng" files of the languages folder.
    static QStringList LanguageList();
    // The ".lex" files of the data folder.
    static QStringList LexerList();
    // The style sheets (".qss") of the data folder's "Skins" folder and the styles Qt offers, sorted.
    static QStringList StyleList();
    static QString SkinsFolder();
    // The name of the style in use, as StyleList spells it.
    static QString CurrentStyleName();
    // Puts the named style in force: a Qt style, else a non-empty style sheet of the "Skins" folder. False when
    // there is no such style or the sheet cannot be read, which leaves the style as it was.
    static bool SwitchStyle(const QString &name);

    // True when system tools are taken as 64-bit: SysType 0 follows the program's own build, 1 is x86, anything
    // else x64.
    static bool GetOsType(int sysType, bool build64);
    static bool GetOsType();

    // The folder a cloud storage keeps in the user's profile ("Other" shares Google Drive's).
    static QString CloudStoragePath(int storage, const QString &profileFolder);

    // The pages (positions in captions) whose captions hold the text, compared upper-cased; none for empty text.
    static QList<int> MatchingPages(const QList<QStringList> &captions, const QString &text);

    // The file types "Associate" can register, as the check boxes show them.
    static QStringList FileTypes();
    // Makes the program the opener of the extension for this user.
    static void RegisterExtension(const QString &extension, const QString &program, const QString &title);

    // The data folder's "data" folder, which holds the ".udl" copies of the stored connections.
    static QString UdlFolder();
    // Deletes every ".udl" file there; with save, then writes one per name through exportUdl.
    static void RefreshUdlCopies(const QStringList &names, bool save,
                                 const std::function<void(const QString &file, const QString &name)> &exportUdl);
};
