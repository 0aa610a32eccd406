/*
 * Lists the plug-in libraries of one folder as rows and runs a row's plug-in when it is clicked.
 * The constructor builds the list, a label for the libraries PluginHost left out, and a context
 * menu, then fills the rows once through FillList. FillList and RunSelected each ask
 * PluginHost::ListPluginDlls for the folder, and RunSelected runs the entry of that list at the
 * selected row's index. The context menu is rebuilt at each request, so its one command follows
 * whatever the main window offers at that moment.
 */
#include "shell/plugins/TPlugForm.h"

#include "foundation/text/Translation.h"
#include "platform/desktop/Desktop.h"
#include "shell/ActionTable.h"
#include "shell/AllImages.h"
#include "shell/FormControl.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/plugins/PluginHost.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace {

constexpr int PluginImage = 164;

} // namespace

TPlugForm::TPlugForm(QWidget *parent, const QString &folder)
    : QWidget(parent)
    , m_folder(folder.isEmpty() ? PluginHost::PluginFolder() : folder)
{
    setObjectName(QStringLiteral("PlugForm"));
    setWindowTitle(Translation::TranslateText(QStringLiteral("Modules")));

    PlugList = new QListWidget(this);
    PlugList->setObjectName(QStringLiteral("PlugList"));
    m_skippedLabel = new QLabel(this);
    m_skippedLabel->setObjectName(QStringLiteral("SkippedLabel"));
    m_skippedLabel->setWordWrap(true);
    m_skippedLabel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PlugList);
    layout->addWidget(m_skippedLabel);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PlugList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PlugList, &QWidget::customContextMenuRequested, this, guarded([this](const QPoint &at) {
                // Clearing the menu and deleting the previous table first keeps commands from
                // piling up over repeated right-clicks.
                PopupMenu->clear();
                // Made at each showing: the main window may offer its command only after the pane exists.
                delete m_popupCommands;
                m_popupCommands = new ActionTable(PopupMenu);
                TAForm *main = FormControl::MainForm();
                QAction *openFolder =
                    main && main->actLst ? main->actLst->action(QStringLiteral("OpenPluginFolder")) : nullptr;
                // The folder is copied so the fallback handler captures a plain string rather than
                // the form.
                const QString folderPath = m_folder;
                if (openFolder) {
                    m_popupCommands->addPlace(QStringLiteral("popup"), PopupMenu);
                    m_popupCommands->add({.name = QStringLiteral("OpenPluginFolder"),
                                          .places = {QStringLiteral("popup")},
                                          .shared = openFolder});
                } else {
                    // Until the main window offers its command, the pane opens the folder itself; the menu is the
                    // table's window, so the command shows in it.
                    m_popupCommands->add({.name = QStringLiteral("OpenPluginFolder"),
                                          .caption = Translation::TranslateText(QStringLiteral("Open module's folder")),
                                          .handler = [folderPath](QAction *) {
                                              // mkpath makes the folder first, so the file browser
                                              // opens on a folder that exists even before any
                                              // plug-in was installed.
                                              QDir().mkpath(folderPath);
                                              Desktop::instance().exploreFolder(folderPath);
                                          }});
                }
                // The request's point is in the list viewport's coordinates, so it is mapped from
                // the viewport, not the list, to place the menu at the cursor.
                PopupMenu->popup(PlugList->viewport()->mapToGlobal(at));
            }));
    connect(PlugList, &QListWidget::itemClicked, this, guarded([this](QListWidgetItem *) { RunSelected(); }));

    FillList();
}

void TPlugForm::FillList()
{
    PlugList->clear();
    m_skipped.clear();
    if (QDir(m_folder).exists()) {
        for (const QString &path : PluginHost::ListPluginDlls(m_folder, &m_skipped)) {
            PluginInfo info;
            PluginHost::GetPluginInfo(info, path);
            // Every row gets the same image; the caption is the name GetPluginInfo filled in for
            // that library, and the tooltip keeps the full path.
            auto *item = new QListWidgetItem(AllImages::icon(PluginImage), info.displayName(), PlugList);
            item->setToolTip(path);
        }
        // Selecting row 0 gives RunSelected a row to work with before the user picks one.
        if (PlugList->count() > 0)
            PlugList->setCurrentRow(0);
    }
    // A missing folder leaves both the rows and m_skipped empty, which hides the label; two
    // skipped libraries show as "Not loaded: a: reason; b: reason".
    m_skippedLabel->setVisible(!m_skipped.isEmpty());
    m_skippedLabel->setText(Translation::TranslateText(QStringLiteral("Not loaded:")) + QLatin1Char(' ') +
                            m_skipped.join(QStringLiteral("; ")));
}

void TPlugForm::RunSelected()
{
    if (!QDir(m_folder).exists())
        return;
    const QStringList paths = PluginHost::ListPluginDlls(m_folder);
    const int row = PlugList->currentRow();
    // A row of -1 (nothing selected) or one past the end of the freshly read list runs nothing.
    if (row >= 0 && row < paths.size())
        PluginHost::RunPlugin(paths.at(row));
}

void TPlugForm::registerWindow()
{
    FormControl::ToolWindowCreator creator;
    // The creator ignores the main window it is given and makes a parentless pane on the default
    // plug-in folder.
    creator.create = [](TAForm &) -> QWidget * { return new TPlugForm; };
    FormControl::registerToolWindow(QStringLiteral("PlugForm"), creator);
}
