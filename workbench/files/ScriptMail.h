#pragma once

#include <QStringList>
#include <QUrl>

// The mail link that hands a script to the mail program. Subject and body are percent-encoded whole, so no
// text of the script can add recipients, headers or attachments to the message.
class ScriptMail
{
public:
    // No recipient: the mail program opens the message for the user to address.
    static inline const QString Recipient;
    static inline const QString Subject = QStringLiteral("SQL Script");

    // The lines are joined with CR LF.
    static QUrl mailtoUrl(const QStringList &lines);
};
