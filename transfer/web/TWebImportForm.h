#pragma once

// "Web service connection": sends a GET or POST request with the listed parameters to a web service address and
// shows the answer in its preview browser. One window serves the run; its controls keep their values in the
// settings store between runs.

#include "foundation/system/HttpTimeouts.h"
#include "transfer/web/WebServiceRequest.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class WebView;

class TWebImportForm : public QDialog
{
    Q_OBJECT

public:
    static inline const QString CommandName = QStringLiteral("WebImport");
    static inline const QString ParamsPrefix = QStringLiteral("WebImportForm.Params");
    static inline const QString BindsPrefix = QStringLiteral("WebImportForm.Binds");

    explicit TWebImportForm(QWidget *parent = nullptr);
    ~TWebImportForm() override;

    // The main window's "Connect to web service" shows the window made on its first use.
    static void registerWindow();
    static TWebImportForm *instance(QWidget *parent);

    HttpTimeouts timeouts;

    QList<WebServiceParam> parameters() const;

    void FormCreate();
    void FormDestroy();
    void FormShow();
    void SendGetExecute();
    void SendPostExecute();
    void WebViewExecute();
    void AddParamExecute();
    void DeleteParamExecute();
    void ClearParamExecute();
    void AddBindingExecute();
    void DeleteBindingExecute();
    void ClearBindingsExecute();
    void CloseFormExecute();

    QLineEdit *WebUrl;
    QPushButton *SendGet;
    QPushButton *SendPost;
    QPushButton *CloseForm;
    WebView *WebPreview;
    QPushButton *WebViewButton;
    QTreeWidget *Params;
    QLineEdit *ParamName;
    QLineEdit *ParamValue;
    QPushButton *AddParam;
    QPushButton *DeleteParam;
    QPushButton *ClearParam;
    QComboBox *ArrayName;
    QTreeWidget *Binds;
    QLineEdit *jsonfield;
    QLineEdit *dbfield;
    QPushButton *AddBinding;
    QPushButton *DeleteBinding;
    QPushButton *ClearBindings;
    QComboBox *firstBase;
    QLineEdit *TableBox;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool confirmClear();
    void showAnswer(const QString &text);
};
