#pragma once

#include <QtGlobal>

// What one gateway server allows a client: the size of a request head and the time to send it, how long a silent
// connection between requests stays open, how many connections are served at once and how many of them one peer
// address may hold (more of its connections wait, up to a bound, then are closed), and the size of each piece of
// a file written to the socket.
struct GatewayLimits
{
    qsizetype headBytes = 8 * 1024;
    int headMilliseconds = 5 * 1000;
    int idleMilliseconds = 30 * 1000;
    int connections = 64;
    int connectionsPerPeer = 16;
    int waitingConnections = 256;
    qint64 chunkBytes = 64 * 1024;
};
