#pragma once

#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOTable.h"
#include "shell/IDocumentForm.h"
#include "transfer/form/TDataSource.h"

#include <QList>
#include <QWidget>

#include <functional>

class ActionTable;
class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;
class TDBEdit;
class TDBMemo;

// A generated data-entry form ("Forms"): for every column of one table a label and a bound edit (a bound memo
// for memo columns) in a scrolling panel, over the whole table opened on the tab's connection, with a record
// navigator whose posts write the record back to the table.
class TformGen : public QWidget, public IDocumentForm
{
    Q_OBJECT

public:
    explicit TformGen(QWidget *parent = nullptr);
    ~TformGen() override;

    // The creator FormFactory calls for generated forms.
    static IDocumentForm *create(const DocumentArgs &args);
    static void registerCreator();

    // Layout of the generated controls, in pixels.
    static constexpr int LabelLeft = 10;
    static constexpr int EditLeft = 160;
    static constexpr int EditWidth = 300;
    static constexpr int FirstTop = 10;
    static constexpr int Gap = 3;

    DocumentKind kind() const override { return DocumentKind::Form; }
    QWidget *widget() override { return this; }
    QString text() const override;
    void setText(const QString &text) override;
    QString connectionName() const override { return GetDBName(); }
    QString note() const override { return Note; }
    void setNote(const QString &note) override { SetNote(note); }
    // Runs Generate when the tab was made for a table.
    void open() override;
    void updateConnectionList() override { UpdateConnection(); }
    TADOConnection *connection() override;
    TCustomADODataSet *dataSet() override { return &ADOTable; }

    QString GetDBName() const;
    QString GetNote() const { return Note; }
    void SetNote(const QString &NoteName);
    void UpdateTabCaption();
    void UpdateConnectionWithoutOpen();
    void UpdateConnection();

    // Commands.
    void GenerateExecute();
    void AlterTableExecute();
    void NavFirst() { TableSource.first(); }
    void NavPrior() { TableSource.prior(); }
    void NavNext() { TableSource.next(); }
    void NavLast() { TableSource.last(); }
    void NavInsert() { TableSource.insert(); }
    void NavDelete();
    void NavEdit() { TableSource.edit(); }
    void NavPost() { TableSource.post(); }
    void NavCancel() { TableSource.cancel(); }
    void NavRefresh() { TableSource.refresh(); }

    QAction *action(const QString &name) const;
    // Asked before a record is deleted; unset: a message box.
    std::function<bool(const QString &question)> Confirm;

    QString Note;
    QList<QLabel *> Arrl;
    QList<TDBEdit *> Arrd;
    QList<TDBMemo *> Arrm;
    QComboBox *ConnectLst = nullptr;
    QComboBox *TabName = nullptr;
    QToolBar *dbNAV = nullptr;
    QScrollArea *ScrollBox = nullptr;
    TADOConnection Selected;
    TADOTable ADOTable;
    TDataSource TableSource;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void freeControls();
    void layoutControls();
    void closeTab();

    ActionTable *m_actions = nullptr;
    QToolBar *m_toolBar = nullptr;
    QWidget *m_panel = nullptr;
    bool m_generateOnOpen = false;
};
