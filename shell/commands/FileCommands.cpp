// The File menu's commands, and the helpers every menu's handlers share.
#include "foundation/settings/DataDir.h"
#include "platform/desktop/Desktop.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/commands/BuiltInCommands.h"
#include "shell/commands/MainCommands.h"
#include "shell/options/TaCfgForm.h"
#include "shell/services/IDialogs.h"
#include "shell/services/IToolServices.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace BuiltInCommands {

IDocumentForm *editorForCommand()
{
    // The SQL form comes first; only when there is none does the main window's current editor
    // answer.
    if (IDocumentForm *editor = FormFactory::GetSQLForm())
        return editor;
    return FormFactory::currentEditor();
}

bool runEditorCommand(IDocumentForm *editor, const QString &name)
{
    QWidget *window = editor ? editor->widget() : nullptr;
    // Only direct children of the editor's widget are searched, by object name. No editor, no
    // widget or no such action all give false.
    QAction *command = window ? window->findChild<QAction *>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (!command)
        return false;
    command->trigger();
    return true;
}

void explore(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // mkpath also creates any missing parent folders and leaves an existing folder as it is; its
    // result is not checked.
    QDir().mkpath(folder);
    Desktop::instance().exploreFolder(folder);
}

void enableWhenKind(QAction *action, DocumentKind kind)
{
    action->setEnabled(FormFactory::hasCreator(kind));
}

void addFileCommands(MainCommands &commands, TAForm &main)
{
    // whenKind builds an update handler for a kind, keeping each New command enabled only while a
    // creator for that kind exists.
    const auto whenKind = [](DocumentKind kind) { return [kind](QAction *action) { enableWhenKind(action, kind); }; };
    commands.setBuiltIn(
        "NewSQL", [](QAction *) { FormFactory::CreateNewSQLForm({}, {}, {}, {}); }, whenKind(DocumentKind::SqlEditor));
    commands.setBuiltIn(
        "Newtableform", [](QAction *) { FormFactory::CreateNewTableForm({}, FormFactory::GetLastConnection(), {}); },
        whenKind(DocumentKind::Table));
    commands.setBuiltIn(
        "NewForm", [](QAction *) { FormFactory::CreateNewForm({}, {}, {}); }, whenKind(DocumentKind::Form));
    commands.setBuiltIn(
        "Visualization", [](QAction *) { FormFactory::CreateNewBIForm({}, {}, {}, {}); },
        whenKind(DocumentKind::Chart));
    commands.setBuiltIn(
        "LoadSQL",
        [&main](QAction *) {
            const IDocumentForm *editor = editorForCommand();
            // The dialog opens in the folder of the editor's file. With no editor, or an editor
            // with no file name, it opens in the documents folder.
            const QString folder = editor && !editor->fileName().isEmpty()
                                       ? QFileInfo(editor->fileName()).absolutePath()
                                       : DataDir::GetMyDocumentsDir();
            const QString filter = QStringLiteral("SQL scripts (*.sql *.txt);;All files (*)");
            FileDialogSetup setup;
            setup.parent = &main;
            setup.folder = folder;
            setup.filter = filter;
            // An empty file name, as from a cancelled dialog, opens nothing.
            if (const QString file = dialogs().openFileName(setup); !file.isEmpty())
                FormFactory::CreateNewSQLFormFromFile(file, QString());
        },
        whenKind(DocumentKind::SqlEditor));
    commands.setBuiltIn("CloudStorageLoad", [](QAction *) { FormFactory::OpenFromCloud(); });
    commands.setBuiltIn("CloudStorageSave", [](QAction *) { FormFactory::SaveToCloud(); });
    // options(entry) makes a handler that opens the configuration on that entry. ShowOption,
    // ChangeColor and ChangeTable differ only in the entry they pass.
    const auto options = [](int entry) { return [entry](QAction *) { FormFactory::Configuration(entry); }; };
    const auto whenOptions = [](QAction *action) { action->setEnabled(tools().has(IToolServices::Tool::Options)); };
    commands.setBuiltIn("ShowOption", options(-1), whenOptions);
    commands.setBuiltIn("ChangeColor", options(6), whenOptions);
    commands.setBuiltIn("ChangeTable", options(7), whenOptions);
    commands.setBuiltIn(
        "CloudStorageSelect",
        [](QAction *) {
            // Without the installed dialog there is no page to open, and making one here would leave it ownerless.
            if (!tools().has(IToolServices::Tool::Options))
                return;
            // The cloud-storage page is chosen first, then the configuration opens with entry -1.
            TaCfgForm::aCfgForm()->OpenCloidStoragePage();
            FormFactory::Configuration(-1);
        },
        whenOptions);
    commands.setBuiltIn("SaveGl", [](QAction *) { FormFactory::SaveCurrentSQL(); });
    commands.setBuiltIn("SaveAll", [](QAction *) { FormFactory::SaveAll(); });
    commands.setBuiltIn("Closeall", [](QAction *) { FormFactory::CloseAll(); });
    // Printing and mailing trigger the editor's own PrintSQL and SendMail actions; an editor
    // without them does nothing.
    commands.setBuiltIn("PrintAll",
                        [](QAction *) { runEditorCommand(editorForCommand(), QStringLiteral("PrintSQL")); });
    commands.setBuiltIn("SendMail",
                        [](QAction *) { runEditorCommand(editorForCommand(), QStringLiteral("SendMail")); });
    // Closing the main window is left to its own close handling.
    commands.setBuiltIn("Xlose", [&main](QAction *) { main.close(); });
}

} // namespace BuiltInCommands
