/*
 * Builds a six-page constraint wizard on a stacked widget and moves through it with Back and Next.
 * In order, the pages are operation, constraint kind, tables and fields, name, SQL preview and a
 * blank finish page; goTo keeps the caption strip and the Back button in step with the page shown.
 * choice gathers the radio buttons and edits into a KeyStatements::Choice. NextClick uses that
 * choice to propose a key name on reaching the name page. On the step past the name page,
 * NextClick builds the statement, sends it through ObjectDialog and closes with accept.
 */
#include "connections/wizards/TWzdKey.h"

#include "connections/dialogs/ObjectDialog.h"
#include "foundation/controls/TGradient.h"
#include "shell/SlotGuard.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Adding the button to the group makes the choices exclusive; adding it to the layout parents it
// to the page.
QRadioButton *choiceButton(const QString &caption, const char *name, QButtonGroup *group, QLayout *layout)
{
    auto *button = new QRadioButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    group->addButton(button);
    layout->addWidget(button);
    return button;
}

QLineEdit *edit(const char *name, const QString &text)
{
    auto *line = new QLineEdit(text);
    line->setObjectName(QString::fromLatin1(name));
    return line;
}

} // namespace

const QStringList &TWzdKey::PageCaptions()
{
    // Indexed by page number in goTo.
    static const QStringList captions{"Select opertion type",  "Select constraint type",    "Select tables and fields",
                                      "Enter constraint name", "Preview and edit sql code", "Finish"};
    return captions;
}

