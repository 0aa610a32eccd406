/*
 * Builds the database-map window: a toolbar with the connection combo and actions, a graphics view
 * over a DataMapScene, and a progress bar hidden until loading. Showing the window refills the
 * combo. Connect switches Selected to the chosen connection, loads m_map through DatabaseMap::Load
 * with a host that feeds the progress bar, then has PaintMap lay the scene out for the viewport
 * width. Viewport resizes re-run that layout only when the width differs from m_laidOutWidth, the
 * width last laid out. Save writes the scene's picture to a file, and Information hands m_map's
 * summary text to a description note and closes the window.
 */
#include "transfer/map/TDataMapForm.h"

#include "connections/ConnectionFillers.h"
#include "connections/ConnectionSwitch.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TADOConnection.h"
#include "shell/ActionTable.h"
#include "shell/FormFactory.h"
#include "shell/SingleWindow.h"
#include "shell/SlotGuard.h"
#include "shell/commands/MainCommands.h"
#include "shell/services/IDialogs.h"
#include "transfer/export/ImageFile.h"
#include "transfer/map/DataMapScene.h"
#include "transfer/pump/TPumpForm.h"
#include "transfer/services/ITransferServices.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsView>
#include <QImage>
#include <QProgressBar>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

} // namespace

TDataMapForm::TDataMapForm(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("DataMapForm"));
    setWindowTitle(translated("Database map"));
    resize(1000, 700);

    // The map's connection is a child of the form, so it goes with the window; the map only reads
    // through it.
    Selected = new TADOConnection(this);
    Selected->setReadOnly(true);

    Actions = new ActionTable(this);
    const QStringList onBar{QStringLiteral("toolbar")};
    // Builds one ActionSpec; the handler wrapper drops the QAction argument the table passes, so
    // each row only needs a plain callable.
    const auto row = [](const char *name, const char *caption, std::function<void()> run,
                        const QStringList &places = {}, const QKeySequence &shortcut = {}) {
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = translated(caption),
                          .shortcut = shortcut,
                          .handler = [run = std::move(run)](QAction *) { run(); },
                          .places = places};
    };
    // Save is built apart from the list so its hint can be set before it is added.
    ActionSpec save = row(
        "Save", "Save", [this] { SaveExecute(); }, onBar);
    save.hint = translated("Save as image");
    Actions->addAll({
        row(
            "Connect", "Connect", [this] { ConnectExecute(); }, onBar),
        save,
        row(
            "Information", "Information", [this] { InformationExecute(); }, onBar),
        row("UpdateDatabases", "Update", [this] { UpdateDatabasesExecute(); }),
        row(
            "CloseMap", "Close", [this] { close(); }, {}, QKeySequence(Qt::Key_Escape)),
    });

    auto *bar = new QToolBar(this);
    firstBase = new QComboBox(bar);
    firstBase->setObjectName(QStringLiteral("firstBase"));
    firstBase->setMinimumWidth(220);
    bar->addWidget(firstBase);
    // Registers the bar under the place name that the Connect, Save and Information rows carry.
    Actions->addPlace(QStringLiteral("toolbar"), bar);

    m_scene = new DataMapScene(this);
    view = new QGraphicsView(m_scene, this);
    view->setObjectName(QStringLiteral("MapView"));
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A scroll bar that comes and goes would change the drawing width and so the layout.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The form watches the viewport so that a change of drawing width lays the boxes out again
    // (see eventFilter).
    view->viewport()->installEventFilter(this);

    pbar = new QProgressBar(this);
    pbar->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(view, 1);
    layout->addWidget(pbar);
}

TDataMapForm::~TDataMapForm() = default;

TDataMapForm *TDataMapForm::instance(QWidget *parent)
{
    return SingleWindow<TDataMapForm>::instance(parent);
}

void TDataMapForm::resetInstance()
{
    SingleWindow<TDataMapForm>::reset();
}

