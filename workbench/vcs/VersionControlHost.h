#pragma once

// What the version-control drivers and their window ask of the user and of the rest of the program. Unset
// entries use the standard dialogs; tests set them to answer and to record.

#include <QString>

#include <functional>
#include <optional>

class VersionControlHost
{
public:
    // The text a tool printed, under a title; a tool that printed nothing only reaches the status bar.
    std::function<void(const QString &title, const QString &text)> showOutput;
    // An input box; nothing when cancelled.
    std::function<std::optional<QString>(const QString &caption, const QString &prompt, const QString &value)> askText;
    // A yes/no question; true for yes.
    std::function<bool(const QString &caption, const QString &text)> confirm;
    // A folder picker starting at folder; empty when cancelled.
    std::function<QString(const QString &caption, const QString &folder)> chooseFolder;
    // Opens a file in a new SQL editor tab without a connection.
    std::function<void(const QString &file)> openSqlFile;
    // The "Open from version control" dialog, shown modally; unset: TSVNForm.
    std::function<void()> showCheckout;

    static VersionControlHost &instance();

    void output(const QString &title, const QString &text) const;
    std::optional<QString> ask(const QString &caption, const QString &prompt, const QString &value = {}) const;
    bool question(const QString &caption, const QString &text) const;
    QString folder(const QString &caption, const QString &start) const;
    void openFile(const QString &file) const;
    void checkout() const;
};