TWzdKey::TWzdKey(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WzdKey"));
    setWindowTitle(QStringLiteral("Create constraint wizard"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    Info = new TGradient(this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setMinimumHeight(40);
    layout->addWidget(Info);
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(Pages, 1);

    auto *operation = new QWidget;
    auto *operationLayout = new QVBoxLayout(operation);
    auto *operations = new QButtonGroup(this);
    KeyCreate = choiceButton(QStringLiteral("Create"), "KeyCreate", operations, operationLayout);
    KeyDrop = choiceButton(QStringLiteral("Drop"), "KeyDrop", operations, operationLayout);
    KeyModify = choiceButton(QStringLiteral("Modify"), "KeyModify", operations, operationLayout);
    // Modify is built but hidden, so only Create or Drop can be picked.
    KeyModify->setVisible(false);
    // One button in each group starts checked, so choice always sees a selection.
    KeyCreate->setChecked(true);
    operationLayout->addStretch();
    Pages->addWidget(operation);

    auto *kind = new QWidget;
    auto *kindLayout = new QVBoxLayout(kind);
    auto *kinds = new QButtonGroup(this);
    KeyPrim = choiceButton(QStringLiteral("Primary key"), "KeyPrim", kinds, kindLayout);
    KeyFore = choiceButton(QStringLiteral("Foreign key"), "KeyFore", kinds, kindLayout);
    KeyCheck = choiceButton(QStringLiteral("Check"), "KeyCheck", kinds, kindLayout);
    KeyUnique = choiceButton(QStringLiteral("Unique"), "KeyUnique", kinds, kindLayout);
    KeyPrim->setChecked(true);
    kindLayout->addStretch();
    Pages->addWidget(kind);

    auto *fields = new QWidget;
    auto *fieldsLayout = new QFormLayout(fields);
    // The edits start filled with sample texts such as "temp" and "ID".
    MainTableEdit = edit("MainTableEdit", QStringLiteral("temp"));
    FieldEditX = edit("FieldEditX", QStringLiteral("ID"));
    FieldLabelX = new QLabel(QStringLiteral("Field :"));
    fieldsLayout->addRow(QStringLiteral("Table :"), MainTableEdit);
    fieldsLayout->addRow(FieldLabelX, FieldEditX);
    // FrPane holds the referenced table and field; adjustFields shows it only for a foreign key.
    FrPane = new QWidget;
    FrPane->setObjectName(QStringLiteral("FrPane"));
    auto *refLayout = new QFormLayout(FrPane);
    TableEdit = edit("TableEdit", QStringLiteral("temp"));
    FieldEdit = edit("FieldEdit", QStringLiteral("tempID"));
    refLayout->addRow(QStringLiteral("Table :"), TableEdit);
    refLayout->addRow(QStringLiteral("Field :"), FieldEdit);
    fieldsLayout->addRow(FrPane);
    // adjustFields swaps the CHECK row in place of the field row when Check is chosen.
    CheckLabel = new QLabel(QStringLiteral("CHECK :"));
    Check = edit("Check", QStringLiteral("SUM > 0"));
    fieldsLayout->addRow(CheckLabel, Check);
    Pages->addWidget(fields);

    auto *naming = new QWidget;
    auto *namingLayout = new QFormLayout(naming);
    KeyName = edit("KeyName", QStringLiteral("temp"));
    namingLayout->addRow(QStringLiteral("Name :"), KeyName);
    Pages->addWidget(naming);

    // The SQL pane is page 4 and an empty widget is page 5, matching the last two captions.
    // NextClick leaves page 3 by sending the statement, so it never shows these pages itself.
    SQL = new QPlainTextEdit;
    SQL->setObjectName(QStringLiteral("SQL"));
    Pages->addWidget(SQL);
    Pages->addWidget(new QWidget);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BackBtn = new QPushButton(QStringLiteral("< Back"), this);
    BackBtn->setObjectName(QStringLiteral("BackBtn"));
    NextBtn = new QPushButton(QStringLiteral("Next >"), this);
    NextBtn->setObjectName(QStringLiteral("NextBtn"));
    CloseBtn = new QPushButton(QStringLiteral("Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    for (QPushButton *button : {BackBtn, NextBtn, CloseBtn}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(BackBtn, &QPushButton::clicked, this, guarded(this, &TWzdKey::BackClick));
    connect(NextBtn, &QPushButton::clicked, this, guarded(this, &TWzdKey::NextClick));
    connect(CloseBtn, &QPushButton::clicked, this, guarded([this] { reject(); }));
    // Starts on page 0 with Back hidden and the first caption shown.
    goTo(0);
}

int TWzdKey::currentPage() const
{
    return Pages->currentIndex();
}

KeyStatements::Choice TWzdKey::choice() const
{
    using K = KeyStatements;
    K::Choice c;
    // Any operation other than Create maps to Drop.
    c.operation = KeyCreate->isChecked() ? K::Operation::Create : K::Operation::Drop;
    // The kind falls back to Primary when none of the other three buttons is checked.
    if (KeyFore->isChecked())
        c.constraint = K::Constraint::Foreign;
    else if (KeyCheck->isChecked())
        c.constraint = K::Constraint::Check;
    else if (KeyUnique->isChecked())
        c.constraint = K::Constraint::Unique;
    else
        c.constraint = K::Constraint::Primary;
    // Every text is taken as it stands, including those in rows hidden for the chosen kind.
    c.mainTable = MainTableEdit->text();
    c.field = FieldEditX->text();
    c.refTable = TableEdit->text();
    c.refField = FieldEdit->text();
    c.check = Check->text();
    c.keyName = KeyName->text();
    return c;
}

void TWzdKey::showEvent(QShowEvent *event)
{
    // Restoring from minimized stays on the current page.
    if (!event->spontaneous())
        goTo(0);
    QDialog::showEvent(event);
}

void TWzdKey::goTo(int page)
{
    Pages->setCurrentIndex(page);
    // Back is hidden on the first page only.
    BackBtn->setVisible(page > 0);
    // The caption gets a leading space; value() gives an empty caption for a page past the list.
    Info->setCaption(u' ' + PageCaptions().value(page));
}

void TWzdKey::adjustFields()
{
    // A foreign key shows the referenced pane, and Check swaps the field row for the CHECK row.
    // e.g. Primary shows just the table and field rows.
    const bool foreign = KeyFore->isChecked();
    const bool check = KeyCheck->isChecked();
    FrPane->setVisible(foreign);
    CheckLabel->setVisible(check);
    Check->setVisible(check);
    FieldLabelX->setVisible(!check);
    FieldEditX->setVisible(!check);
}

void TWzdKey::NextClick()
{
    // page is the page being moved to; e.g. Next on page 0 gives 1.
    const int page = currentPage() + 1;
    // The kind buttons do not call adjustFields themselves, so the rows are refreshed on entering
    // the kind and fields pages, matching the kind picked on page 1.
    if (page == 1 || page == 2) {
        goTo(page);
        adjustFields();
    } else if (page == 3) {
        goTo(page);
        // Each arrival at the name page replaces KeyName with a fresh proposal from the current
        // choice, dropping any name typed earlier.
        KeyName->setText(proposal.propose(choice()));
    } else {
        // The step past the name: the statement goes out and the wizard closes.
        SQL->setPlainText(KeyStatements::Statement(choice()));
        // The text sent is the SQL pane's, set just above from the current choice.
        ObjectDialog::send(SQL->toPlainText());
        accept();
    }
}

void TWzdKey::BackClick()
{
    // qMax keeps the page from going below 0.
    goTo(qMax(0, currentPage() - 1));
}
