/*
 * A modal dialog lists one line per grid column, with a check mark meaning the column is visible.
 * ShowField fills the list from a grid through CreateFields, runs the dialog with exec, and copies
 * the marks back by column index through ReturnResult only when Apply set m_needGenerate. One
 * shared instance is reused for every grid, so each fill starts by clearing the list. Toolbar and
 * popup commands change marks in bulk, list the checked names in the note pane, or save and load
 * files of "name=Y" and "name=N" lines.
 */
#include "workbench/table/THideForm.h"

#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TField.h"
#include "shell/ActionTable.h"
#include "shell/SlotGuard.h"
#include "shell/services/IDialogs.h"
#include "workbench/results/DataGrid.h"
#include "workbench/results/DataSetModel.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromLatin1(text));
}

// A file dialog over a window.
FileDialogSetup fileDialogOver(QWidget *parent)
{
    // Only the parent is set, so the file dialog opens over this form; every other field keeps the
    // default FileDialogSetup gives it.
    FileDialogSetup setup;
    setup.parent = parent;
    return setup;
}

} // namespace

THideForm::THideForm(QWidget *parent)
    : QDialog(parent)
    , Fields(new QListWidget(this))
    , Note(new QPlainTextEdit(this))
    , m_toolBar(new QToolBar(this))
{
    setObjectName(QStringLiteral("THideForm"));
    setWindowTitle(translated("Show or hide fields"));
    Fields->setObjectName(QStringLiteral("Fields"));
    Note->setObjectName(QStringLiteral("Note"));
    // The note pane stays hidden until ShowAllFields toggles it.
    Note->setReadOnly(true);
    Note->setVisible(false);

    auto *popup = new QMenu(this);
    auto *commands = new ActionTable(this);
    commands->addPlace(QStringLiteral("toolbar"), m_toolBar);
    commands->addPlace(QStringLiteral("popup"), popup);
    // Every command goes on the toolbar; inPopup also puts it in the list's right-click menu, so
    // only the three selection commands appear in both places.
    const auto row = [this](const char *name, const char *caption, void (THideForm::*handler)(), bool inPopup) {
        ActionSpec entry{.name = QString::fromLatin1(name),
                         .caption = translated(caption),
                         .handler = [this, handler](QAction *) { (this->*handler)(); },
                         .places = {QStringLiteral("toolbar")}};
        if (inPopup)
            entry.places.append(QStringLiteral("popup"));
        return entry;
    };
    commands->addAll({
        row("SelectAll", "Select all", &THideForm::SelectAll, true),
        row("DeselectAll", "Deselect all", &THideForm::DeselectAll, true),
        row("InvertSelection", "Invert selection", &THideForm::InvertSelection, true),
        row("ShowAllFields", "Show all fields", &THideForm::ShowAllFields, false),
        row("LoadSet", "Load", &THideForm::LoadSet, false),
        row("SaveSet", "Save", &THideForm::SaveSet, false),
    });
    // A custom context menu lets a right-click on the list open the popup at the click point,
    // mapped from viewport to screen coordinates.
    Fields->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Fields, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &pos) { popup->popup(Fields->viewport()->mapToGlobal(pos)); });
    // The marks are not user-checkable: one click anywhere on a line, box included, toggles it once.
    connect(Fields, &QListWidget::itemClicked, this, guarded([](QListWidgetItem *item) {
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            }));

    auto *apply = new QPushButton(translated("Apply"), this);
    apply->setObjectName(QStringLiteral("Apply"));
    auto *close = new QPushButton(translated("Close"), this);
    close->setObjectName(QStringLiteral("Close"));
    connect(apply, &QPushButton::clicked, this, guarded(this, &THideForm::Apply));
    connect(close, &QPushButton::clicked, this, guarded(this, &THideForm::CloseForm));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolBar);
    layout->addWidget(Fields, 1);
    layout->addWidget(Note);
    layout->addLayout(buttons);
}

THideForm &THideForm::instance()
{
    // The dialog is built on the first call and never deleted, so its marks, note text and note
    // visibility carry over from one ShowField call to the next.
    static THideForm *form = new THideForm;
    return *form;
}

void THideForm::ShowField(DataGrid &grid)
{
    THideForm &form = instance();
    form.CreateFields(&grid);
    // exec blocks until Apply (accept) or CloseForm (reject) ends the dialog.
    form.exec();
    // Apply sets this flag and CloseForm clears it, so closing leaves the grid's columns exactly
    // as they were.
    if (form.NeedGenerate())
        form.ReturnResult(grid);
}

