/*
 * Builds a chart tab and drives it. The top row holds a connection combo and a toolbar. The left
 * column holds the series settings and a tick list, and the right column holds the SQL editor over
 * the chart view. Each command reads the settings fields, hands them to ChartModel, and then
 * rebuilds the two series lists from the model. The model's changed signal makes ChartRenderer
 * redraw the whole chart, while appearanceChanged only reapplies appearance. Ticks flow back into
 * series visibility, except while m_filling marks a refill. The caption comes from the note, or
 * else from the connection and the chart file, and it is refreshed whenever either of them
 * changes.
 */
#include "transfer/chart/TChartForm.h"

#include "connections/ConnectionFillers.h"
#include "connections/ConnectionStore.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TADOConnection.h"
#include "shell/ActionTable.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "shell/services/IDialogs.h"
#include "shell/services/IStatus.h"
#include "transfer/chart/ChartFile.h"
#include "transfer/chart/ChartRenderer.h"
#include "transfer/export/ImageFile.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/editor/TAnalizerDataModule.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Every caption, prompt and dialog title in the tab goes through here, so all of them pass through
// Translation::TranslateText.
QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromLatin1(text));
}

// The box is parented to the tab at first; adding it to the form layout moves it under m_controls,
// so hiding m_controls hides it too.
QLineEdit *sourceBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A save or open dialog over the tab; empty when cancelled.
QString chooseFile(QWidget *parent, const QString &caption, const QString &filter, bool save)
{
    // The caller's filter and caption are passed through as given; the dialog is parented to the
    // tab.
    FileDialogSetup setup;
    setup.parent = parent;
    setup.caption = caption;
    setup.filter = filter;
    return save ? dialogs().saveFileName(setup) : dialogs().openFileName(setup);
}

} // namespace

