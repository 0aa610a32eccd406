#pragma once

// "Web Extractor": a document tab with a browser and a list of extraction rules. Each completed page is turned
// into an SQL script or JSON text (WebExtractor), which opens, not run, in a new SQL editor tab on the chosen
// connection. The edit boxes' texts are kept between runs under "SAVE/WebExtractor".

#include "shell/IDocumentForm.h"
#include "transfer/web/WebExtractor.h"

#include <QWidget>

class ActionTable;
class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class TDataKeeper;
class WebView;

class TWebEM : public QWidget, public IDocumentForm
{
    Q_OBJECT

public:
    static inline const QString StatePath = QStringLiteral("SAVE/WebExtractor");
    static inline const QString InitialUrl = QStringLiteral("https://duckduckgo.com/?q=");
    static inline const QString RuleFilter = QStringLiteral("All files (*.*)|*.*");
    static inline const QString SourceFileName = QStringLiteral("source.html");

    explicit TWebEM(QWidget *parent = nullptr);
    ~TWebEM() override;

    static IDocumentForm *create(const DocumentArgs &args);
    static void registerWindow();

    DocumentKind kind() const override { return DocumentKind::Extractor; }
    QWidget *widget() override { return this; }
    QString text() const override;
    void setText(const QString &text) override;
    QString connectionName() const override;

    QList<WebRule> rules() const;
    void setRules(const QList<WebRule> &rules);
    bool isLoaded() const { return Loaded; }
    ActionTable &actions() { return *m_actions; }
    QAction *command(const QString &name) const;

    void FormCreate();
    void ToolButton14Click();
    void WebBrowserDocumentComplete();
    void RunExtraction();
    void SaveAction2Execute();
    void Action4Execute();
    void DefBrowserExecute();
    void colsoleactExecute();
    void Action13Execute();
    void Action1Execute();
    void Action2Execute();
    void UpdateExecute();
    void Action3Execute();
    void GridClick();
    void Action9Execute();
    void Action8Execute();
    void ActionLoadExecute();
    void ActionSaveExecute();
    void Action11Execute();
    void Action10Execute();
    void FormKeyDown();

    QLineEdit *webURL;
    WebView *WebBrowser;
    QTreeWidget *Grid;
    QComboBox *ConnectLst;
    QLineEdit *TableEd;
    QLineEdit *ClassEd;
    QLineEdit *TagEd;
    QLineEdit *ValEd;
    QLineEdit *TabEd;
    QPlainTextEdit *ExMemo;
    QAction *chkJSON;
    QAction *colsoleact;
    TDataKeeper *DataKeeper;

private:
    void buildActions();
    void buildLayout();
    void moveSelected(int step);
    ImportQuoting quotingOfConnection() const;
    WebRule editedRule() const;
    // The script opens in a new SQL tab on the chosen connection, not run.
    void openSql(const QString &script);
    QString askSaveFileName();

    ActionTable *m_actions;
    WebExtractor m_extractor;
    bool Loaded = false;
};
