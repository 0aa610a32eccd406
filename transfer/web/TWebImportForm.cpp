/*
 * A single dialog for trying a web service: the address and the parameter list build a GET address
 * or POST form fields, and the answer is written as HTML into the preview, while View navigates
 * the preview to the bare address. FormCreate, called from the constructor, reads the dialog state
 * and the parameter and binding lists from the configuration, and FormDestroy, run by the
 * destructor, writes them back, so both lists last between sessions. The connection combo is
 * refilled on every show. Bindings pair a JSON field with a database field, next to an array name,
 * a database and a table.
 */
#include "transfer/web/TWebImportForm.h"

#include "connections/ConnectionFillers.h"
#include "foundation/settings/FormState.h"
#include "foundation/system/WebHelper.h"
#include "foundation/text/Translation.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SingleWindow.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/commands/MainCommands.h"
#include "shell/services/IDialogs.h"
#include "transfer/web/WebFetch.h"
#include "transfer/web/WebView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Auto-default is off, so Return in an edit box does not press whichever button last had focus.
QPushButton *makeButton(QWidget *parent, const QString &caption, const QString &hint)
{
    auto *button = new QPushButton(caption, parent);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

QLineEdit *makeEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Two columns with extended selection, shared by the parameter and binding lists so Delete can
// remove several rows.
QTreeWidget *makeList(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setColumnCount(2);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

void addRow(QTreeWidget *list, const QString &first, const QString &second)
{
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{first, second}));
}

} // namespace

TWebImportForm::TWebImportForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WebImportForm"));
    setWindowTitle(QStringLiteral("Web service connection"));
    // No context help button in the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *service = new QGroupBox(QStringLiteral(" Web service "), this);
    WebUrl = makeEdit(service, "WebUrl");
    WebUrl->setPlaceholderText(QStringLiteral("Web service url"));
    SendGet = makeButton(service, QStringLiteral("Get"), QString());
    SendPost = makeButton(service, QStringLiteral("Post"), QString());
    CloseForm = makeButton(service, QStringLiteral("Close"), QString());
    auto *serviceRow = new QHBoxLayout(service);
    serviceRow->addWidget(WebUrl, 1);
    serviceRow->addWidget(SendGet);
    serviceRow->addWidget(SendPost);
    serviceRow->addWidget(CloseForm);

    WebPreview = new WebView(this);
    WebPreview->setObjectName(QStringLiteral("WebPreview"));
    WebViewButton = makeButton(this, QStringLiteral("View (No params)"), QString());

    auto *parameters = new QGroupBox(QStringLiteral(" Parameters binding "), this);
    Params = makeList(parameters, "Params", {QStringLiteral("Param name"), QStringLiteral("Param value")});
    ParamName = makeEdit(parameters, "ParamName");
    ParamValue = makeEdit(parameters, "ParamValue");
    ParamName->setPlaceholderText(QStringLiteral("Param name"));
    ParamValue->setPlaceholderText(QStringLiteral("Param value"));
    AddParam = makeButton(parameters, QStringLiteral("Add"), QStringLiteral("Add parameter"));
    DeleteParam = makeButton(parameters, QStringLiteral("Delete"), QStringLiteral("Delete parameter"));
    ClearParam = makeButton(parameters, QStringLiteral("Clear"), QStringLiteral("Clear parameter"));
    auto *paramGrid = new QGridLayout(parameters);
    paramGrid->addWidget(Params, 0, 0, 1, 3);
    paramGrid->addWidget(ParamName, 1, 0);
    paramGrid->addWidget(ParamValue, 1, 1, 1, 2);
    paramGrid->addWidget(AddParam, 2, 0);
    paramGrid->addWidget(DeleteParam, 2, 1);
    paramGrid->addWidget(ClearParam, 2, 2);

    auto *database = new QGroupBox(QStringLiteral(" Database binding "), this);
    ArrayName = new QComboBox(database);
    ArrayName->setObjectName(QStringLiteral("ArrayName"));
    ArrayName->setEditable(true);
    // "values" is both a choice and the starting text; the box stays editable for other names.
    ArrayName->addItem(QStringLiteral("values"));
    ArrayName->setEditText(QStringLiteral("values"));
    Binds = makeList(database, "Binds", {QStringLiteral("JSON field"), QStringLiteral("Database field")});
    jsonfield = makeEdit(database, "jsonfield");
    dbfield = makeEdit(database, "dbfield");
    jsonfield->setPlaceholderText(QStringLiteral("JSON field"));
    dbfield->setPlaceholderText(QStringLiteral("Database field"));
    AddBinding = makeButton(database, QStringLiteral("Add"), QStringLiteral("Add binding"));
    DeleteBinding = makeButton(database, QStringLiteral("Delete"), QStringLiteral("Delete binding"));
    ClearBindings = makeButton(database, QStringLiteral("Clear"), QStringLiteral("Clear bindings"));
    firstBase = new QComboBox(database);
    firstBase->setObjectName(QStringLiteral("firstBase"));
    TableBox = makeEdit(database, "TableBox");
    auto *bindGrid = new QGridLayout(database);
    bindGrid->addWidget(ArrayName, 0, 0, 1, 3);
    bindGrid->addWidget(Binds, 1, 0, 1, 3);
    bindGrid->addWidget(jsonfield, 2, 0);
    bindGrid->addWidget(dbfield, 2, 1, 1, 2);
    bindGrid->addWidget(AddBinding, 3, 0);
    bindGrid->addWidget(DeleteBinding, 3, 1);
    bindGrid->addWidget(ClearBindings, 3, 2);
    bindGrid->addWidget(new QLabel(QStringLiteral("Database"), database), 4, 0);
    bindGrid->addWidget(firstBase, 4, 1, 1, 2);
    bindGrid->addWidget(new QLabel(QStringLiteral("Table"), database), 5, 0);
    bindGrid->addWidget(TableBox, 5, 1, 1, 2);

    auto *preview = new QVBoxLayout;
    preview->addWidget(WebPreview, 1);
    preview->addWidget(WebViewButton, 0, Qt::AlignLeft);
    auto *sides = new QVBoxLayout;
    sides->addWidget(parameters);
    sides->addWidget(database);
    auto *body = new QHBoxLayout;
    body->addLayout(preview, 3);
    body->addLayout(sides, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(service);
    layout->addLayout(body, 1);
    resize(900, 600);

    // Each button's click runs its member through guarded.
    const auto on = [this](QPushButton *button, void (TWebImportForm::*method)()) {
        connect(button, &QPushButton::clicked, this, guarded([this, method] { (this->*method)(); }));
    };
    on(SendGet, &TWebImportForm::SendGetExecute);
    on(SendPost, &TWebImportForm::SendPostExecute);
    on(CloseForm, &TWebImportForm::CloseFormExecute);
    on(WebViewButton, &TWebImportForm::WebViewExecute);
    on(AddParam, &TWebImportForm::AddParamExecute);
    on(DeleteParam, &TWebImportForm::DeleteParamExecute);
    on(ClearParam, &TWebImportForm::ClearParamExecute);
    on(AddBinding, &TWebImportForm::AddBindingExecute);
    on(DeleteBinding, &TWebImportForm::DeleteBindingExecute);
    on(ClearBindings, &TWebImportForm::ClearBindingsExecute);

    FormCreate();
}

