#pragma once

#include "foundation/system/HttpTimeouts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <stop_token>

class QTextBrowser;

struct HttpAnswer
{
    QUrl url;            // where the answer finally came from, after redirects
    QString contentType; // as the server sent it, e.g. "text/html; charset=utf-8"
    QByteArray body;
};

// Synchronous HTTP and HTTPS requests for the main thread: each call waits in a local event loop until the answer,
// a failure or one of its time-outs. Only http and https addresses are fetched; TLS below 1.2 is refused and the
// server's certificate is checked against the system's authorities.
class WebHelper
{
public:
    WebHelper() = delete;

    // Sends one request ("GET" or "POST"; a posted body goes as an HTML form) and waits for the whole answer;
    // every failure raises HttpError. A request for stop on a worker thread's token ends the wait within 50 ms.
    static HttpAnswer Exchange(const QString &address, const QByteArray &verb, const QByteArray &body = {},
                               const HttpTimeouts &timeouts = {}, std::stop_token stop = {});
    // Posts the "name=value" lines as an HTML form and returns the answer as UTF-8 text; failures raise HttpError.
    static QString HttpPostForm(const QString &address, const QStringList &fields, const HttpTimeouts &timeouts = {});
    // The answer as UTF-8 text; empty on any failure.
    static QString HttpGetText(const QString &address, const HttpTimeouts &timeouts = {});
    // The answer as text, its encoding taken from a byte-order mark, else UTF-8, else Windows-1252; empty on any
    // failure. The text is kept in memory.
    static QString DownloadText(const QString &address, const HttpTimeouts &timeouts = {}, std::stop_token stop = {});
    // Writes the answer to the file, replacing it only when the whole answer arrived.
    static bool DownloadToFile(const QString &address, const QString &file, const HttpTimeouts &timeouts = {});

    static void WriteHTMLToBrowser(QTextBrowser *browser, const QString &html);
};