TChartForm::TChartForm(QWidget *parent)
    : QWidget(parent)
    , ConnectLst(new QComboBox(this))
    , ChartQry(new SyntaxEditor(this))
    , ChartType(new QComboBox(this))
    , XSource(sourceBox(this, "XSource"))
    , YSource(sourceBox(this, "YSource"))
    , X0Source(sourceBox(this, "X0Source"))
    , Y0Source(sourceBox(this, "Y0Source"))
    , ChartName(sourceBox(this, "ChartName"))
    , ChartList(new QComboBox(this))
    , CheckList(new QListWidget(this))
    , Check3D(new QCheckBox(translated("3D view"), this))
    , Chart(new QChartView(this))
    , m_toolBar(new QToolBar(this))
    , m_controls(new QWidget(this))
{
    setObjectName(QStringLiteral("TChartForm"));
    setWindowTitle(translated("Visualization"));
    ConnectLst->setObjectName(QStringLiteral("ConnectLst"));
    ChartQry->setObjectName(QStringLiteral("ChartQry"));
    // The editor takes its highlighting styles from the shared data module's analyzer, so it looks
    // like the other SQL editors.
    ChartQry->applyStyles(TAnalizerDataModule::instance().RealAnalyzer);
    ChartQry->setText(QStringLiteral("Select * from t2"));
    ChartType->setObjectName(QStringLiteral("ChartType"));
    ChartType->addItems(ChartSeriesKinds::names());
    // DefaultIndex is the "Pie" entry, so a new tab starts on pie charts until the user picks
    // another kind.
    ChartType->setCurrentIndex(ChartSeriesKinds::DefaultIndex);
    ChartName->setText(QStringLiteral("Chart %d"));
    ChartList->setObjectName(QStringLiteral("ChartList"));
    CheckList->setObjectName(QStringLiteral("CheckList"));
    Check3D->setObjectName(QStringLiteral("Check3D"));
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setRenderHint(QPainter::Antialiasing);
    // The form layout is placed on m_controls, so the Hide controls command hides every settings
    // row by toggling this one widget.
    m_controls->setObjectName(QStringLiteral("Controls"));

    auto *form = new QFormLayout(m_controls);
    form->setContentsMargins(2, 2, 2, 2);
    form->addRow(translated("Chart type"), ChartType);
    form->addRow(translated("X source"), XSource);
    form->addRow(translated("Y source"), YSource);
    form->addRow(translated("X0,Radius source "), X0Source);
    form->addRow(translated("Y0 source"), Y0Source);
    form->addRow(translated("Chart name"), ChartName);
    form->addRow(translated("Charts"), ChartList);
    form->addRow(Check3D);

    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(m_controls);
    left->addWidget(CheckList);
    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(ChartQry);
    right->addWidget(Chart);
    // The chart is at index 1 and gets factor 3 against the editor's default, so extra height goes
    // to the chart.
    right->setStretchFactor(1, 3);
    auto *body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(left);
    body->addWidget(right);
    // The same rule applies here: extra width goes to the editor and chart side, not to the
    // settings column.
    body->setStretchFactor(1, 3);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(ConnectLst);
    // Stretch 1 lets the toolbar take the spare width while the connection combo keeps its own
    // size.
    top->addWidget(m_toolBar, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(body, 1);
    // This must run after m_toolBar exists, because the actions are placed on it under the
    // "toolbar" name.
    createActions();

    // Any model change rebuilds the whole chart; appearance-only changes skip the rebuild and
    // restyle the existing chart.
    connect(&m_model, &ChartModel::changed, this, [this] { redraw(); });
    connect(&m_model, &ChartModel::appearanceChanged, this,
            [this] { ChartRenderer::applyAppearance(m_model, *Chart->chart()); });
    connect(Check3D, &QCheckBox::toggled, this, guarded([this](bool on) { m_model.setView3D(on); }));
    connect(CheckList, &QListWidget::itemChanged, this, guarded([this] { applyTicks(); }));
    // Choosing another connection only changes the caption; series already added keep the
    // connection they were created with.
    connect(ConnectLst, &QComboBox::activated, this, guarded([this] { UpdateTabCaption(); }));
    // A QChartView is a scroll area, so its mouse events arrive at the viewport; the filter is
    // installed there to catch double-clicks.
    Chart->viewport()->installEventFilter(this);

    // An empty name makes UpdateConnection fall back to the last connection used.
    UpdateConnection(QString());
    // The toggled handler is already connected, so if this changes the box it only writes the
    // model's own value back.
    Check3D->setChecked(m_model.view3D());
    // Nothing has emitted changed yet, so the empty chart is drawn once here explicitly.
    redraw();
    UpdateTabCaption();
}

TChartForm::~TChartForm()
{
    // No redraw while the tab goes.
    m_model.blockSignals(true);
    // Because signals are blocked, clearing releases the series and their connections without
    // touching the chart view that is being destroyed.
    m_model.clear();
}

// A non-empty text replaces the default query. An explicit connection wins over the pane's, and if
// both are empty UpdateConnection falls back to the last one. The file name is set before SetNote,
// so SetNote's caption update already shows it.
IDocumentForm *TChartForm::create(const DocumentArgs &args)
{
    auto *form = new TChartForm;
    if (!args.text.isEmpty())
        form->ChartQry->setText(args.text);
    form->UpdateConnection(args.connection.isEmpty() ? args.paneConnection : args.connection);
    form->m_chartFile = args.fileName;
    form->SetNote(args.note);
    return form;
}

void TChartForm::registerCreator()
{
    FormFactory::registerCreator(DocumentKind::Chart, &TChartForm::create);
}

IDocumentForm *TChartForm::Show(const QString &sql, const QString &connection)
{
    // This goes through FormFactory, so the tab is created by the creator registered in
    // registerCreator and opened as the factory opens its tabs.
    return FormFactory::CreateNewBIForm(sql, connection, QString(), QString());
}

IDocumentForm *TChartForm::ShowResult(const IDocumentForm &result)
{
    return Show(result.text(), result.connectionName());
}

void TChartForm::createActions()
{
    m_actions = new ActionTable(this);
    m_actions->addPlace(QStringLiteral("toolbar"), m_toolBar);
    // Builds one toolbar action that calls a member handler; the optional key defaults to none.
    const auto row = [this](const char *name, const char *caption, void (TChartForm::*handler)(),
                            const QKeySequence &shortcut = {}) {
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = translated(caption),
                          .shortcut = shortcut,
                          .handler = [this, handler](QAction *) { (this->*handler)(); },
                          .places = {QStringLiteral("toolbar")},
                          // Keys of this tab work only while the tab has the focus, not in the other tabs.
                          .shortcutContext = Qt::WidgetWithChildrenShortcut};
    };
    // Takes the spec by value and returns a copy marked checkable.
    const auto checkable = [](ActionSpec entry) {
        entry.checkable = true;
        return entry;
    };
    m_actions->addAll({
        row("ChartAddQuery", "Add query", &TChartForm::ChartAddQueryExecute, QKeySequence(Qt::Key_F5)),
        row("UpdateChartList", "Update chart list", &TChartForm::UpdateChartListExecute),
        row("ChartDelete", "Delete", &TChartForm::DeleteExecute),
        row("ChartClear", "Clear", &TChartForm::ClearExecute),
        row("SaveChart", "Save chart", &TChartForm::SaveChartExecute),
        row("OpenChart", "Open chart", &TChartForm::OpenChartExecute),
        row("SaveImage", "Save image", &TChartForm::SaveImageExecute),
        row("ChartPrint", "Print", &TChartForm::PrintExecute),
        checkable(row("Legend", "Legend", &TChartForm::LegendExecute)),
        checkable(row("HideControls", "Hide controls", &TChartForm::HideControlsExecute)),
    });
    // Legend starts with the model's own state, since LegendExecute sets the check mark from the
    // model, not from the action.
    action(QStringLiteral("Legend"))->setChecked(m_model.legendVisible());
}

