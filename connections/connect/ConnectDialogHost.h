#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the connection dialogs ask of the rest of the program. The defaults reach the connection pane and the main
// window; tests replace entries to answer questions and record requests without modal boxes.
struct ConnectDialogHost
{
    // An information box ("Success!").
    std::function<void(const QString &text)> message;
    // A Yes/No question; No is the default answer.
    std::function<bool(const QString &question)> confirm;
    // A one-line question; false when cancelled.
    std::function<bool(const QString &title, const QString &prompt, QString &value)> askText;
    // The file chosen in an open dialog; empty when cancelled.
    std::function<QString(QWidget *parent, const QString &filter)> openFile;
    // True, after telling the user, when a tree node of the pane carries that caption.
    std::function<bool(const QString &name)> connectionExists;
    // Refreshes the pane's list of connections.
    std::function<void()> refreshConnections;
    // Refreshes the list, selects the connection's node and opens it in the pane.
    std::function<void(const QString &name)> connect;
    // Opens the schema builder on a schema file.
    std::function<void(const QString &schema)> openSchema;
    // Runs a command of the main window by its name ("LOADODBC", "Services", ...); false when there is none.
    std::function<bool(const QString &commandName)> runCommand;

    static ConnectDialogHost &instance();
    static void reset();
};
