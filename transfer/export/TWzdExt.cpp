/*
 * Builds the export dialog: a gradient caption, a tab widget whose one page holds a radio button
 * per entry of ExportWizard::formats, and Export and Close buttons. The dialog hands the chosen
 * format and the dataset to its ExportWizard member, which does the export. showFor sets the
 * dataset, runs the dialog modally and clears the dataset afterwards. instance keeps a single
 * window, built on first request.
 */
#include "transfer/export/TWzdExt.h"

#include "foundation/controls/TGradient.h"
#include "shell/FormFactory.h"
#include "shell/SingleWindow.h"
#include "shell/SlotGuard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TWzdExt::TWzdExt(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WzdExt"));
    setWindowTitle(QStringLiteral("Export"));
    setModal(true);
    m_logic.parent = this;
    auto *layout = new QVBoxLayout(this);
    Info = new TGradient(this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setMinimumHeight(40);
    layout->addWidget(Info);

    PCont = new QTabWidget(this);
    PCont->setObjectName(QStringLiteral("PCont"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("FormatPage"));
    auto *pageLayout = new QVBoxLayout(page);
    FormatGroup = new QGroupBox(page);
    FormatGroup->setObjectName(QStringLiteral("FormatGroup"));
    auto *groupLayout = new QVBoxLayout(FormatGroup);
    FormatButtons = new QButtonGroup(this);
    for (int i = 0; i < ExportWizard::formats().size(); ++i) {
        auto *button = new QRadioButton(ExportWizard::formats().at(i).caption, FormatGroup);
        button->setObjectName(QStringLiteral("FormatGroup%1").arg(i));
        // A button's id is its index in formats(); formatIndex maps the checked id back through
        // ExportWizard::formatIndex.
        FormatButtons->addButton(button, i);
        groupLayout->addWidget(button);
    }
    // Checking the first button up front means the exclusive group always has a checked button, so
    // checkedId is not -1 even before the user picks.
    FormatButtons->button(0)->setChecked(true);
    pageLayout->addWidget(FormatGroup);
    pageLayout->addStretch();
    PCont->addTab(page, QStringLiteral("Select export format"));
    layout->addWidget(PCont, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    NextBtn = new QPushButton(QStringLiteral("Export"), this);
    NextBtn->setObjectName(QStringLiteral("NextBtn"));
    CloseBtn = new QPushButton(QStringLiteral("Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    for (QPushButton *button : {NextBtn, CloseBtn}) {
        // With autoDefault off, neither button becomes the dialog's default, so Enter neither
        // starts an export nor closes the window.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(NextBtn, &QPushButton::clicked, this, guarded(this, &TWzdExt::NextClick));
    connect(CloseBtn, &QPushButton::clicked, this, guarded(this, &TWzdExt::CloseClick));
}

int TWzdExt::formatIndex() const
{
    return ExportWizard::formatIndex(FormatButtons->checkedId());
}

void TWzdExt::setFormatIndex(int index)
{
    // The index passes through ExportWizard::formatIndex first; when no button has the resulting
    // id, the choice stays as it was.
    if (QAbstractButton *button = FormatButtons->button(ExportWizard::formatIndex(index)))
        button->setChecked(true);
}

void TWzdExt::FormShow()
{
    // The tabs are never shown to the user; the page's title appears in the Info caption instead.
    PCont->tabBar()->hide();
    PCont->setCurrentIndex(0);
    Info->setCaption(PCont->tabText(0));
}

void TWzdExt::NextClick()
{
    m_logic.format = formatIndex();
    m_logic.Export();
    // Also after a cancelled dialog; a failure above leaves the window open with the error box over it.
    done(QDialog::Accepted);
}

void TWzdExt::CloseClick()
{
    reject();
}

void TWzdExt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    SlotGuard::run([this] { FormShow(); });
}

void TWzdExt::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through CloseClick rather than QDialog's own handling; every other key passes on
    // to QDialog.
    if (event->key() == Qt::Key_Escape) {
        SlotGuard::run([this] { CloseClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

TWzdExt *TWzdExt::instance(QWidget *parent)
{
    return SingleWindow<TWzdExt>::instance([parent] {
        // The template ships in the data folder; one that went missing is written again. Not earlier: the data
        // folder is only known once the main window has decided on portable mode.
        SlotGuard::run([] { ExportWizard::ensureTemplate(); });
        return new TWzdExt(parent);
    });
}

void TWzdExt::resetInstance()
{
    SingleWindow<TWzdExt>::reset();
}

void TWzdExt::showFor(TCustomADODataSet *dataSet, QWidget *parent)
{
    if (!dataSet)
        return;
    TWzdExt *window = instance(parent);
    window->setNewDS(dataSet);
    // exec blocks until Export or Close ends the modal loop.
    window->exec();
    // The dataset belongs to its tab, which may close before the next showing.
    window->setNewDS(nullptr);
}

void TWzdExt::showExportWizard(QWidget *parent)
{
    // Without a parent the active window is used; when GetDataSet yields no dataset, showFor
    // returns without showing anything.
    showFor(FormFactory::GetDataSet(), parent ? parent : QApplication::activeWindow());
}
