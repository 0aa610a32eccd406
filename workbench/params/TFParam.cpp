/*
 * Shows and edits the input parameters of the active SQL editor's query through a tree list, a
 * toolbar and a type combo box. Most commands fetch the query through query(), change its
 * parameter list and then call refresh(), which rebuilds the list from the query, so list rows and
 * parameters match by position. The combo box sets the type that AddParam and SetValue use.
 * LoadParams and SaveParams move only the list's rows to and from a tab file, and LinkParams turns
 * those rows into query parameters.
 */
#include "workbench/params/TFParam.h"

#include "foundation/text/ListViewFiles.h"
#include "foundation/text/Translation.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/TADOQuery.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/services/IDialogs.h"
#include "workbench/results/DatasetHelpers.h"
#include "workbench/services/IDocumentServices.h"
#include "workbench/services/ISqlEditorServices.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Not tr: inside the class that name is QObject::tr, which would bypass the program's language file.
QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromLatin1(text));
}

// Row colours: colour values 15793151 and 12632256, red in the low byte.
const QColor OddRow(0xFF, 0xFB, 0xF0);
const QColor EvenRow(0xC0, 0xC0, 0xC0);

// Text for the list's Value column: byte arrays show as "(BLOB)" rather than their bytes, dates
// use the locale's short format, and everything else uses QVariant's own conversion.
QString valueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(BLOB)");
    if (value.typeId() == QMetaType::QDate)
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    return value.toString();
}

} // namespace

const QString TFParam::FileFilter =
    QStringLiteral("All Files (*);;Pictures (*.jpg *.bmp);;Videos (*.avi *.flv *.wmv);;Audio (*.mp3 *.wma);;"
                   "Text (*.txt);;Documents (*.doc *.rtf)");

// Both widgets are children of the panel, so it deletes them; the tree is read-only and selects
// one whole row at a time.
TFParam::TFParam(QWidget *parent)
    : QWidget(parent)
    , ParamBox(new QTreeWidget(this))
    , Types(new QComboBox(this))
    , m_toolBar(new QToolBar(this))
{
    setObjectName(QStringLiteral("FParam"));
    setWindowTitle(translated("Parameters"));
    ParamBox->setObjectName(QStringLiteral("ParamBox"));
    ParamBox->setHeaderLabels({translated("Name"), translated("Type"), translated("Value"), translated("Value Size")});
    ParamBox->setRootIsDecorated(false);
    ParamBox->setSelectionMode(QAbstractItemView::SingleSelection);
    ParamBox->setSelectionBehavior(QAbstractItemView::SelectRows);
    ParamBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Types->setObjectName(QStringLiteral("Types"));
    // Entries go in the order that chosenType() maps by index: 0 String, 1 Number, 2 Float, 3
    // Date.
    Types->addItems(
        {QStringLiteral("String"), QStringLiteral("Number"), QStringLiteral("Float"), QStringLiteral("Date")});
    Types->setCurrentIndex(0);

    m_actions = new ActionTable(this);
    auto *addMenu = new QMenu(this);
    m_actions->addPlace(QStringLiteral("toolbar"), m_toolBar);
    m_actions->addPlace(QStringLiteral("add"), addMenu);
    // Builds one action row; place defaults to the toolbar, and the handler calls the member
    // function on this panel, ignoring the action it receives.
    const auto row = [this](const char *name, const char *caption, void (TFParam::*handler)(),
                            const char *place = "toolbar") {
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = translated(caption),
                          .handler = [this, handler](QAction *) { (this->*handler)(); },
                          .places = {QString::fromLatin1(place)}};
    };
    m_actions->addAll({
        row("AddParam", "Add parameter", &TFParam::AddParam),
        row("AddBlobParam", "Add BLOB param", &TFParam::AddBlobParam, "add"),
        row("AddClobParam", "Add CLOB param", &TFParam::AddClobParam, "add"),
        row("DeleteParam", "Delete parameter", &TFParam::DeleteParam),
        row("ClearParams", "Clear parameters", &TFParam::ClearParams),
        row("UpdateParams", "Update parameters", &TFParam::UpdateParams),
        row("RenameParam", "Rename parameter", &TFParam::RenameParam),
        row("SetValue", "Set value", &TFParam::SetValue),
        row("GenerateSQL", "Generate SQL", &TFParam::GenerateSQL),
        row("LoadParams", "Load parameters from file", &TFParam::LoadParams),
        row("SaveParams", "Save parameters to file", &TFParam::SaveParams),
        row("LinkParams", "Link params", &TFParam::LinkParams),
    });
    // "Add parameter" opens the BLOB and CLOB variants from its arrow.
    QAction *add = m_actions->action(QStringLiteral("AddParam"));
    // widgetForAction finds the button only because addAll has already put AddParam on the
    // toolbar, so this must come after it.
    add->setMenu(addMenu);
    if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(add)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    // Added after the actions, so the combo box sits to the right of the buttons.
    m_toolBar->addWidget(Types);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(ParamBox, 1);
}