void TDataMapForm::registerWindow()
{
    MainCommands::setHandler(QStringLiteral("DbMap"), [](QAction *) {
        TDataMapForm *window = instance(QApplication::activeWindow());
        showAndRaise(window, true);
        // Showing fills the list; the active editor's connection is then picked when the list holds it.
        TPumpForm::UpdateConnectionName(window->firstBase, FormFactory::GetConnectionName());
    });
}

int TDataMapForm::drawingWidth() const
{
    return view->viewport()->width();
}

// The height of the scene's last layout, not of the view.
int TDataMapForm::CalcHi() const
{
    return m_scene->mapHeight();
}

void TDataMapForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each show refills the connection list, so connections added while the window was hidden
    // appear.
    SlotGuard::run([this] { UpdateDatabasesExecute(); });
}

bool TDataMapForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only a width change re-lays the map: widening the viewport from 800 to 1000 runs PaintMap,
    // while a height-only resize leaves the width equal to m_laidOutWidth and rebuilds nothing.
    if (watched == view->viewport() && event->type() == QEvent::Resize && drawingWidth() != m_laidOutWidth)
        SlotGuard::run([this] { PaintMap(); });
    return QWidget::eventFilter(watched, event);
}

void TDataMapForm::UpdateDatabasesExecute()
{
    FillConnectionCombo(firstBase, FormFactory::GetLastConnection());
}

void TDataMapForm::PaintMap()
{
    // The width is recorded before the rebuild so the resize filter can tell whether a later
    // resize changed it.
    m_laidOutWidth = drawingWidth();
    m_scene->rebuild(m_map, m_laidOutWidth);
    // One arrow-key step scrolls by one column line of a box.
    view->verticalScrollBar()->setSingleStep(DatabaseMap::RowHeight);
}

void TDataMapForm::ConnectExecute()
{
    // The switch runs first so that Load reads from the connection the combo names.
    SwitchConnection(OldConnection, firstBase, *Selected);
    const QString name = firstBase->currentText();
    DatabaseMap::Host load;
    load.tablesFromConnection = [](const QString &connectionName) {
        return transferServices().tablesFromConnection(connectionName);
    };
    // Position -1 ends loading and hides the bar; otherwise a negative maximum is clamped to 0,
    // and repaint draws the bar immediately rather than waiting for a later paint event.
    load.progress = [this](int position, int maximum) {
        pbar->setVisible(position >= 0);
        if (position < 0)
            return;
        pbar->setMaximum(qMax(maximum, 0));
        pbar->setValue(position);
        pbar->repaint();
    };
    // Hides the bar when ConnectExecute leaves, including when Load throws, so a failed load
    // leaves no stale bar.
    struct HideProgress
    {
        QProgressBar *bar;
        ~HideProgress() { bar->setVisible(false); }
    } hide{pbar};
    m_map.Load(*Selected, name, load);
    PaintMap();
}

void TDataMapForm::SaveMap(const QString &fileName)
{
    // "map" becomes "map.png" and is written as PNG, "map.BMP" is written as BMP, and "map.jpg"
    // keeps its name but is still written as PNG.
    QString file = fileName;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".png");
    const QByteArray format = QFileInfo(file).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0
                                  ? QByteArrayLiteral("BMP")
                                  : QByteArrayLiteral("PNG");
    ImageFile::save(file, m_scene->picture(), format.constData());
}

void TDataMapForm::SaveExecute()
{
    FileDialogSetup setup;
    setup.parent = this;
    setup.caption = translated("Save as image");
    setup.filter = SaveFilter;
    const QString file = dialogs().saveFileName(setup);
    // An empty name writes nothing.
    if (!file.isEmpty())
        SaveMap(file);
}

void TDataMapForm::InformationExecute()
{
    // The translated caption and the connection name are joined with no separator added here.
    FormFactory::CreateDescFormNote(m_map.InfoText, translated("Connection") + firstBase->currentText());
    close();
}
