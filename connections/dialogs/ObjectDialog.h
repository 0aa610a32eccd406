#pragma once

// The frame every object dialog shares: a form of inputs, a generate button that hands the dialog's one
// statement on and closes, a close button, and Esc that closes only the dialogs that allow it. The dialogs
// never run SQL themselves.

#include <QDialog>

#include <functional>

class QFormLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class ObjectDialog : public QDialog
{
    Q_OBJECT

public:
    // Where generated statements go; by default a new SQL editor tab that may run them.
    using Output = std::function<void(const QString &sql)>;
    // Returns the output it replaces (tests restore it).
    static Output setOutput(Output output);
    static void send(const QString &sql);
    // The error box of a failed check (error icon, OK); tests replace it.
    using ErrorBox = std::function<void(QWidget *parent, const QString &text)>;
    static ErrorBox setErrorBox(ErrorBox box);
    static void showError(QWidget *parent, const QString &text);

    // The statement from the inputs as they stand; empty when a check failed (the dialog then stays open).
    virtual QString statement() = 0;
    // The generate button: build, hand on, close.
    void GenerateClick();

    QPushButton *GenerateBtn = nullptr;
    QPushButton *CloseBtn = nullptr;

protected:
    ObjectDialog(const QString &objectName, const QString &caption, bool closesOnEsc, QWidget *parent);
    QFormLayout *form() const { return m_form; }
    QVBoxLayout *body() const { return m_body; }
    QHBoxLayout *buttons() const { return m_buttons; }
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_closesOnEsc;
    QVBoxLayout *m_body;
    QFormLayout *m_form;
    QHBoxLayout *m_buttons;
};