void TFParam::registerWindow()
{
    FormControl::ToolWindowCreator creator;
    // The factory ignores its form argument, and each call makes a new panel.
    creator.create = [](TAForm &) -> QWidget * { return new TFParam; };
    FormControl::registerToolWindow(QStringLiteral("FParam"), creator);
}

QAction *TFParam::action(const QString &name) const
{
    return m_actions->action(name);
}

QString TFParam::TypeTostr(TFieldType type)
{
    return DatasetHelpers::FieldTypeToSQLName(type);
}

TFieldType TFParam::StrToType(const QString &word)
{
    // Matching ignores case: "Integer" and "NUMBER" both give ftInteger, and any word not listed,
    // including an empty one, gives ftString.
    const QString w = word.toLower();
    if (w == QLatin1String("blob"))
        return TFieldType::ftBlob;
    if (w == QLatin1String("char"))
        return TFieldType::ftString;
    if (w == QLatin1String("date"))
        return TFieldType::ftDate;
    if (w == QLatin1String("float"))
        return TFieldType::ftFloat;
    if (w == QLatin1String("integer") || w == QLatin1String("number"))
        return TFieldType::ftInteger;
    return TFieldType::ftString;
}

QString TFParam::insertScript(const QStringList &names)
{
    QStringList marks;
    for (const QString &name : names)
        marks << QLatin1Char(':') + name;
    // The table name is filled with an empty string; for names a and b the result is "insert into
    // values (:a,:b);".
    return QStringLiteral("insert into %1 values (%2);").arg(QString(), marks.join(u','));
}

TFieldType TFParam::chosenType() const
{
    switch (Types->currentIndex()) {
    case 1:
        return TFieldType::ftInteger;
    case 2:
        return TFieldType::ftFloat;
    case 3:
        return TFieldType::ftDate;
    default:
        return TFieldType::ftString;
    }
}

TADOQuery *TFParam::query() const
{
    // May be null when no editor query is active, so each command that uses it checks first.
    return sqlEditorServices().activeQuery();
}

FileDialogSetup TFParam::fileDialog(const QString &filter) const
{
    FileDialogSetup setup;
    setup.parent = window();
    setup.filter = filter;
    return setup;
}

std::optional<QString> TFParam::ask(const QString &caption, const QString &prompt, const QString &value) const
{
    return dialogs().askText(caption, prompt, value, window());
}

void TFParam::paintRows()
{
    for (int i = 0; i < ParamBox->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ParamBox->topLevelItem(i);
        for (int c = 0; c < ParamBox->columnCount(); ++c)
            item->setBackground(c, i % 2 ? OddRow : EvenRow);
    }
}

void TFParam::showEditorRows(const QList<QStringList> &rows)
{
    QList<QStringList> shown;
    for (QStringList row : rows) {
        // Column 1 arrives as a type ordinal and is shown as its type name; text that is not a
        // number converts to 0, and rows with fewer than two entries stay as they are.
        if (row.size() > 1)
            row[1] = TypeTostr(TFieldType(row.at(1).toInt()));
        shown << row;
    }
    ParamBox->clear();
    ListViewFiles::addItemRows(ParamBox, shown);
    paintRows();
}

void TFParam::showParameters(const TADOQuery &query)
{
    QList<QStringList> rows;
    const TParameters &parameters = query.parameters();
    for (int i = 0; i < parameters.count(); ++i) {
        const TParameter *parameter = parameters[i];
        const QString value = valueText(parameter->value());
        // Value Size is the byte count for byte arrays and otherwise the length of the shown text,
        // so a date counts the characters of its short-format text.
        const qint64 size = parameter->value().typeId() == QMetaType::QByteArray
                                ? parameter->value().toByteArray().size()
                                : value.size();
        rows << QStringList{parameter->name(), TypeTostr(parameter->dataType()), value, QString::number(size)};
    }
    ParamBox->clear();
    ListViewFiles::addItemRows(ParamBox, rows);
    paintRows();
}

QList<QStringList> TFParam::rows() const
{
    return ListViewFiles::itemRows(ParamBox);
}

void TFParam::refresh()
{
    if (const TADOQuery *target = query())
        showParameters(*target);
}

int TFParam::selectedIndex() const
{
    QTreeWidgetItem *item = ParamBox->currentItem();
    // A current item that is not selected counts as no selection, giving -1.
    return item && item->isSelected() ? ParamBox->indexOfTopLevelItem(item) : -1;
}