QAction *TChartForm::action(const QString &name) const
{
    return m_actions->action(name);
}

QChart *TChartForm::chart() const
{
    return Chart->chart();
}

QString TChartForm::text() const
{
    return ChartQry->text();
}

void TChartForm::setText(const QString &text)
{
    ChartQry->setText(text);
}

QString TChartForm::connectionName() const
{
    // With no item chosen the index is -1 and the name is empty, so the caption reads " :: ...".
    return ConnectLst->currentIndex() >= 0 ? ConnectLst->currentText() : QString();
}

void TChartForm::open()
{
    // Refreshes the factory's page images and its extra "plus" page when the tab is opened.
    FormFactory::UpdatePageImages();
    FormFactory::CreatePlusPage();
}

void TChartForm::UpdateConnection(const QString &Conn)
{
    FillConnectionCombo(ConnectLst, FormFactory::GetLastConnection());
    const QString wanted = Conn.isEmpty() ? FormFactory::GetLastConnection() : Conn;
    // Qt::MatchFixedString compares without case, so "sales" finds "Sales". A name that is not
    // found leaves the selection as FillConnectionCombo set it.
    const int index = wanted.isEmpty() ? -1 : ConnectLst->findText(wanted, Qt::MatchFixedString);
    if (index >= 0)
        ConnectLst->setCurrentIndex(index);
    UpdateTabCaption();
}

void TChartForm::SetNote(const QString &NoteName)
{
    Note = NoteName;
    UpdateTabCaption();
}

void TChartForm::UpdateTabCaption()
{
    // A note replaces the whole caption. Otherwise connection "Sales" and file "/tmp/q.chart" give
    // "Sales :: q.chart  ", and with no file they give "Sales :: Noname  ".
    if (!Note.isEmpty()) {
        setWindowTitle(Note + QStringLiteral("  "));
    } else {
        const QString file = m_chartFile.isEmpty() ? translated("Noname") : QFileInfo(m_chartFile).fileName();
        setWindowTitle(QStringLiteral("%1 :: %2  ").arg(connectionName(), file));
    }
    // The main window's list of windows shows these captions, so it is refreshed on every change.
    mainStatus().refreshWindowList();
}

void TChartForm::ChartAddQueryExecute()
{
    // Every series has a connection of its own, so the chosen connection's string is set on each new one.
    const QString chosen = connectionName();
    // The connection is opened before the model sees it; if opening throws, no series is added and
    // the lists stay as they were.
    auto connection = std::make_unique<TADOConnection>();
    connection->setConnectionString(GetConnectionString(chosen));
    connection->open();
    OldConnection = chosen;
    const ChartBindings bindings{XSource->text(), YSource->text(), X0Source->text(), Y0Source->text()};
    try {
        // The model takes ownership of the connection. If adding throws, the lists are rebuilt to
        // match what the model holds before the exception goes on to the caller.
        m_model.addQuery(std::move(connection), ChartSeriesKinds::fromIndex(ChartType->currentIndex()),
                         ChartName->text(), ChartQry->text(), bindings);
    } catch (...) {
        UpdateChartListExecute();
        throw;
    }
    UpdateChartListExecute();
}

void TChartForm::AddDataSet(TCustomADODataSet &dataSet)
{
    const ChartBindings bindings{XSource->text(), YSource->text(), X0Source->text(), Y0Source->text()};
    try {
        // The data set is passed by reference and no connection is made; the same
        // rebuild-then-rethrow rule applies as in Add query.
        m_model.addDataSet(ChartSeriesKinds::fromIndex(ChartType->currentIndex()), ChartName->text(), dataSet,
                           bindings);
    } catch (...) {
        UpdateChartListExecute();
        throw;
    }
    UpdateChartListExecute();
}

