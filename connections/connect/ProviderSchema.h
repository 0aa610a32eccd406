#pragma once

#include <QString>

// The schema file that suits a provider-list text, found by words in its upper-cased text; the last word that
// matches wins. Empty text when none does.
QString SchemaForProvider(const QString &providerText);
