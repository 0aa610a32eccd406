#pragma once

#include "shell/filesearch/FileSearch.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The "Search files" dialog: finds files of one type below a folder, optionally only those holding a word, while
// staying responsive; a found file opens as a script in a new SQL tab. Its inputs are kept in the settings store
// under the control names.
class TFileFindForm : public QDialog
{
    Q_OBJECT

public:
    explicit TFileFindForm(QWidget *parent = nullptr);
    // Stops a running search and stores the inputs.
    ~TFileFindForm() override;

    // The program's one dialog, made on first use as a child of the main window.
    static TFileFindForm &instance();
    // Gives the main window's "Search in files ..." command its handler.
    static void registerCommand();
    static inline const QString CommandName = QStringLiteral("FindFile");

    void StartSearch();
    void StopSearch();
    // The rows' paths, in list order.
    QStringList results() const;
    FileSearch &search() { return m_search; }

    QLineEdit *Find = nullptr;
    QComboBox *FileFilter = nullptr;
    QLineEdit *FDir = nullptr;
    QCheckBox *ClearResult = nullptr;
    QTreeWidget *Files = nullptr;
    QLabel *Status = nullptr;
    QPushButton *FindButton = nullptr;
    QPushButton *StopButton = nullptr;
    QPushButton *CloseButton = nullptr;
    QPushButton *BrowseButton = nullptr;
    QMenu *Popup = nullptr;

signals:
    // A search has ended and the list and status show its outcome.
    void searchEnded();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void searchFinished(bool stopped);
    void openFile(QTreeWidgetItem *item);
    void copyFileName();
    void browse();

    FileSearch m_search;
};
