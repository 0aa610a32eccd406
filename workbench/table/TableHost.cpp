/*
 * Provides the single host object whose prompts first try the callback the program set. When that
 * callback is unset, they fall back to a Qt dialog over the active window.
 */
#include "workbench/table/TableHost.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

TableHost &TableHost::instance()
{
    // Created on first use and shared by every table window for the rest of the process.
    static TableHost host;
    return host;
}

bool TableHost::ask(const QString &question) const
{
    if (confirm)
        return confirm(question);
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationName(), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> TableHost::text(const QString &caption, const QString &prompt, const QString &value) const
{
    if (askText)
        return askText(caption, prompt, value);
    bool ok = false;
    const QString answer =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    // Cancel yields no value, which keeps it distinct from an accepted empty answer.
    if (!ok)
        return std::nullopt;
    return answer;
}
