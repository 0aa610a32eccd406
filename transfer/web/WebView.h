#pragma once

// The web views' browser: pages are fetched synchronously over http or https and shown in a QTextBrowser, which
// runs no scripts and loads nothing else (no images, no local files). It keeps a back and forward history of the
// pages it showed and reports each completed document; the current page is also held parsed as an element tree.

#include "foundation/system/HttpTimeouts.h"
#include "transfer/web/WebFetch.h"

#include <QList>
#include <QTextBrowser>

#include <memory>

class HtmlDocument;

class WebView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    HttpTimeouts timeouts;

    // Fetches and shows the page; HttpError when it cannot be fetched (the view keeps its page).
    void navigate(const QString &address);
    void goBack();
    void goForward();
    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index + 1 < m_pages.size(); }

    QUrl pageUrl() const;
    // The page's HTML as the view holds it; empty without a page.
    QString pageSource() const;
    // The parsed page; nullptr without a page or when the page is not HTML.
    const HtmlDocument *htmlDocument() const;

    QVariant loadResource(int type, const QUrl &name) override;

signals:
    void documentCompleted(const QUrl &url);

private:
    struct Page
    {
        QUrl url;
        QString source;
        bool html = true;
    };

    void show(int index);
    void linkClicked(const QUrl &link);

    QList<Page> m_pages;
    int m_index = -1;
    mutable std::unique_ptr<HtmlDocument> m_document;
};
