/*
 * Builds the language window: a list of language files, a table view over a MessagesTable the
 * dialog owns and registers with Translation, and buttons that apply a chosen file, write a new
 * one from the texts in force, or open the languages folder. File work goes through LanguageFiles,
 * with the menu bar of the main form when there is one. The list is refilled when the dialog is
 * built, on each show that the program asks for, and after a file is written. The single instance
 * is kept by SingleWindow.
 */
#include "shell/languages/TLangForm.h"

#include "foundation/settings/DataDir.h"
#include "foundation/system/ShellHelper.h"
#include "foundation/text/MessagesTable.h"
#include "foundation/text/TextPairs.h"
#include "foundation/text/Translation.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SingleWindow.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/languages/LanguageFiles.h"
#include "shell/services/IDialogs.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QPushButton *button(const QString &name, const QString &caption, QWidget *owner, std::function<void()> handler)
{
    // Made without a parent; adding it to the layout later puts it in the dialog.
    auto *push = new QPushButton(caption);
    push->setObjectName(name);
    // With autoDefault off, Enter in the dialog does not press these buttons.
    push->setAutoDefault(false);
    // The owner is the connection's context, so the connection ends when the owner is destroyed.
    QObject::connect(push, &QPushButton::clicked, owner, guarded([handler = std::move(handler)] { handler(); }));
    return push;
}

QMenuBar *mainMenu()
{
    TAForm *main = FormControl::MainForm();
    // Null when there is no main form, and Apply and Collect then get a null menu bar.
    return main ? main->ActionMenuBar : nullptr;
}

} // namespace

TLangForm::TLangForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LangForm"));
    setWindowTitle(QStringLiteral("Language control"));

    // Owned by the dialog. It is registered in the constructor, so run-time texts are looked up in
    // it once the instance exists, not only once the window is first shown.
    m_messages = new MessagesTable(this);
    Translation::setMessagesTable(m_messages);

    LangList = new QListWidget;
    LangList->setObjectName(QStringLiteral("LangList"));
    auto *languages = new QGroupBox(QStringLiteral(" Languages "));
    languages->setObjectName(QStringLiteral("LangBox"));
    auto *languagesLayout = new QVBoxLayout(languages);
    languagesLayout->addWidget(LangList);

    GenerateButton = button(QStringLiteral("GenerateButton"), QStringLiteral("Generate empty file"), this,
                            [this] { GenerateEmptyFileExecute(); });
    SetButton =
        button(QStringLiteral("SetButton"), QStringLiteral("Set language"), this, [this] { SetLanguageClick(); });
    CloseButton = button(QStringLiteral("CloseButton"), QStringLiteral("Close"), this, [this] { reject(); });
    OpenDirButton = button(QStringLiteral("OpenDirButton"), QStringLiteral("Open directory"), this, [] {
        const QString folder = DataDir::GetLanguagesDir();
        // Made first, so there is a folder to open before any language file has been written.
        DataDir::ForceFolder(folder);
        ShellHelper::ShellExplore(folder);
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(GenerateButton);
    buttons->addWidget(OpenDirButton);
    buttons->addStretch();
    buttons->addWidget(SetButton);
    buttons->addWidget(CloseButton);

    KeyVal = new QTableView;
    KeyVal->setObjectName(QStringLiteral("KeyVal"));
    // The view shows the same table that Translation uses, so texts applied from a file appear in
    // the view at once.
    KeyVal->setModel(m_messages);
    // No title row: the table is a plain list of keys and texts.
    KeyVal->horizontalHeader()->hide();
    KeyVal->verticalHeader()->hide();
    KeyVal->horizontalHeader()->setStretchLastSection(true);
    // One line a row: the keys as wide as the longest, the texts in the rest.
    KeyVal->setWordWrap(false);
    KeyVal->horizontalHeader()->setSectionResizeMode(MessagesTable::KeyColumn, QHeaderView::ResizeToContents);
    auto *messagesBox = new QGroupBox(QStringLiteral(" Messages "));
    messagesBox->setObjectName(QStringLiteral("MessagesBox"));
    auto *messagesLayout = new QVBoxLayout(messagesBox);
    messagesLayout->addWidget(KeyVal);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(languages, 1);
    layout->addWidget(messagesBox, 2);
    layout->addLayout(buttons);
    resize(520, 480);

    FillList();
}

TLangForm::~TLangForm() = default;

void TLangForm::FillList()
{
    // Cleared first, so names of files deleted since the last fill disappear.
    LangList->clear();
    LangList->addItems(LanguageFiles::List());
}

void TLangForm::ChangeLang(const QString &Langfilename)
{
    // Apply's result is dropped: a missing or unreadable file changes nothing and shows no
    // message. Windows are gathered at the time of the call.
    LanguageFiles::Apply(Langfilename, LanguageFiles::Windows(), mainMenu(), m_messages);
}

void TLangForm::SetLanguageClick()
{
    // Nothing happens with no current entry; the list text already holds the ".lng" extension.
    if (const QListWidgetItem *item = LangList->currentItem())
        ChangeLang(DataDir::GetLanguagesDir() + item->text());
}

void TLangForm::GenerateEmptyFileExecute()
{
    // These two texts stay English whatever language is in force.
    const QString caption = QStringLiteral("New language");
    const QString prompt = QStringLiteral("Enter new language name:");
    const std::optional<QString> name = dialogs().askText(caption, prompt, QString(), this);
    // Cancel or a blank name writes nothing and only refreshes the list.
    if (!name || name->trimmed().isEmpty()) {
        FillList();
        return;
    }
    // The name is trimmed, so " French " gives "French.lng". A name such as "a/b" throws here,
    // before anything is collected or written.
    const QString file = LanguageFiles::FileFor(DataDir::GetLanguagesDir(), name->trimmed());
    const TextPairs texts = LanguageFiles::Collect(LanguageFiles::Windows(), mainMenu(), m_messages);
    const QString count = QStringLiteral("Count : %1").arg(texts.count());
    // The count is shown before writing, so it appears even when Write then throws.
    dialogs().message(QApplication::applicationName(), count, this);
    // A language file of the same name is replaced without asking.
    LanguageFiles::Write(file, texts);
    FillList();
}

void TLangForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only shows the program asks for refill the list.
    if (!event->spontaneous())
        SlotGuard::run([this] { FillList(); });
}

TLangForm *TLangForm::LangForm()
{
    return SingleWindow<TLangForm>::instance([] { return new TLangForm(FormControl::MainForm()); });
}

void TLangForm::install(QWidget *mainWindow)
{
    SingleWindow<TLangForm>::instance(mainWindow);
}
