/*
 * Performs blocking HTTP requests by running a local event loop around a QNetworkReply until it
 * finishes. makeRequest checks the address and fixes the TLS and redirect settings. Exchange adds
 * the time-out and stop timers and turns every failure into HttpError. The text and file helpers
 * call Exchange and differ only in how they decode the body and whether they swallow the error.
 * DownloadToFile writes through AtomicFile.
 */
#include "foundation/system/WebHelper.h"

#include "foundation/system/HttpError.h"
#include "foundation/text/TextFiles.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTextBrowser>
#include <QTimer>

namespace {

QNetworkRequest makeRequest(const QString &address)
{
    // fromUserInput gives bare input such as a plain host name an http scheme; after that only
    // http or https with a host passes.
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        throw HttpError(QString("Only http and https addresses can be fetched: %1").arg(address));

    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    // Redirects are followed, except a step from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

} // namespace

HttpAnswer WebHelper::Exchange(const QString &address, const QByteArray &verb, const QByteArray &body,
                               const HttpTimeouts &timeouts, std::stop_token stop)
{
    QNetworkRequest request = makeRequest(address);
    if (verb == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");

    QNetworkAccessManager manager;
    // Any verb other than "POST" is sent as GET.
    QNetworkReply *reply = verb == "POST" ? manager.post(request, body) : manager.get(request);
    QEventLoop loop;
    QTimer connectTimer;
    QTimer transferTimer;
    connectTimer.setSingleShot(true);
    transferTimer.setSingleShot(true);
    QString timeout;
    // Once the request has gone out, the connect timer stops and only the transfer limit remains.
    QObject::connect(reply, &QNetworkReply::requestSent, &connectTimer, &QTimer::stop);
    // Each time-out records its reason in timeout before aborting. The abort finishes the reply,
    // which ends the loop, and the recorded text then takes precedence over the generic abort
    // error.
    QObject::connect(&connectTimer, &QTimer::timeout, reply, [&] {
        timeout = QString("No connection to %1 within %2 ms").arg(request.url().host()).arg(timeouts.connectMs);
        reply->abort();
    });
    QObject::connect(&transferTimer, &QTimer::timeout, reply, [&] {
        timeout = QString("No complete answer from %1 within %2 ms").arg(request.url().host()).arg(timeouts.transferMs);
        reply->abort();
    });
    // The token cannot be watched from its own thread's callback safely: the loop looks at it instead.
    QTimer stopWatch;
    // A default token can never be stopped, so the 50 ms poll runs only for a real token.
    if (stop.stop_possible()) {
        QObject::connect(&stopWatch, &QTimer::timeout, reply, [&] {
            if (stop.stop_requested()) {
                timeout = QString("The request to %1 was stopped").arg(request.url().host());
                reply->abort();
            }
        });
        stopWatch.start(50);
    }
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // qMax turns a zero or negative limit into 1 ms.
    connectTimer.start(qMax(1, timeouts.connectMs));
    transferTimer.start(qMax(1, timeouts.transferMs));
    // exec runs only while the reply is unfinished, because a finished signal that was already
    // sent would never quit the loop.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    HttpAnswer answer;
    answer.url = reply->url();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // An aborted reply is closed, so its body stays empty.
    if (reply->isOpen())
        answer.body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    // Everything needed is copied out before the reply is deleted. The manager, timers and loop
    // are locals and go on return or throw.
    delete reply;
    // A time-out or stop is reported with its own text and status 0, ahead of the network error it
    // caused.
    if (!timeout.isEmpty())
        throw HttpError(timeout);
    if (error != QNetworkReply::NoError)
        throw HttpError(errorText, status);
    return answer;
}

QString WebHelper::HttpPostForm(const QString &address, const QStringList &fields, const HttpTimeouts &timeouts)
{
    QByteArray body;
    for (const QString &field : fields) {
        // Each field is split at its first '='; a field without one becomes a name with an empty
        // value. Both sides are percent-encoded, so ["a=b c", "x"] becomes "a=b%20c&x=".
        const qsizetype eq = field.indexOf('=');
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(eq < 0 ? field : field.left(eq));
        body += '=' + QUrl::toPercentEncoding(eq < 0 ? QString() : field.mid(eq + 1));
    }
    // Failures propagate here as HttpError, unlike in the GET helpers below.
    return QString::fromUtf8(Exchange(address, "POST", body, timeouts).body);
}

QString WebHelper::HttpGetText(const QString &address, const HttpTimeouts &timeouts)
{
    try {
        return QString::fromUtf8(Exchange(address, "GET", {}, timeouts).body);
    } catch (const HttpError &) {
        return {}; // callers only ask whether an answer came
    }
}

QString WebHelper::DownloadText(const QString &address, const HttpTimeouts &timeouts, std::stop_token stop)
{
    try {
        return TextFiles::decode(Exchange(address, "GET", {}, timeouts, std::move(stop)).body);
    } catch (const HttpError &) {
        return {}; // empty text is the documented failure result
    }
}

bool WebHelper::DownloadToFile(const QString &address, const QString &file, const HttpTimeouts &timeouts)
{
    QByteArray answer;
    try {
        answer = Exchange(address, "GET", {}, timeouts).body;
    } catch (const HttpError &) {
        return false; // false is the documented failure result
    }
    try {
        AtomicFile::save(file, answer);
    } catch (const FileError &) {
        return false; // false is the documented failure result
    }
    return true;
}

void WebHelper::WriteHTMLToBrowser(QTextBrowser *browser, const QString &html)
{
    if (!browser)
        return;
    browser->clear();
    browser->setHtml(html);
}
