/*
 * navigate fetches a page and appends it to m_pages, show displays one entry by index and drops
 * the cached parse, and htmlDocument parses the current entry on first request.
 */
#include "transfer/web/WebView.h"

#include "shell/SlotGuard.h"
#include "transfer/web/HtmlDocument.h"

WebView::WebView(QWidget *parent)
    : QTextBrowser(parent)
{
    // The browser never follows links itself; every click goes to linkClicked.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, guarded(this, &WebView::linkClicked));
}

WebView::~WebView() = default;

void WebView::navigate(const QString &address)
{
    const WebPage page = WebFetch::get(address, timeouts);
    // Forward history is cut first: with pages A, B, C and the view back at A, navigating to D
    // leaves A, D.
    m_pages.erase(m_pages.begin() + (m_index + 1), m_pages.end());
    m_pages.append({page.url, page.text(), page.isHtml()});
    show(int(m_pages.size()) - 1);
}

void WebView::goBack()
{
    if (canGoBack())
        show(m_index - 1);
}

void WebView::goForward()
{
    if (canGoForward())
        show(m_index + 1);
}

void WebView::show(int index)
{
    m_index = index;
    m_document.reset();
    const Page &page = m_pages.at(index);
    clear();
    if (page.html)
        setHtml(page.source);
    else
        setPlainText(page.source);
    // Back and forward also report completion.
    emit documentCompleted(page.url);
}

QUrl WebView::pageUrl() const
{
    return m_index >= 0 ? m_pages.at(m_index).url : QUrl();
}

QString WebView::pageSource() const
{
    return m_index >= 0 ? m_pages.at(m_index).source : QString();
}

const HtmlDocument *WebView::htmlDocument() const
{
    if (m_index < 0 || !m_pages.at(m_index).html)
        return nullptr;
    // Kept until the next show, so repeated calls parse once.
    if (!m_document)
        m_document = std::make_unique<HtmlDocument>(m_pages.at(m_index).source, m_pages.at(m_index).url);
    return m_document.get();
}

QVariant WebView::loadResource(int type, const QUrl &name)
{
    (void)type;
    (void)name;
    return QVariant(); // pages show their text only: nothing is fetched or read on a page's behalf
}

void WebView::linkClicked(const QUrl &link)
{
    const QUrl target = pageUrl().resolved(link);
    // A link that is only a fragment, such as "#top", scrolls the current page; any other link is
    // resolved against the page address and fetched.
    if (link.scheme().isEmpty() && link.path().isEmpty() && !link.fragment().isEmpty()) {
        scrollToAnchor(link.fragment());
        return;
    }
    navigate(target.toString());
}
