#pragma once

// Keeps chosen properties of every component of a window in one registry key, one subkey per component named
// after the component, one value per property. Integers and booleans are kept as decimal text ("1"/"0"), texts
// as expandable strings.
//
// The components of a window are its named descendant widgets, actions and button groups (Qt's own inner
// objects, named "qt_...", left out). Qt controls stand for the kinds the store knows: a QListWidget with
// checkable items is a check-list box, a QTreeWidget a list view (column 0 the caption, further columns the
// sub-items), a QButtonGroup a radio group, a QComboBox that is not editable a drop-down list, QPlainTextEdit
// and QTextEdit memos, a QTabWidget or QStackedWidget a page control and a QFileDialog a file dialog.

#include "foundation/state/TSaveMasks.h"

#include <QList>
#include <QString>

#include <memory>

class QObject;
class QWidget;
class TExRegIniFile;

class TINISave
{
public:
    static constexpr TSaveMasks DefaultMask = TSaveMasks(488);
    static inline const QString KeyPrefix = QStringLiteral("SAVE\\");
    static inline const QString PositionSection = QStringLiteral("Windows");
    // A component with this dynamic property set to true is left out (a console's output, say).
    static constexpr const char *NotKeptProperty = "stateNotKept";

    // Opens (creating) "SAVE\" + regFileName under HKEY_CURRENT_USER.
    explicit TINISave(const QString &regFileName);
    ~TINISave();
    TINISave(const TINISave &) = delete;
    TINISave &operator=(const TINISave &) = delete;

    // The key path, used as given; reopens the store on it.
    void Setfilename(const QString &filename);
    QString Getfilename() const { return Filename; }
    void Setmask(TSaveMasks mask) { Savemask = mask; }
    TSaveMasks Getmask() const { return Savemask; }

    // Every component of form in order (the window position first, with SmWindowPosition and a window); nothing
    // for a missing form. Saving writes in one store transaction; write failures raise RegistryError. After a
    // Load that met a store it could not read (reported once), Save leaves the stored layout alone.
    void Save(const QWidget *form);
    void Load(QWidget *form);
    void Savecomponent(const QObject *comp);
    void Loadcomponent(QObject *comp);
    void Saveposition(const QWidget *form);
    void Loadposition(QWidget *form);

    // Empties the key (subkeys included).
    void Deletefile();
    // Empties the key path key (from HKEY_CURRENT_USER) and makes it the store's key.
    void Deletefileex(const QString &key);
    // The key tree as a registry export file, and such a file read back into the registry.
    void Extracttofile(const QString &diskfilename) const;
    void Importfromfile(const QString &diskfilename);

    void Writebool(const QString &sec, const QString &path, bool value);
    bool Readbool(const QString &sec, const QString &path, bool defvalue) const;
    void Writestring(const QString &sec, const QString &path, const QString &value);
    QString Readstring(const QString &sec, const QString &path, const QString &defvalue) const;
    void Writeint(const QString &sec, const QString &path, qint32 value);
    qint32 Readint(const QString &sec, const QString &path, qint32 defvalue) const;

    // The components Save and Load visit.
    static QList<QObject *> components(const QWidget *form);

private:
    QString Filename;
    std::unique_ptr<TExRegIniFile> Rini;
    TSaveMasks Savemask = DefaultMask;
};
