#pragma once

#include "platform/ado/TCustomADODataSet.h"
#include "shell/IDocumentForm.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ActionTable;
class QAction;
class QToolBar;
class SyntaxEditor;
class TFindDialog;

// The "Description" document tab: a read-only text describing the fields of a result or table grid, or a
// text given by the caller. The static PrepareScript serves the script macros for the whole run.
class TIForm : public QWidget, public IDocumentForm
{
    Q_OBJECT

public:
    explicit TIForm(QWidget *parent = nullptr);
    ~TIForm() override;

    // The creator of description tabs: a grid's description when args.dataSet is set (args.text is then the
    // table name), else args.text shown under the note args.note.
    static IDocumentForm *create(const DocumentArgs &args);
    // Registers the creator and makes PrepareScript the program's macro expansion.
    static void registerWindow();
    static QString PrepareScript(const QString &text);

    // The save dialog: returns the chosen file, empty when cancelled. Replaceable in tests.
    using SaveDialog = std::function<QString(QWidget *parent, const QString &filters, const QString &selected)>;
    static SaveDialog &saveDialog();
    static const QString SaveFilters;
    static const QString SaveSelectedFilter;

    DocumentKind kind() const override { return DocumentKind::Description; }
    QWidget *widget() override { return this; }
    QString text() const override;
    void setText(const QString &text) override;
    QString note() const override { return GetNote(); }
    void setNote(const QString &note) override { SetNote(note); }
    // Describes the grid the tab was made for.
    void open() override;

    // Makes grid the described grid and writes its description; a null grid only empties the text. A
    // failure while describing still leaves the summary and then passes to the caller.
    void CreateInfo(TCustomADODataSet *grid);
    void SetNote(const QString &NoteTxt);
    QString GetNote() const;
    void SetTablename(const QString &NewTablename);
    QString Tablename() const { return m_tablename; }
    void UpdateTabCaption();
    TCustomADODataSet *Grd() const { return m_grid; }

    // Commands.
    void Update();
    void SaveItem();
    void PrintInfo();
    void Find();
    // Selects the first match from the start of the text (no letter case); false when there is none.
    bool FindText(const QString &what);
    // The settings cache: "Count" and the number, then every cached setting sorted, secrets masked.
    void ShowSettingsCache();

    SyntaxEditor *DetailData = nullptr;
    QToolBar *tlb1 = nullptr;
    ActionTable *Actions = nullptr;
    QAction *action(const QString &name) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateCommands();

    QString m_note;
    QString m_tablename;
    QPointer<TCustomADODataSet> m_grid;
    // Set by open(): the grid to describe once the tab is docked.
    QPointer<TCustomADODataSet> m_pendingGrid;
    QPointer<TFindDialog> m_findDialog;
};
