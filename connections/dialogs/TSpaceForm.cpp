/*
 * Builds the tablespace dialog: a name, and a data-file path that is typed or picked through the
 * browse button. Once both fields hold text, the statement comes from
 * ObjectStatements::CreateTablespace. The browse button calls BrowseClick, which asks chooseFile
 * for a path; the constructor installs a save-file dialog there.
 */
#include "connections/dialogs/TSpaceForm.h"

#include "connections/dialogs/ObjectStatements.h"
#include "connections/dialogs/TSQForm.h"
#include "shell/SlotGuard.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TSpaceForm::TSpaceForm(QWidget *parent)
    : ObjectDialog(QStringLiteral("SpaceForm"), QStringLiteral("New tablespace"), true, parent)
{
    TSName = new QLineEdit(this);
    TSName->setObjectName(QStringLiteral("TSName"));
    TSDatafile = new QLineEdit(this);
    TSDatafile->setObjectName(QStringLiteral("TSDatafile"));
    BrowseBtn = new QPushButton(QStringLiteral("..."), this);
    BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    // The button is not auto-default, so pressing Enter in a field does not open the file dialog.
    BrowseBtn->setAutoDefault(false);
    auto *file = new QHBoxLayout;
    file->addWidget(TSDatafile);
    file->addWidget(BrowseBtn);
    form()->addRow(QStringLiteral("Table space name"), TSName);
    form()->addRow(QStringLiteral("Datafile"), file);
    chooseFile = [this] {
        QFileDialog dialog(this);
        // Save mode lets the user name a data file that does not exist yet, and a name typed
        // without a suffix gets .DBF.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("DBF"));
        dialog.setNameFilters({QStringLiteral("Datafile (*.dbf)"), QStringLiteral("All files (*)")});
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                       : QString();
    };
    connect(BrowseBtn, &QPushButton::clicked, this, guarded(this, &TSpaceForm::BrowseClick));
}

void TSpaceForm::BrowseClick()
{
    // An unset chooseFile counts as a cancelled choice, and an empty answer keeps the typed path.
    const QString file = chooseFile ? chooseFile() : QString();
    if (!file.isEmpty())
        TSDatafile->setText(file);
}

QString TSpaceForm::statement()
{
    // The name is checked first, so with both fields empty the focus goes to the name.
    if (TSQForm::IsEmptyEdit(TSName) || TSQForm::IsEmptyEdit(TSDatafile))
        return QString();
    return ObjectStatements::CreateTablespace(TSName->text(), TSDatafile->text());
}
