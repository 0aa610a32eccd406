#pragma once

// An SQL editor tab as the main window's command routines use it: rewriting, searching, moving the caret and
// saving a copy. Callers reach it from a document with editorOf().

#include "shell/IDocumentForm.h"

class QTabWidget;

class IEditorDocument : public IDocumentForm
{
public:
    // The rewriting and deleting commands by their Tag.
    virtual void refactor(int tag) = 0;
    virtual void deleteKey(int tag) = 0;
    // The word at the caret, which the find dialog starts with.
    virtual QString selectWordAtCaret() = 0;
    // Searches from the caret and selects what it finds; quiet: no "not found" question.
    virtual bool findText(const QString &text, bool matchCase, bool wholeWord, bool quiet) = 0;
    virtual int lineCount() const = 0;
    // 0 puts the caret at the start, -1 at the end; any other number selects that line (from 1).
    virtual void gotoLine(int line) = 0;
    // Saves the text to another file (the cloud folder) without changing the editor's own file.
    virtual void saveCopy(const QString &fileName) = 0;
    // Pauses (true) and resumes the watch on the file's folder.
    virtual void pauseWatch(bool paused) = 0;
    // The strip of result pages; consoles open there.
    virtual QTabWidget *resultPages() = 0;
};

inline IEditorDocument *editorOf(IDocumentForm *document)
{
    return dynamic_cast<IEditorDocument *>(document);
}