void TChartForm::UpdateChartListExecute()
{
    // Setting the check state on each new item emits itemChanged; m_filling makes applyTicks
    // ignore those signals until the lists are complete.
    m_filling = true;
    ChartList->clear();
    CheckList->clear();
    for (int i = 0; i < m_model.seriesCount(); ++i) {
        const ChartSeries &series = m_model.series(i);
        ChartList->addItem(series.title());
        auto *item = new QListWidgetItem(series.title(), CheckList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    if (ChartList->count() > 0)
        ChartList->setCurrentIndex(0);
    m_filling = false;
    // Every item was just ticked, so this one pass makes every series visible.
    applyTicks();
}

void TChartForm::applyTicks()
{
    if (m_filling)
        return;
    // Rows and series are paired by index, and the loop stops at the shorter of the two.
    for (int i = 0; i < CheckList->count() && i < m_model.seriesCount(); ++i)
        m_model.setSeriesVisible(i, CheckList->item(i)->checkState() == Qt::Checked);
}

void TChartForm::DeleteExecute()
{
    // With no series there is nothing to confirm, so the question is never asked.
    if (ChartList->count() == 0 || !dialogs().confirm(translated("Delete selected chart?"), this))
        return;
    const int index = ChartList->currentIndex();
    // The index is checked against the model as well, because the combo can have no current item.
    if (index >= 0 && index < m_model.seriesCount())
        m_model.deleteSeries(index);
    UpdateChartListExecute();
}

void TChartForm::ClearExecute()
{
    if (ChartList->count() == 0 || !dialogs().confirm(translated("Clear chart?"), this))
        return;
    // The model is cleared only after the user confirms, and then the lists are rebuilt empty.
    m_model.clear();
    UpdateChartListExecute();
}

void TChartForm::SaveChartExecute()
{
    const QString name = chooseFile(this, translated("Save chart"), ChartFile::Filter, true);
    if (!name.isEmpty())
        SaveChart(name);
}

void TChartForm::SaveChart(const QString &fileName)
{
    const int index = ChartList->currentIndex();
    if (index < 0 || index >= m_model.seriesCount())
        return;
    // The file name and caption change only after saveChart returns; if it throws, both stay as
    // they were.
    m_model.saveChart(index, fileName);
    m_chartFile = fileName;
    UpdateTabCaption();
}

void TChartForm::OpenChartExecute()
{
    const QString name = chooseFile(this, translated("Open chart"), ChartFile::Filter, false);
    // Only an existing regular file is opened; a cancelled dialog or a directory does nothing.
    if (!name.isEmpty() && QFileInfo(name).isFile())
        OpenChart(name);
}

void TChartForm::OpenChart(const QString &fileName)
{
    // The kind currently chosen in ChartType is passed to the model along with the file.
    m_model.openChart(fileName, ChartSeriesKinds::fromIndex(ChartType->currentIndex()));
    m_chartFile = fileName;
    UpdateChartListExecute();
    UpdateTabCaption();
}

void TChartForm::SaveImageExecute()
{
    QString name = chooseFile(this, translated("Save image"), QStringLiteral("*.bmp"), true);
    if (name.isEmpty())
        return;
    // Only a missing suffix is filled in: "plot" becomes "plot.bmp" and "plot.png" is kept.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".bmp");
    SaveImage(name);
}

void TChartForm::SaveImage(const QString &fileName)
{
    // The view is grabbed as it is shown on screen and written in BMP format whatever the suffix.
    ImageFile::save(fileName, Chart->grab().toImage(), "BMP");
}

void TChartForm::PrintExecute()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    // QGraphicsView::render draws the view into the whole printer page, keeping its aspect ratio.
    Chart->render(&painter);
}

void TChartForm::LegendExecute()
{
    // The check mark is set from the model after the toggle, so the action always shows the
    // model's state.
    m_model.setLegendVisible(!m_model.legendVisible());
    action(QStringLiteral("Legend"))->setChecked(m_model.legendVisible());
}

void TChartForm::HideControlsExecute()
{
    // The editor's hidden state decides for all three widgets, so they always hide and show
    // together. The chart and the connection row stay visible.
    const bool shown = !ChartQry->isHidden();
    ChartQry->setVisible(!shown);
    CheckList->setVisible(!shown);
    m_controls->setVisible(!shown);
    // Checked means the controls are hidden now.
    action(QStringLiteral("HideControls"))->setChecked(shown);
}

void TChartForm::LoadBackground()
{
    const QString name = chooseFile(this, translated("Load background"),
                                    QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"), false);
    // A cancelled dialog, or a name that is not an existing file, passes an empty name to the
    // model.
    m_model.setBackground(!name.isEmpty() && QFileInfo(name).isFile() ? name : QString());
}

bool TChartForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Chart->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        SlotGuard::run([this] { LoadBackground(); });
        // The double-click is consumed, so the view never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TChartForm::redraw()
{
    // Rebuilds the chart from the model; the constructor and the model's changed signal both call
    // this.
    ChartRenderer::render(m_model, *Chart->chart());
}
