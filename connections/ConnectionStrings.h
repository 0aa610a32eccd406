#pragma once

#include <QString>

// The ADO connection string of a stored connection, and what the lists show for its provider.

// "Provider=...;Data Source=...;Persist Security Info=...;" plus the login for Wa 0, " Integrated Security=SSPI;"
// for Wa 1, and "database=...;" when there is a catalogue. Values that would otherwise change how the string
// parses are quoted (see QuoteConnectionValue).
QString FormatConnectionString(const QString &User, const QString &Password, const QString &DB,
                               const QString &ProviderId, qint32 Wa, const QString &InitCatalog);

// The ProgId of a provider text: the last parenthesised group of "description (ProgId)", or the whole text when
// it holds no "(". A "(" without a ")" after it gives empty text.
QString ExtractProviderId(const QString &ProviderText);

// The value as it stands when the ADO parser reads it back unchanged; otherwise in double quotes with inner
// double quotes doubled. Quoted are values holding ";" or a quote, starting with "{", or with leading or
// trailing blanks.
QString QuoteConnectionValue(const QString &value);

// Image numbers of the shared image list for a stored connection.
namespace ProviderImage {
constexpr int Custom = 185;
constexpr int Oracle = 61;
constexpr int SqlServer = 142;
constexpr int Database = 126;
} // namespace ProviderImage

// The image of a connection from its upper-cased provider text and its "custom" flag text ("1" = custom string).
int ProviderImageIndex(const QString &UpperProvider, const QString &CustomFlag);