TWebImportForm::~TWebImportForm()
{
    // The destructor is what saves the state, so a dialog that is never destroyed never writes it.
    SlotGuard::run([this] { FormDestroy(); });
}

void TWebImportForm::registerWindow()
{
    // The main command shows the one instance, parented to the main form, and raises it.
    MainCommands::setHandler(CommandName, [](QAction *) { showAndRaise(instance(FormControl::MainForm()), true); });
}

TWebImportForm *TWebImportForm::instance(QWidget *parent)
{
    return SingleWindow<TWebImportForm>::instance(parent);
}

// Parameters come in list order, name from column 0 and value from column 1; that order is the
// order they are sent in.
QList<WebServiceParam> TWebImportForm::parameters() const
{
    QList<WebServiceParam> result;
    for (int i = 0; i < Params->topLevelItemCount(); ++i)
        result.append({Params->topLevelItem(i)->text(0), Params->topLevelItem(i)->text(1)});
    return result;
}

void TWebImportForm::FormCreate()
{
    FormState::LoadFormState(this);
    // Clearing first leaves only the stored rows, with no doubles.
    Params->clear();
    FormState::LoadListViewFromConfig(Params, ParamsPrefix);
    Binds->clear();
    FormState::LoadListViewFromConfig(Binds, BindsPrefix);
}

void TWebImportForm::FormDestroy()
{
    FormState::SaveFormState(this, true);
    FormState::SaveListViewToConfig(Params, ParamsPrefix, true);
    FormState::SaveListViewToConfig(Binds, BindsPrefix, true);
}

void TWebImportForm::showEvent(QShowEvent *event)
{
    // The base handling runs first; the combo is then refilled on every show, so connections added
    // meanwhile appear, with the last one used preselected.
    QDialog::showEvent(event);
    SlotGuard::run([this] { FormShow(); });
}

void TWebImportForm::FormShow()
{
    FillConnectionCombo(firstBase, FormFactory::GetLastConnection());
}

void TWebImportForm::showAnswer(const QString &text)
{
    WebHelper::WriteHTMLToBrowser(WebPreview, text);
}

void TWebImportForm::SendGetExecute()
{
    // A failed request is reported, not shown as an empty answer.
    const WebPage page = WebFetch::get(WebServiceRequest::getAddress(WebUrl->text(), parameters()), timeouts);
    showAnswer(page.text());
}

void TWebImportForm::SendPostExecute()
{
    // The parameters go as form fields to the typed address, and whatever text comes back is
    // written into the preview.
    showAnswer(WebHelper::HttpPostForm(WebUrl->text(), WebServiceRequest::postFields(parameters()), timeouts));
}

void TWebImportForm::WebViewExecute()
{
    // The address goes as typed; the parameter list is not added.
    WebPreview->navigate(WebUrl->text());
}

void TWebImportForm::AddParamExecute()
{
    // Both name and value must be filled, so a parameter with an empty value cannot be added;
    // duplicate names are allowed.
    if (!ParamName->text().isEmpty() && !ParamValue->text().isEmpty())
        addRow(Params, ParamName->text(), ParamValue->text());
}

void TWebImportForm::DeleteParamExecute()
{
    qDeleteAll(Params->selectedItems());
}

bool TWebImportForm::confirmClear()
{
    // The question is translated first, then asked with this dialog as parent.
    const QString question = Translation::TranslateText(QStringLiteral("Clear?"));
    return dialogs().confirm(question, this);
}

void TWebImportForm::ClearParamExecute()
{
    if (confirmClear())
        Params->clear();
}

void TWebImportForm::AddBindingExecute()
{
    // Both fields must be filled; the same pair may be added twice.
    if (!jsonfield->text().isEmpty() && !dbfield->text().isEmpty())
        addRow(Binds, jsonfield->text(), dbfield->text());
}

void TWebImportForm::DeleteBindingExecute()
{
    qDeleteAll(Binds->selectedItems());
}

void TWebImportForm::ClearBindingsExecute()
{
    if (confirmClear())
        Binds->clear();
}

void TWebImportForm::CloseFormExecute()
{
    // Only closes the dialog; the lists are saved when it is destroyed, not here.
    close();
}
