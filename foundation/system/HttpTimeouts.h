#pragma once

// Limits of one web request, in milliseconds.
struct HttpTimeouts
{
    int connectMs = 10000;  // until the request has been sent: name lookup, connection and TLS handshake
    int transferMs = 10000; // the whole exchange
};
