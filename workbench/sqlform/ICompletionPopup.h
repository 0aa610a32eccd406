#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// The code-completion window as the editor tabs drive it: one window shared by every editor. The editor
// routes its keys here; the window itself lists and inserts the entries.
class ICompletionPopup
{
public:
    virtual ~ICompletionPopup() = default;

    // Set while completion runs for an editor, even when the window is hidden.
    virtual bool CodeOpen() const = 0;
    virtual void setCodeOpen(bool open) = 0;
    virtual bool isShowing() const = 0;
    // The text typed since completion opened.
    virtual QString EnteredCode() const = 0;
    virtual void setEnteredCode(const QString &text) = 0;
    virtual void setConnectionName(const QString &name) = 0;
    // The editor tab that completion runs for (its text, caret and connection).
    virtual void setEditor(QWidget *) {}
    // Refreshes the list for the typed text.
    virtual void refreshList() = 0;
    // Loads the lists for the typed text (the "Code completion" command).
    virtual void loadLists() = 0;
    // Top left in screen coordinates.
    virtual void placeAt(const QPoint &screenPos) = 0;
    // Shows without taking the focus.
    virtual void showPopup() = 0;
    virtual void closePopup() = 0;
    // Tab or Space: inserts the current entry and closes.
    virtual void insertCurrent() = 0;
    // Enter: chooses the current entry as a double click would.
    virtual void chooseCurrent() = 0;
    // Up or Down: selects the first entry and takes the focus; false when the list is empty.
    virtual bool focusFirst() = 0;
};
