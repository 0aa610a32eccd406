/*
 * Routes desktop requests to a replaceable instance, falling back to a SystemDesktop built on
 * first use, and builds mailto links.
 */
#include "platform/desktop/Desktop.h"

#include "platform/desktop/SystemDesktop.h"

namespace {

Desktop *s_instance = nullptr;

Desktop &systemDesktop()
{
    static SystemDesktop desktop;
    return desktop;
}

} // namespace

bool Desktop::composeMail(const QString &to, const QString &subject, const QString &body)
{
    return openUrl(mailtoUrl(to, subject, body));
}

QUrl Desktop::mailtoUrl(const QString &to, const QString &subject, const QString &body)
{
    // Mail links want CR LF line breaks and every reserved character encoded, "@" of the recipient aside.
    QString crlfBody = body;
    // Existing CR LF pairs are first reduced to LF so they are not doubled, for example
    // "a\r\nb\nc" becomes "a\r\nb\r\nc".
    crlfBody.replace("\r\n", "\n").replace('\n', "\r\n");
    QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(to, "@") + "?subject=" + QUrl::toPercentEncoding(subject) +
                         "&body=" + QUrl::toPercentEncoding(crlfBody);
    // StrictMode gives an invalid URL instead of repairing malformed encoded input.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

Desktop &Desktop::instance()
{
    return s_instance ? *s_instance : systemDesktop();
}

Desktop *Desktop::setInstance(Desktop *desktop)
{
    Desktop *previous = s_instance;
    s_instance = desktop;
    return previous;
}
