/*
 * The description document tab: a read-only SyntaxEditor under a toolbar whose Update, Save, Print
 * and Find commands come from an ActionTable. create() either shows a given text under a note, or
 * keeps a grid as pending. open() later hands that grid to CreateInfo(), which writes the field
 * lines and summary from DatasetDescription and watches the grid's destruction to disable Update.
 * A double-click on the toolbar is caught by the event filter and shows the settings cache in the
 * text. The find dialog is made on first use and then kept.
 */
#include "workbench/describe/TIForm.h"

#include "foundation/settings/Cfg.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TCustomADODataSet.h"
#include "shell/ActionTable.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "shell/commands/TFindDialog.h"
#include "workbench/describe/DatasetDescription.h"
#include "workbench/describe/ScriptMacros.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/editor/SyntaxPrinter.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString translated(const char *text)
{
    // Translates a UTF-8 source caption.
    return Translation::TranslateText(QString::fromUtf8(text));
}

// Settings whose values are secrets: the dump shows them masked.
bool isSecretSetting(const QString &name)
{
    // The words are matched as case-insensitive substrings of the name, so "DbPassword" and
    // "UserPwd" are both masked.
    static const char *const words[] = {"password", "passphrase", "pwd", "secret"};
    return std::any_of(std::begin(words), std::end(words),
                       [&name](const char *word) { return name.contains(QLatin1String(word), Qt::CaseInsensitive); });
}

} // namespace

// The save dialog's filter list; SaveSelectedFilter has to equal one entry exactly for
// selectNameFilter() to preselect it.
const QString TIForm::SaveFilters = QStringLiteral(
    "SQL Script (*.sql);;Text file (*.txt);;List (*.lst);;All supported (*.txt *.lst *.sql *.ora);;All files (*);;"
    "Ora files (*.ora)");
const QString TIForm::SaveSelectedFilter = QStringLiteral("Text file (*.txt)");

TIForm::TIForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("IForm"));
    setWindowTitle(translated("Description"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *details = new QGroupBox(translated("Details"), this);
    details->setObjectName(QStringLiteral("Details"));
    auto *detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(2, 2, 2, 2);
    tlb1 = new QToolBar(details);
    tlb1->setObjectName(QStringLiteral("tlb1"));
    tlb1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The form filters the toolbar's events to catch the double-click that shows the settings
    // cache.
    tlb1->installEventFilter(this);
    DetailData = new SyntaxEditor(details);
    DetailData->setObjectName(QStringLiteral("DetailData"));
    DetailData->setReadOnly(true);
    detailsLayout->addWidget(tlb1);
    detailsLayout->addWidget(DetailData, 1);
    layout->addWidget(details);

    Actions = new ActionTable(this);
    Actions->addPlace(QStringLiteral("toolbar"), tlb1);
    // Binds a member function into an action handler, translates the caption and hint, and places
    // the action on the toolbar.
    const auto row = [this](const char *name, const char *caption, const char *hint, void (TIForm::*run)()) {
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = Translation::TranslateText(QString::fromUtf8(caption)),
                          .hint = Translation::TranslateText(QString::fromUtf8(hint)),
                          .handler = [this, run](QAction *) { (this->*run)(); },
                          .places = {QStringLiteral("toolbar")}};
    };
    Actions->addAll({
        row("Update", "Update", "Describes the grid again", &TIForm::Update),
        row("SaveItem", "Save", "Saves the text to a file", &TIForm::SaveItem),
        row("PrintInfo", "Print", "Prints the text", &TIForm::PrintInfo),
        row("Find", "Find", "Finds a text in the description", &TIForm::Find),
    });
    // Runs after addAll() because it looks up the "Update" action by name; with no grid yet,
    // Update starts disabled.
    updateCommands();
}

TIForm::~TIForm() = default;

IDocumentForm *TIForm::create(const DocumentArgs &args)
{
    auto *form = new TIForm;
    // With a grid, the description is built at open(), not here; until then the caption shows the
    // table name set just above.
    if (args.dataSet) {
        form->SetTablename(args.text);
        form->m_pendingGrid = args.dataSet;
        form->UpdateTabCaption();
    } else {
        form->setText(args.text);
        form->SetNote(args.note);
    }
    return form;
}

void TIForm::registerWindow()
{
    FormFactory::registerCreator(DocumentKind::Description, &TIForm::create);
}

QString TIForm::PrepareScript(const QString &text)
{
    return ScriptMacros::PrepareScript(text);
}

TIForm::SaveDialog &TIForm::saveDialog()
{
    // Built once and returned by reference, so a test can assign another function and every later
    // SaveItem() uses it.
    static SaveDialog dialog = [](QWidget *parent, const QString &filters, const QString &selected) {
        QFileDialog box(parent, translated("Save"), QString(), filters);
        box.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets ".SQL".
        box.setDefaultSuffix(QStringLiteral("SQL"));
        box.selectNameFilter(selected);
        // A cancelled dialog, or one with no file selected, gives an empty name.
        return box.exec() == QDialog::Accepted && !box.selectedFiles().isEmpty() ? box.selectedFiles().first()
                                                                                 : QString();
    };
    return dialog;
}

QString TIForm::text() const
{
    return DetailData->text();
}

