/*
 * Builds the "Create Index" dialog. The name field, the "table(fields)" field and the two option
 * boxes go to ObjectStatements::CreateIndex only when the inner Generate button is clicked. The
 * result is written into the editable GENTEXT memo, and statement() hands on whatever that memo
 * holds, so generating and handing on are separate steps. The read-only Example memo only shows
 * the shape of a statement and is never read back.
 */
#include "connections/dialogs/TFIndex.h"

#include "connections/dialogs/ObjectStatements.h"
#include "foundation/text/Translation.h"
#include "shell/SlotGuard.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFIndex::TFIndex(QWidget *parent)
    : ObjectDialog(QStringLiteral("FIndex"), QStringLiteral("Create Index"), true, parent)
{
    GenerateBtn->setText(QStringLiteral("Generate SQL"));
    TNAME = new QLineEdit(QStringLiteral("INDEXNAME"), this);
    TNAME->setObjectName(QStringLiteral("TNAME"));
    XNAME = new QLineEdit(QStringLiteral("USERS(USERID)"), this);
    XNAME->setObjectName(QStringLiteral("XNAME"));
    Scans = new QCheckBox(QStringLiteral("Allow reverse scans"), this);
    Scans->setObjectName(QStringLiteral("Scans"));
    BmpIndex = new QCheckBox(QStringLiteral("Bitmap index"), this);
    BmpIndex->setObjectName(QStringLiteral("BmpIndex"));
    InnerGenerateBtn = new QPushButton(QStringLiteral("Generate"), this);
    InnerGenerateBtn->setObjectName(QStringLiteral("InnerGenerateBtn"));
    // Keeps this button from becoming the dialog's default when it takes focus, so Return does not
    // regenerate the memo.
    InnerGenerateBtn->setAutoDefault(false);
    GENTEXT = new QPlainTextEdit(QStringLiteral("Insert code here!"), this);
    GENTEXT->setObjectName(QStringLiteral("GENTEXT"));
    Example = new QPlainTextEdit(this);
    Example->setObjectName(QStringLiteral("Example"));
    Example->setReadOnly(true);
    Example->setPlainText(QStringLiteral("CREATE UNIQUE INDEX INDEXNAME\nON USERS(USERID)\n;"));
    form()->addRow(QStringLiteral("Name"), TNAME);
    form()->addRow(QStringLiteral("Table name and Field"), XNAME);
    form()->addRow(Scans);
    form()->addRow(BmpIndex);
    form()->addRow(InnerGenerateBtn);
    // The two memos are inserted into the body's layout at indexes 1 and 2, after whatever the
    // body already holds at index 0.
    body()->insertWidget(1, GENTEXT);
    body()->insertWidget(2, Example);
    connect(InnerGenerateBtn, &QPushButton::clicked, this, guarded(this, &TFIndex::InnerGenerateClick));
}

void TFIndex::InnerGenerateClick()
{
    // The argument order is bitmap before reverseScans, as CreateIndex declares it; swapping the
    // checkbox reads would swap the options. With the defaults the call gets "INDEXNAME" and
    // "USERS(USERID)".
    const QString sql =
        ObjectStatements::CreateIndex(TNAME->text(), XNAME->text(), BmpIndex->isChecked(), Scans->isChecked());
    if (sql.isEmpty()) {
        // The memo keeps its text; the fields would have let more than an index into the statement.
        XNAME->setFocus();
        // Focus moves to the field list first, so the user is on the rejected text once the error
        // is closed.
        showError(this, Translation::TranslateText(QStringLiteral("Invalid table name or field list!")));
        return;
    }
    GENTEXT->setPlainText(sql);
}

// Nothing is checked here: an empty memo, or the untouched "Insert code here!", is returned as it
// is.
QString TFIndex::statement()
{
    // Hands on what the user left in the memo, edited or not.
    return GENTEXT->toPlainText();
}
