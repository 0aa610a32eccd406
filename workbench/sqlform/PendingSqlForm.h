#pragma once

// An editor tab restored at start that has not been shown yet. It holds the saved text, note, connection and
// file and shows the caption the editor would show; the editor itself, with its widgets, connection list and
// file watch, is built when the tab is first shown or used, so that fifty saved tabs start about as fast as one.

#include "shell/IDocumentForm.h"
#include "workbench/files/FileStamp.h"

#include <QPointer>
#include <QWidget>

class PendingSqlForm : public QWidget, public IDocumentForm
{
    Q_OBJECT

public:
    // The stand-in for a restored tab, or nothing when the editor is built at once: a tab without text takes its
    // file's, and a file that cannot be read is the editor's to report.
    static PendingSqlForm *standIn(const DocumentArgs &args);

    DocumentKind kind() const override { return DocumentKind::SqlEditor; }
    QWidget *widget() override { return this; }
    bool isStandIn() const override { return true; }
    IDocumentForm *build() override;

    // Answered without building the editor (by the editor once it is built).
    QString text() const override;
    QString note() const override;
    void setNote(const QString &note) override;
    QString connectionName() const override;
    QString fileName() const override;
    bool isModified() const override;
    bool wordWrap() const override;
    bool hasSelectedText() const override;
    QString selectedText() const override;
    TCustomADODataSet *dataSet() override;

    // Handed to the editor, which is built first.
    void setText(const QString &text) override;
    void appendText(const QString &text) override;
    void replaceSelectedText(const QString &text) override;
    void replaceWordAtCaret(const QString &word) override;
    void focusEditor() override;
    void execute() override;
    void save() override;
    void setWordWrap(bool on) override;
    void updateConnectionList() override;
    TADOConnection *connection() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    PendingSqlForm(const DocumentArgs &args, const QString &text, bool modified, const FileStamp &seen = {});

    IDocumentForm *built() const;
    // The editor, built and put into this tab's page.
    IDocumentForm *editor();
    void updateCaption();

    DocumentArgs m_args;
    QString m_text;
    bool m_modified = false;
    // The file as it was read at the restore: the tab does not watch it until it is built.
    FileStamp m_seen;
    QPointer<QWidget> m_built;
};
