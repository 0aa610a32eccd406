#pragma once

#include <QString>

#include <functional>

// The questions the connection commands put to the user. Each entry shows a standard dialog; tests answer in
// its place. reset() puts the dialogs back.
struct ConnectionPrompts
{
    // An input box: false when cancelled; value holds the proposal on entry and the answer on return.
    std::function<bool(const QString &title, const QString &prompt, QString &value)> askText;
    // A Yes/No question.
    std::function<bool(const QString &question)> confirm;
    // A message box with one OK button.
    std::function<void(const QString &caption, const QString &text)> message;
    // The file to read or to write; empty text when cancelled.
    std::function<QString(const QString &filter)> openFileName;
    std::function<QString(const QString &filter, const QString &defaultSuffix)> saveFileName;
    // The "Connect as .." dialog: false when cancelled.
    std::function<bool(QString &user, QString &password)> askLogin;

    static ConnectionPrompts &instance();
    static void reset();
};
