#pragma once

#include "shell/IDocumentForm.h"
#include "transfer/chart/ChartModel.h"

#include <QWidget>

class ActionTable;
class QAction;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QToolBar;
class SyntaxEditor;

// A chart tab ("Visualization"): each "Add query" runs the tab's SQL text on the chosen stored connection and
// adds one series of the chosen kind, bound to named columns of the result. It also saves one series to a chart
// file and opens such files back, saves the chart as a bitmap, prints it and carries a note.
class TChartForm : public QWidget, public IDocumentForm
{
    Q_OBJECT

public:
    explicit TChartForm(QWidget *parent = nullptr);
    ~TChartForm() override;

    // The creator FormFactory calls for chart tabs.
    static IDocumentForm *create(const DocumentArgs &args);
    static void registerCreator();
    // Opens a chart tab on a query and a stored connection (empty: the connection pane's), as the other
    // windows do that chart data.
    static IDocumentForm *Show(const QString &sql, const QString &connection);
    // A chart tab on the statement and connection of a document (a result tab, an editor).
    static IDocumentForm *ShowResult(const IDocumentForm &result);

    DocumentKind kind() const override { return DocumentKind::Chart; }
    QWidget *widget() override { return this; }
    QString text() const override;
    void setText(const QString &text) override;
    QString connectionName() const override;
    QString note() const override { return Note; }
    void setNote(const QString &note) override { SetNote(note); }
    QString fileName() const override { return m_chartFile; }
    void open() override;
    void updateConnectionList() override { UpdateConnection(QString()); }

    void UpdateConnection(const QString &Conn);
    QString GetNote() const { return Note; }
    void SetNote(const QString &NoteName);
    void UpdateTabCaption();

    // Commands.
    void ChartAddQueryExecute();
    void UpdateChartListExecute();
    // Adds a series of the chosen kind over rows already open (a result tab's), bound as Add query binds.
    void AddDataSet(TCustomADODataSet &dataSet);
    void DeleteExecute();
    void ClearExecute();
    void SaveChartExecute();
    void OpenChartExecute();
    void SaveImageExecute();
    void PrintExecute();
    void LegendExecute();
    void HideControlsExecute();
    // The double-click on the chart: a chosen picture becomes the background, a cancelled dialog clears it.
    void LoadBackground();

    // Saves the series selected in ChartList; nothing without series. The commands above ask for the name.
    void SaveChart(const QString &fileName);
    void OpenChart(const QString &fileName);
    void SaveImage(const QString &fileName);

    ChartModel &model() { return m_model; }
    QChart *chart() const;
    QAction *action(const QString &name) const;

    QString Note;
    QString OldConnection;
    QComboBox *ConnectLst = nullptr;
    SyntaxEditor *ChartQry = nullptr;
    QComboBox *ChartType = nullptr;
    QLineEdit *XSource = nullptr;
    QLineEdit *YSource = nullptr;
    QLineEdit *X0Source = nullptr;
    QLineEdit *Y0Source = nullptr;
    QLineEdit *ChartName = nullptr;
    QComboBox *ChartList = nullptr;
    QListWidget *CheckList = nullptr;
    QCheckBox *Check3D = nullptr;
    QChartView *Chart = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void redraw();
    void applyTicks();

    ChartModel m_model;
    ActionTable *m_actions = nullptr;
    QToolBar *m_toolBar = nullptr;
    QWidget *m_controls = nullptr;
    QString m_chartFile;
    bool m_filling = false;
};
