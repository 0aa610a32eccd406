/*
 * Implements the frame shared by the object dialogs, plus two process-wide hooks: where a
 * generated statement goes and how a failed check is shown. Each hook lives in a function-local
 * static, so the setters swap it and return the one they replace, and send and showError do
 * nothing while a hook is empty. The constructor builds the layouts and the two buttons.
 * GenerateClick asks the subclass for its statement, hands a non-empty one to the output and
 * accepts the dialog.
 */
#include "connections/dialogs/ObjectDialog.h"

#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

ObjectDialog::Output &currentOutput()
{
    static ObjectDialog::Output output = [](const QString &sql) { FormFactory::SQLUpdate(sql, QString(), false); };
    return output;
}

ObjectDialog::ErrorBox &currentErrorBox()
{
    static ObjectDialog::ErrorBox box = [](QWidget *parent, const QString &text) {
        QMessageBox::critical(parent, QApplication::applicationName(), text, QMessageBox::Ok);
    };
    return box;
}

} // namespace

ObjectDialog::ErrorBox ObjectDialog::setErrorBox(ErrorBox box)
{
    // The old box is moved out before the new one goes in, so the caller gets back exactly what
    // was installed and can put it back later.
    ErrorBox previous = std::move(currentErrorBox());
    currentErrorBox() = std::move(box);
    return previous;
}

void ObjectDialog::showError(QWidget *parent, const QString &text)
{
    if (currentErrorBox())
        currentErrorBox()(parent, text);
}

ObjectDialog::Output ObjectDialog::setOutput(Output output)
{
    Output previous = std::move(currentOutput());
    currentOutput() = std::move(output);
    return previous;
}

void ObjectDialog::send(const QString &sql)
{
    if (currentOutput())
        currentOutput()(sql);
}

ObjectDialog::ObjectDialog(const QString &objectName, const QString &caption, bool closesOnEsc, QWidget *parent)
    : QDialog(parent)
    , m_closesOnEsc(closesOnEsc)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    m_body = new QVBoxLayout(this);
    m_form = new QFormLayout;
    m_body->addLayout(m_form);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    GenerateBtn = new QPushButton(QStringLiteral("Generate"), this);
    GenerateBtn->setObjectName(QStringLiteral("GenerateBtn"));
    // Neither button is auto-default, so Enter typed in an input presses neither Generate nor
    // Close.
    GenerateBtn->setAutoDefault(false);
    CloseBtn = new QPushButton(QStringLiteral("Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setAutoDefault(false);
    m_buttons->addWidget(GenerateBtn);
    m_buttons->addWidget(CloseBtn);
    m_body->addLayout(m_buttons);
    connect(GenerateBtn, &QPushButton::clicked, this, guarded(this, &ObjectDialog::GenerateClick));
    connect(CloseBtn, &QPushButton::clicked, this, guarded([this] { reject(); }));
}

void ObjectDialog::GenerateClick()
{
    const QString sql = statement();
    // An empty statement means the subclass's check failed, so nothing is sent and the dialog
    // stays open.
    if (sql.isEmpty())
        return;
    send(sql);
    accept();
}

void ObjectDialog::keyPressEvent(QKeyEvent *event)
{
    // On dialogs built without closesOnEsc, Esc is consumed here and QDialog never sees it, so it
    // cannot reject the dialog; every other key takes QDialog's own path.
    if (event->key() == Qt::Key_Escape && !m_closesOnEsc) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
