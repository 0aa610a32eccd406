#pragma once

#include <QWidget>

class ActionTable;
class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;

// The "Modules" tool window: one row per plug-in of the plug-in folder, captioned with the name it reports; a
// click runs it. The rows reflect the folder when the window was made; running reads the folder again.
class TPlugForm : public QWidget
{
    Q_OBJECT

public:
    // folder: the plug-in folder; empty for the data folder's "plugins".
    explicit TPlugForm(QWidget *parent = nullptr, const QString &folder = QString());

    // Registers the tool window "PlugForm" of the main window.
    static void registerWindow();

    QString folder() const { return m_folder; }
    // Refills the rows from the folder.
    void FillList();
    // Runs the plug-in at the selected row's position in the folder's current list.
    void RunSelected();
    // The libraries left out at the last filling, "file: reason" each.
    QStringList skipped() const { return m_skipped; }

    QListWidget *PlugList = nullptr;
    QMenu *PopupMenu = nullptr;

private:
    QString m_folder;
    QStringList m_skipped;
    QLabel *m_skippedLabel = nullptr;
    ActionTable *m_popupCommands = nullptr;
};
