#pragma once

// The "Open from version control" dialog, which checks a repository out into a folder and opens one of its
// files in an SQL editor tab, and the routines that make the chosen driver and run the main window's
// version-control commands on it.

#include "workbench/vcs/IVersionControl.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TGradient;

class TSVNForm : public QDialog
{
    Q_OBJECT

public:
    // The drivers by the setting "vcversion": any value but these selects Git.
    enum Kind { SubversionKind = 0, MercurialKind = 1, GitKind = 2, BazaarKind = 3 };
    static inline const QString KindSetting = QStringLiteral("vcversion");
    static inline const QString GitFolderSetting = QStringLiteral("InitDirectory");

    explicit TSVNForm(QWidget *parent = nullptr);
    ~TSVNForm() override;

    // The driver "vcversion" chooses, working in folder on file (either may be empty).
    static VersionControlPtr CreateDriver(const QString &folder, const QString &file);
    // The Description of that driver, without looking for its tool.
    static QString DriverName();
    // The driver for a script: its folder is the working folder.
    static void InitVersionControl(VersionControlPtr &driver, const QString &fileName);
    // Runs one of the main window's commands by its index (0 Log ... 11 Init, any other the custom command).
    static void VersionControlEvent(const VersionControlPtr &driver, const QString &fileName, int index);
    // Runs a main-window command by its Tag on the driver for a script (empty: none).
    static void runCommand(const QString &fileName, int tag);
    // Gives the main window its version-control commands.
    static void install();

    QComboBox *RepoUrl;
    QComboBox *PathLocation;
    QListWidget *FileList;
    QPushButton *BackButton;
    QPushButton *NextButton;
    QPushButton *OpenButton;
    QPushButton *CancelButton;

    int currentPage() const;

private:
    void showPage(int page);
    void next();
    void back();
    void checkout();
    void openChosen();
    void browseFolder();

    TGradient *m_header;
    QStackedWidget *m_pages;
};
