#pragma once

#include <QtGlobal>

// What one gateway server allows a client: the size of a request head, how long a silent connection stays open,
// how many connections are served at once (more wait in the listen queue) and the size of each piece of a file
// written to the socket.
struct GatewayLimits
{
    qsizetype headBytes = 8 * 1024;
    int idleMilliseconds = 30 * 1000;
    int connections = 64;
    qint64 chunkBytes = 64 * 1024;
};