void TFParam::AddParam()
{
    TADOQuery *target = query();
    if (!target)
        return;
    // Cancelling the name skips the value prompt; the list is refreshed either way.
    const std::optional<QString> name = ask(translated("New Param"), translated("Enter name"), QString());
    if (name) {
        const std::optional<QString> value =
            ask(translated("New Param"), translated("Enter value"), QStringLiteral("0"));
        if (value)
            DatasetHelpers::AddAdoParam(*target, *name, *value, chosenType());
    }
    refresh();
}

void TFParam::addFileParam(TFieldType type)
{
    TADOQuery *target = query();
    if (!target)
        return;
    const QString file = dialogs().openFileName(fileDialog(FileFilter));
    // An empty path or one that is not a regular file, such as a folder, ends the command without
    // a refresh.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // Each file parameter is named after its file, so that several of them stay apart.
    DatasetHelpers::AddAdoParam(*target, QFileInfo(file).fileName(), file, type, true);
    refresh();
}

void TFParam::AddBlobParam()
{
    addFileParam(TFieldType::ftBlob);
}

void TFParam::AddClobParam()
{
    addFileParam(TFieldType::ftMemo);
}

void TFParam::DeleteParam()
{
    TADOQuery *target = query();
    if (!target)
        return;
    const int index = selectedIndex();
    // Checked against the query because the list can hold rows loaded from a file that match no
    // parameter.
    if (index >= 0 && index < target->parameters().count())
        target->parameters().remove(index);
    refresh();
}

void TFParam::ClearParams()
{
    TADOQuery *target = query();
    if (!target)
        return;
    target->parameters().clear();
    refresh();
}

void TFParam::UpdateParams()
{
    if (query())
        refresh();
}

void TFParam::RenameParam()
{
    TADOQuery *target = query();
    const int index = selectedIndex();
    if (!target || index < 0 || index >= target->parameters().count())
        return;
    TParameter *parameter = target->parameters()[index];
    if (const std::optional<QString> name = ask(translated("Newvalue"), translated("Value"), parameter->name()))
        parameter->setName(*name);
    refresh();
}

void TFParam::SetValue()
{
    TADOQuery *target = query();
    const int index = selectedIndex();
    if (!target || index < 0 || index >= target->parameters().count())
        return;
    TParameter *parameter = target->parameters()[index];
    const std::optional<QString> text =
        ask(translated("Entervalue"), translated("Value"), valueText(parameter->value()));
    if (!text)
        return;
    const QString typed = text->trimmed();
    bool ok = true;
    QVariant value;
    // Parsing follows the combo box's type, not the parameter's own type.
    switch (chosenType()) {
    case TFieldType::ftInteger:
        // Integers try the plain form first and then the locale, so in an English locale "1,000"
        // fails the first step and becomes 1000.
        value = typed.toInt(&ok);
        if (!ok)
            value = QLocale().toInt(typed, &ok);
        break;
    case TFieldType::ftFloat:
        value = QLocale().toDouble(typed, &ok);
        if (!ok)
            value = typed.toDouble(&ok);
        break;
    case TFieldType::ftDate: {
        // The short format of the locale comes first; DatasetHelpers::dateFromText is the fallback
        // for other spellings.
        QDate date = QLocale().toDate(typed, QLocale::ShortFormat);
        if (!date.isValid())
            date = DatasetHelpers::dateFromText(typed);
        ok = date.isValid();
        value = date;
        break;
    }
    default:
        // Strings keep the text as typed, untrimmed.
        value = *text;
        break;
    }
    if (!ok)
        throw EADOError(QStringLiteral("'%1' is not a valid %2 value").arg(*text, Types->currentText().toLower()));
    parameter->setValue(value);
    refresh();
}

void TFParam::GenerateSQL()
{
    const TADOQuery *target = query();
    if (!target)
        return;
    QStringList names;
    for (int i = 0; i < target->parameters().count(); ++i)
        names << target->parameters()[i]->name();
    const QString sql = insertScript(names);
    // The statement has no table yet: it is for the user to complete, never run at once.
    documentServices().openSql(sql, QString(), false);
}

void TFParam::LoadParams()
{
    const QString file = dialogs().openFileName(fileDialog(FileFilter));
    if (file.isEmpty())
        return;
    // Only the list is filled; the query's parameters stay unchanged until LinkParams.
    ListViewFiles::LoadListViewFromTabFile(file, ParamBox, false);
    paintRows();
}

void TFParam::SaveParams()
{
    const QString file = dialogs().saveFileName(fileDialog(QString()));
    if (!file.isEmpty())
        ListViewFiles::SaveListViewToTabFile(file, ParamBox);
}

void TFParam::LinkParams()
{
    TADOQuery *target = query();
    if (!target)
        return;
    // Name, type word and value come from columns 0, 2 and 1 by position; missing columns read as
    // empty strings, and no refresh follows.
    for (const QStringList &row : rows()) {
        const QString name = row.value(0);
        DatasetHelpers::AddAdoParam(*target, name, row.value(2), StrToType(row.value(1)));
    }
}
