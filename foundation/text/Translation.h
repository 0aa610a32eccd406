#pragma once

// Translation of the program's texts: the Messages look-up used by all code, and the collecting
// and applying of window and menu texts under the language-file key scheme.
//
// Window texts are found on every widget or action below a form whose object name is set and does
// not start with "qt_". A QTreeWidget with a hidden header is a tree view (its item texts are keyed);
// any other item view with a horizontal header is a list view (its column titles are keyed).

#include <QString>

class MessagesTable;
class QMenuBar;
class QObject;
class QWidget;
class TextPairs;

class Translation
{
public:
    // The text shown for a message key; the key itself until a language window registers its table,
    // and whenever the table has no row or an empty text for the key.
    static QString TranslateText(const QString &text);

    // The language window's Messages table; it is forgotten when the table is destroyed.
    static void setMessagesTable(MessagesTable *table);
    static MessagesTable *messagesTable();

    static void ExportFormTexts(const QWidget *form, TextPairs &object);
    static void ExportActionMenuTexts(const QMenuBar *bar, TextPairs &object);
    static void ExportMessagesToJSON(const MessagesTable &table, TextPairs &object);

    static void ApplyFormTexts(QWidget *form, const TextPairs &object);
    static void ApplyActionMenuTexts(QMenuBar *bar, const TextPairs &object);
    static void ApplyMessageTexts(MessagesTable &table, const TextPairs &object);

    // Adds the pair unless text is empty or "-" (a separator's caption).
    static void AddTextPair(const QString &key, const QString &text, TextPairs &object);
    static QString GetJSONText(const QString &key, const TextPairs &object);
    // Trees whose items are user data (connection and snippet names), never translated.
    static bool IsSkippedTreeName(const QString &name);

    // Menu item identifiers: the action's "menuId" property when set, otherwise its position in a
    // depth-first walk of the whole bar counted from 0.
    static constexpr const char *MenuIdProperty = "menuId";
};