void TIForm::setText(const QString &text)
{
    DetailData->setText(text);
}

void TIForm::open()
{
    if (m_pendingGrid) {
        TCustomADODataSet *grid = m_pendingGrid;
        // The pending pointer is cleared before describing, so a later open(), including one after
        // CreateInfo() throws, does not describe the grid again. A pending grid destroyed earlier
        // has already turned null through QPointer.
        m_pendingGrid = nullptr;
        CreateInfo(grid);
    }
}

void TIForm::CreateInfo(TCustomADODataSet *grid)
{
    // Drops the destroyed-link to the grid described before. Update() passes the same grid again,
    // and without this each update would add another connection.
    if (m_grid)
        disconnect(m_grid, &QObject::destroyed, this, nullptr);
    m_grid = grid;
    DetailData->clear();
    // Update stays enabled only while a grid is set.
    updateCommands();
    if (!grid)
        return;
    // A grid closed with its tab leaves nothing to update.
    connect(grid, &QObject::destroyed, this, [this] { action(QStringLiteral("Update"))->setEnabled(false); });
    QStringList lines;
    // The summary closes the text also when a field cannot be described; the failure still reaches the caller.
    try {
        lines = DatasetDescription::fieldLines(*grid);
    } catch (...) {
        lines << DatasetDescription::summary(grid);
        setText(lines.join(TextFiles::LineEnd));
        // The partial text is shown before the exception leaves, so the tab is not left empty.
        throw;
    }
    lines << DatasetDescription::summary(grid);
    setText(lines.join(TextFiles::LineEnd));
}

void TIForm::SetNote(const QString &NoteTxt)
{
    m_note = NoteTxt;
    UpdateTabCaption();
}

QString TIForm::GetNote() const
{
    // Without a note, the table name is padded with one space on each side, as in the caption.
    return !m_note.isEmpty() ? m_note : QStringLiteral(" %1 ").arg(m_tablename);
}

void TIForm::SetTablename(const QString &NewTablename)
{
    m_tablename = NewTablename;
}

void TIForm::UpdateTabCaption()
{
    // A note is followed by two spaces in the caption.
    setWindowTitle(!m_note.isEmpty() ? m_note + QStringLiteral("  ") : QStringLiteral(" %1 ").arg(m_tablename));
}

void TIForm::Update()
{
    if (m_grid)
        CreateInfo(m_grid);
}

void TIForm::SaveItem()
{
    // An empty saveDialog function saves nothing, as does a cancelled dialog.
    const QString fileName = saveDialog() ? saveDialog()(this, SaveFilters, SaveSelectedFilter) : QString();
    if (!fileName.isEmpty())
        DetailData->saveToFile(fileName);
}

void TIForm::PrintInfo()
{
    SyntaxPrinter printer(DetailData);
    printer.setTitle(windowTitle());
    // Long lines are printed wrapped at word boundaries.
    printer.setWrapMode(QsciScintilla::WrapWord);
    printer.printWithDialog(this);
}

void TIForm::Find()
{
    if (!m_findDialog) {
        m_findDialog = new TFindDialog(TFindDialog::Mode::Find, this);
        m_findDialog->setObjectName(QStringLiteral("FindDialog"));
        // Searches always run down from the start, in any letter case.
        m_findDialog->CaseBox->hide();
        m_findDialog->WordBox->hide();
        // Each findNext runs FindText(), which always starts from position 0.
        connect(m_findDialog, &TFindDialog::findNext, this, guarded([this] { FindText(m_findDialog->findText()); }));
    }
    m_findDialog->show();
    m_findDialog->raise();
}

bool TIForm::FindText(const QString &what)
{
    // No flags are passed, so the match ignores letter case and may lie inside a word.
    const int at = DetailData->find(what, 0);
    if (at < 0)
        return false;
    // find() returns a UTF-16 offset, the same unit as what.size().
    DetailData->setSelection(at, int(what.size()));
    return true;
}

void TIForm::ShowSettingsCache()
{
    QStringList settings;
    Cfg::GetList(settings);
    for (QString &entry : settings) {
        // Entries are name=value text; an entry without "=", or starting with it, is left as it
        // is. Example: "Db.Password=abc" becomes "Db.Password=***".
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals > 0 && isSecretSetting(entry.left(equals)))
            entry = entry.left(equals + 1) + QStringLiteral("***");
    }
    settings.sort();
    // The count line is added after sorting, so it stays on top and counts only the settings.
    settings.prepend(translated("Count") + QString::number(settings.size()));
    setText(settings.join(TextFiles::LineEnd));
}

QAction *TIForm::action(const QString &name) const
{
    return Actions->action(name);
}

bool TIForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tlb1 && event->type() == QEvent::MouseButtonDblClick) {
        SlotGuard::run([this] { ShowSettingsCache(); });
        // The double-click is consumed here, so the toolbar does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TIForm::showEvent(QShowEvent *event)
{
    DetailData->setReadOnly(true);
    QWidget::showEvent(event);
}

void TIForm::updateCommands()
{
    // m_grid is a QPointer, so a destroyed grid reads as null here.
    action(QStringLiteral("Update"))->setEnabled(!m_grid.isNull());
}