QAction *THideForm::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

void THideForm::CreateFields(const DataGrid *grid)
{
    // Clearing comes first because the list still holds the previous grid's columns; a null grid
    // leaves the list empty.
    Fields->clear();
    if (!grid)
        return;
    const DataSetModel *model = grid->dataModel();
    for (int c = 0; c < model->columnCount(); ++c) {
        const TField *field = model->field(c);
        // A column without a TField still gets a line, named after its header text.
        auto *item =
            new QListWidgetItem(field ? field->fieldName() : model->headerData(c, Qt::Horizontal).toString(), Fields);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Checked means visible: a hidden column starts unchecked.
        item->setCheckState(grid->isColumnHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
}

void THideForm::ReturnResult(DataGrid &grid) const
{
    const int columns = grid.dataModel()->columnCount();
    // Lines and columns are matched by position, within both counts: with 5 grid columns and 3
    // lines only columns 0 to 2 change.
    for (int c = 0; c < columns && c < Fields->count(); ++c)
        grid.setColumnHidden(c, Fields->item(c)->checkState() != Qt::Checked);
}

QStringList THideForm::columnSetLines() const
{
    QStringList lines;
    for (int i = 0; i < Fields->count(); ++i) {
        const QListWidgetItem *item = Fields->item(i);
        // A checked line "ID" is written as "ID=Y", an unchecked one as "ID=N".
        lines << item->text() + (item->checkState() == Qt::Checked ? QStringLiteral("=Y") : QStringLiteral("=N"));
    }
    return lines;
}

void THideForm::applyColumnSet(const QStringList &lines)
{
    for (int i = 0; i < Fields->count(); ++i) {
        QListWidgetItem *item = Fields->item(i);
        const QString prefix = item->text() + QLatin1Char('=');
        for (const QString &line : lines) {
            if (line.startsWith(prefix))
                item->setCheckState(line.mid(prefix.size()).startsWith(QLatin1Char('Y')) ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void THideForm::saveColumnSet(const QString &fileName) const
{
    TextFiles::writeWholeFile(fileName, TextFiles::encode(TextFiles::joinLines(columnSetLines())));
}

void THideForm::loadColumnSet(const QString &fileName)
{
    applyColumnSet(TextFiles::readLines(fileName));
}

void THideForm::setAll(int mode)
{
    for (int i = 0; i < Fields->count(); ++i) {
        QListWidgetItem *item = Fields->item(i);
        // Mode 0 checks every line, mode 1 unchecks every line (neither condition holds), and mode
        // 2 flips each line's mark.
        const bool checked = mode == 0 || (mode == 2 && item->checkState() != Qt::Checked);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void THideForm::SelectAll()
{
    setAll(0);
}

void THideForm::DeselectAll()
{
    setAll(1);
}

void THideForm::InvertSelection()
{
    setAll(2);
}

void THideForm::ShowAllFields()
{
    QStringList names;
    for (int i = 0; i < Fields->count(); ++i) {
        if (Fields->item(i)->checkState() == Qt::Checked)
            names << Fields->item(i)->text();
    }
    Note->setPlainText(names.join(u'\n'));
    // The pane's text is refreshed on every call, while its visibility flips, so a second call
    // hides it again.
    Note->setVisible(Note->isHidden());
}

void THideForm::LoadSet()
{
    const QString file = dialogs().openFileName(fileDialogOver(this));
    // An empty name means the file dialog was cancelled; the marks stay as they are.
    if (!file.isEmpty())
        loadColumnSet(file);
}

void THideForm::SaveSet()
{
    const QString file = dialogs().saveFileName(fileDialogOver(this));
    // An empty name means the file dialog was cancelled and nothing is written.
    if (!file.isEmpty())
        saveColumnSet(file);
}

void THideForm::Apply()
{
    // The flag is set before accept so that ShowField sees it once exec returns.
    m_needGenerate = true;
    accept();
}

void THideForm::CloseForm()
{
    m_needGenerate = false;
    // The base class is called directly: calling reject() here would reach the override, which
    // calls CloseForm again without end.
    QDialog::reject();
}

void THideForm::reject()
{
    // Escape and the window's close button mean "Close": no change reaches the grid.
    CloseForm();
}
