#pragma once

#include <QString>

// Points the settings store, the key file and the desktop folders at a private folder, so a benchmark never
// touches the real user's files, and starts Qt offscreen unless told otherwise. Call before the application.
namespace BenchHome {

void pointAt(const QString &folder);

} // namespace BenchHome
