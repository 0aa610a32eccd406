#pragma once

// One synchronous GET for the program's web views: the page's bytes with the address it finally came from (after
// redirects) and its content type. Failures raise HttpError. Only http and https addresses are fetched.

#include "foundation/system/HttpTimeouts.h"
#include "foundation/system/WebHelper.h"

#include <QString>

struct WebPage : HttpAnswer
{
    // The body as text: the charset the server named, else a byte-order mark, else UTF-8, else Windows-1252.
    QString text() const;
    bool isHtml() const;
};

class WebFetch
{
public:
    static WebPage get(const QString &address, const HttpTimeouts &timeouts = {});
};
