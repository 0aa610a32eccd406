#include "transfer/web/WebFetch.h"

#include "foundation/system/HttpError.h"
#include "foundation/text/TextFiles.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>

QString WebPage::text() const
{
    const qsizetype at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        QString charset = contentType.mid(at + 8).section(u';', 0, 0).trimmed();
        charset.remove(u'"');
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return TextFiles::decode(body);
}

bool WebPage::isHtml() const
{
    const QString type = contentType.section(u';', 0, 0).trimmed().toLower();
    return type.isEmpty() || type.startsWith(QLatin1String("text/")) || type.contains(QLatin1String("html"));
}

WebPage WebFetch::get(const QString &address, const HttpTimeouts &timeouts)
{
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        throw HttpError(QStringLiteral("Only http and https addresses can be fetched: %1").arg(address));

    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QTimer connectTimer;
    QTimer transferTimer;
    connectTimer.setSingleShot(true);
    transferTimer.setSingleShot(true);
    QString timeout;
    QObject::connect(reply, &QNetworkReply::requestSent, &connectTimer, &QTimer::stop);
    QObject::connect(&connectTimer, &QTimer::timeout, reply, [&] {
        timeout = QStringLiteral("No connection to %1 within %2 ms").arg(url.host()).arg(timeouts.connectMs);
        reply->abort();
    });
    QObject::connect(&transferTimer, &QTimer::timeout, reply, [&] {
        timeout = QStringLiteral("No complete answer from %1 within %2 ms").arg(url.host()).arg(timeouts.transferMs);
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connectTimer.start(qMax(1, timeouts.connectMs));
    transferTimer.start(qMax(1, timeouts.transferMs));
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    WebPage page;
    page.url = reply->url();
    page.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (reply->isOpen())
        page.body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    delete reply;
    if (!timeout.isEmpty())
        throw HttpError(timeout);
    if (error != QNetworkReply::NoError)
        throw HttpError(errorText, status);
    return page;
}
