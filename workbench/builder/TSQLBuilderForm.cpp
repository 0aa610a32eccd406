/*
 * Builds a dialog with four kind buttons, a syntax editor and Build and Close buttons. Picking a
 * kind replaces the editor text with that kind's skeleton, drops its "|" mark and puts the caret
 * where the mark was. Build passes the text to FormFactory::SQLUpdate and accepts the dialog.
 * instance() keeps one dialog, created on first call and deleted when the application is about to
 * quit.
 */
#include "workbench/builder/TSQLBuilderForm.h"

#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/editor/TAnalizerDataModule.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TSQLBuilderForm::TSQLBuilderForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SQLBuilderForm"));
    setWindowTitle(QStringLiteral("SQL Builder"));

    SQLRadioGroup = new QGroupBox(QStringLiteral("SQL type"), this);
    SQLRadioGroup->setObjectName(QStringLiteral("SQLRadioGroup"));
    m_kinds = new QButtonGroup(this);
    auto *kindRow = new QHBoxLayout(SQLRadioGroup);
    const char *captions[] = {"Select", "Insert", "Update", "Delete"};
    // Button ids are the Kind values 0 to 3 in caption order, so the id from idClicked casts
    // straight to Kind and kind() reads checkedId back the same way.
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(captions[i]), SQLRadioGroup);
        button->setObjectName(QString::fromUtf8(captions[i]));
        m_kinds->addButton(button, i);
        kindRow->addWidget(button);
    }

    SQLText = new SyntaxEditor(this);
    SQLText->setObjectName(QStringLiteral("SQLText"));
    SQLText->applyStyles(TAnalizerDataModule::instance().RealAnalyzer);
    SQLText->setWordWrap(true);
    // The connection is tied to this dialog as context, so it is dropped when the dialog is
    // destroyed.
    connect(&TAnalizerDataModule::instance().RealAnalyzer, &SyntaxStyleModel::stylesChanged, this,
            [this] { SQLText->applyStyles(TAnalizerDataModule::instance().RealAnalyzer); });

    BuildButton = new QPushButton(QStringLiteral("Build"), this);
    BuildButton->setObjectName(QStringLiteral("BuildButton"));
    // Neither button is the dialog's default, so Enter does not trigger Build or Close through
    // QDialog's default-button handling.
    BuildButton->setDefault(false);
    BuildButton->setAutoDefault(false);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BuildButton);
    buttons->addWidget(CloseButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SQLRadioGroup);
    layout->addWidget(SQLText, 1);
    layout->addLayout(buttons);
    resize(520, 320);

    connect(m_kinds, &QButtonGroup::idClicked, this, guarded([this](int id) { chooseKind(Kind(id)); }));
    connect(BuildButton, &QPushButton::clicked, this, guarded([this] { build(); }));
    connect(CloseButton, &QPushButton::clicked, this, guarded([this] { reject(); }));

    // setChecked does not emit idClicked, which comes only from clicks, so the Select skeleton is
    // loaded by calling chooseKind directly.
    m_kinds->button(int(Kind::Select))->setChecked(true);
    chooseKind(Kind::Select);
}

TSQLBuilderForm &TSQLBuilderForm::instance()
{
    // The QPointer turns null once the dialog is deleted, so a later call builds a new one.
    static QPointer<TSQLBuilderForm> form;
    if (!form) {
        form = new TSQLBuilderForm;
        // Unparented, it would outlive the application object.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, form.data(), &QObject::deleteLater);
    }
    return *form;
}

// Select falls through to the return after the switch, which also answers any value outside the
// enum.
QString TSQLBuilderForm::skeleton(Kind kind)
{
    switch (kind) {
    case Kind::Select:
        break;
    case Kind::Insert:
        return QStringLiteral("INSERT INTO |");
    case Kind::Update:
        return QStringLiteral("UPDATE | SET ");
    case Kind::Delete:
        return QStringLiteral("DELETE FROM |");
    }
    return QStringLiteral("SELECT * FROM |");
}

void TSQLBuilderForm::chooseKind(Kind kind)
{
    QString text = skeleton(kind);
    // For "UPDATE | SET " the mark is at 7, so the text becomes "UPDATE  SET " and the caret sits
    // between the two spaces.
    const qsizetype caret = text.indexOf(u'|');
    if (caret >= 0)
        text.remove(caret, 1);
    SQLText->setText(text);
    // A skeleton without a mark gives -1, which is clamped so the caret goes to the start.
    SQLText->setSelection(int(std::max<qsizetype>(caret, 0)), 0);
    // When called from code rather than a click, this brings the radio buttons in line with the
    // kind.
    if (QAbstractButton *button = m_kinds->button(int(kind)); button && !button->isChecked())
        button->setChecked(true);
    // The constructor calls this before the dialog is shown, when focus is not set.
    if (isVisible())
        SQLText->setFocus();
}

TSQLBuilderForm::Kind TSQLBuilderForm::kind() const
{
    // checkedId is -1 when no button is checked, which maps to Select.
    return Kind(std::max(m_kinds->checkedId(), 0));
}

void TSQLBuilderForm::build()
{
    FormFactory::SQLUpdate(SQLText->text(), QString(), true, false);
    // Closes the dialog with the Accepted result after the text is handed on.
    accept();
}
