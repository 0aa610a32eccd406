#include "workbench/results/ResultHost.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

ResultHost &ResultHost::instance()
{
    static ResultHost host;
    return host;
}

void ResultHost::error(const QString &text, const QString &name) const
{
    if (showError)
        showError(text, name);
    else
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
}

QString ResultHost::className(const std::exception &failure)
{
    const char *mangled = typeid(failure).name();
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

void ResultHost::message(const QString &text) const
{
    if (showMessage)
        showMessage(text);
    else
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), text);
}
