/*
 * Turns ADO connection strings into ODBC ones and fits ODBC strings to a driver family. parse
 * splits text into key and value items, reading braced values and, for ADO text, quoted ones;
 * compose writes items back with every value braced, in the form readValue reads. fromAdo maps
 * ADO's provider, source, catalogue and login onto DSN or DRIVER keywords and passes the other
 * items on. forDriver spells out a non-ASCII data source from odbc.ini, merges the family's bit
 * and default options, then writes braces as the family reads them.
 */
#include "platform/ado/OdbcConnectionString.h"

#include "platform/ado/EADOError.h"
#include "platform/ado/Odbc.h"
#include "platform/ado/OdbcDriverFamily.h"

#include <QStringList>

#include <algorithm>

namespace {

bool sameKey(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool isKey(const QString &key, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (sameKey(key, name))
            return true;
    }
    return false;
}

// Reads one value starting at pos, up to the next unquoted ";".
QString readValue(const QString &s, qsizetype &pos, bool adoQuotes)
{
    // Blanks are skipped first, so "Key= {x}" still opens a braced value.
    while (pos < s.size() && s[pos].isSpace())
        ++pos;
    if (pos < s.size()) {
        const QChar open = s[pos];
        // Quotes count only in ADO text; in ODBC text only a brace opens an enclosed value, so a
        // quote there stays part of a bare value.
        const bool quoted = adoQuotes && (open == QLatin1Char('"') || open == QLatin1Char('\''));
        if (quoted || open == QLatin1Char('{')) {
            const QChar close = quoted ? open : QLatin1Char('}');
            QString value;
            ++pos;
            while (pos < s.size()) {
                if (s[pos] == close) {
                    // A doubled closing character stands for one: {a}}b} reads as a}b, and in ADO
                    // text "x""y" reads as x"y.
                    if (pos + 1 < s.size() && s[pos + 1] == close) {
                        value += close;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += s[pos++];
            }
            // Anything between the closing quote and the next ";" is not part of the value.
            while (pos < s.size() && s[pos] != QLatin1Char(';'))
                ++pos;
            return value;
        }
    }
    // A bare value runs to the next ";" or to the end and is trimmed, unlike an enclosed one; pos
    // is left on the ";" for parse to step over.
    const qsizetype end = s.indexOf(QLatin1Char(';'), pos);
    const QString value = s.mid(pos, end < 0 ? -1 : end - pos).trimmed();
    pos = end < 0 ? s.size() : end;
    return value;
}

QList<OdbcConnectionString::Attribute> parse(const QString &s, bool adoQuotes)
{
    QList<OdbcConnectionString::Attribute> result;
    qsizetype pos = 0;
    while (pos < s.size()) {
        const qsizetype eq = s.indexOf(QLatin1Char('='), pos);
        const qsizetype semi = s.indexOf(QLatin1Char(';'), pos);
        // Example: in "Flag;A=1" the ";" comes before the "=", so "Flag" is skipped and A=1 is
        // read; when no "=" is left at all, the rest of the text is dropped.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // An item without "=" carries nothing.
            if (semi < 0)
                break;
            pos = semi + 1;
            continue;
        }
        // The key is everything up to the first "=", trimmed; an empty key ("=x") has its value
        // read past and dropped. Duplicate keys are all kept, in order.
        const QString key = s.mid(pos, eq - pos).trimmed();
        pos = eq + 1;
        const QString value = readValue(s, pos, adoQuotes);
        if (!key.isEmpty())
            result.append({key, value});
        if (pos < s.size() && s[pos] == QLatin1Char(';'))
            ++pos;
    }
    return result;
}

QString valueOf(const QList<OdbcConnectionString::Attribute> &attributes, std::initializer_list<const char *> keys)
{
    // The first attribute matching any of the keys wins; an absent key and an empty value both
    // give an empty string, which hasKey tells apart.
    for (const auto &a : attributes) {
        if (isKey(a.key, keys))
            return a.value;
    }
    return QString();
}

bool hasKey(const QList<OdbcConnectionString::Attribute> &attributes, std::initializer_list<const char *> keys)
{
    for (const auto &a : attributes) {
        if (isKey(a.key, keys))
            return true;
    }
    return false;
}

// host, host:port, [v6 address]:port
void splitHostPort(const QString &dataSource, QString &host, QString &port)
{
    const QString s = dataSource.trimmed();
    // Examples: "db:5432" gives db and 5432, "[::1]:5432" gives ::1 and 5432, and "fe80::1", with
    // more than one colon, is all host. port keeps its old value when none is written.
    if (s.startsWith(QLatin1Char('['))) {
        const qsizetype close = s.indexOf(QLatin1Char(']'));
        if (close > 0) {
            host = s.mid(1, close - 1);
            if (s.mid(close + 1).startsWith(QLatin1Char(':')))
                port = s.mid(close + 2).trimmed();
            return;
        }
    }
    const qsizetype colon = s.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && s.indexOf(QLatin1Char(':')) == colon) {
        host = s.left(colon).trimmed();
        port = s.mid(colon + 1).trimmed();
    } else {
        host = s;
    }
}

bool isProviderMsdasql(const QString &provider)
{
    const QString p = provider.trimmed();
    return p.isEmpty() || sameKey(p, "MSDASQL") || p.startsWith(QLatin1String("MSDASQL."), Qt::CaseInsensitive);
}

bool isTrueText(const QString &value)
{
    // Anything but empty, false, no or 0 counts as true, so "SSPI" and "yes" both turn on
    // integrated security.
    const QString v = value.trimmed();
    return !(v.isEmpty() || sameKey(v, "false") || sameKey(v, "no") || v == QLatin1String("0"));
}

} // namespace

QList<OdbcConnectionString::Attribute> OdbcConnectionString::parseAdo(const QString &connectionString)
{
    return parse(connectionString, true);
}

QList<OdbcConnectionString::Attribute> OdbcConnectionString::parseOdbc(const QString &connectionString)
{
    return parse(connectionString, false);
}

QString OdbcConnectionString::brace(const QString &value)
{
    // Closing braces are doubled, the form readValue undoes: a}b becomes {a}}b}.
    QString v = value;
    v.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

QString OdbcConnectionString::compose(const QList<Attribute> &attributes)
{
    QString result;
    // Every value is braced, an empty one as "{}", and each item ends in ";".
    for (const Attribute &a : attributes)
        result += a.key + QLatin1Char('=') + brace(a.value) + QLatin1Char(';');
    return result;
}

QString OdbcConnectionString::fromAdo(const QString &connectionString)
{
    const QList<Attribute> ado = parseAdo(connectionString);
    // A string with no Provider but a DRIVER, DSN or FILEDSN item already is ODBC text and is
    // returned as given.
    if (!hasKey(ado, {"Provider"}) && hasKey(ado, {"DRIVER", "DSN", "FILEDSN"}))
        return connectionString;

    const QString provider = valueOf(ado, {"Provider"}).trimmed();
    const QString dataSource = valueOf(ado, {"Data Source"});
    const QString catalogue = valueOf(ado, {"Initial Catalog", "database"});
    QList<Attribute> odbc;
    auto add = [&odbc](const char *key, const QString &value) {
        // Empty values are not written, nor keys that a family leaves empty, so a driver without a
        // port keyword loses the port.
        if (!value.isEmpty() && key[0])
            odbc.append({QString::fromLatin1(key), value});
    };

    QString extended;
    // Under MSDASQL, Data Source names a data source; otherwise Provider is taken as the ODBC
    // driver's name, and its family supplies the keyword names.
    if (isProviderMsdasql(provider)) {
        add("DSN", dataSource);
        add("DATABASE", catalogue);
        extended = valueOf(ado, {"Extended Properties"});
    } else {
        const OdbcDriverFamily &family = OdbcDriverFamily::forDriver(provider);
        add("DRIVER", provider);
        if (family.fileDatabase) {
            // A file database takes its path from Data Source, or from the catalogue when Data
            // Source is empty.
            add(family.databaseKey, dataSource.isEmpty() ? catalogue : dataSource);
        } else {
            QString host, port;
            splitHostPort(dataSource, host, port);
            add(family.serverKey, host);
            add(family.portKey, port);
            add(family.databaseKey, catalogue);
        }
    }

    // Under integrated security no login is written, and the loop below drops the ADO items for
    // user and password too.
    if (!isTrueText(valueOf(ado, {"Integrated Security", "Trusted_Connection"}))) {
        add("UID", valueOf(ado, {"User ID", "UID"}));
        add("PWD", valueOf(ado, {"Password", "PWD"}));
    }

    // Everything else the store may hold for the driver goes through; OLE DB's own keywords do not.
    for (const Attribute &a : ado) {
        // The remaining items follow the mapped ones in their own order; compose braces their
        // values again.
        if (isKey(a.key, {"Provider",
                          "Data Source",
                          "Initial Catalog",
                          "database",
                          "User ID",
                          "UID",
                          "Password",
                          "PWD",
                          "Persist Security Info",
                          "Integrated Security",
                          "Trusted_Connection",
                          "Extended Properties",
                          "Mode",
                          "Prompt",
                          "Connect Timeout",
                          "General Timeout",
                          "Locale Identifier",
                          "OLE DB Services",
                          "Window Handle",
                          "Bind Flags",
                          "Location"}))
            continue;
        odbc.append(a);
    }

    QString result = compose(odbc);
    // Extended Properties of an MSDASQL string already is ODBC text, written by the user as is.
    if (!extended.trimmed().isEmpty()) {
        // The Extended Properties text is appended raw after the composed items and is ended by
        // ";" when the user left it off.
        result += extended.trimmed();
        if (!result.endsWith(QLatin1Char(';')))
            result += QLatin1Char(';');
    }
    return result;
}

QString OdbcConnectionString::attribute(const QString &odbc, const QString &key)
{
    for (const Attribute &a : parseOdbc(odbc)) {
        if (a.key.compare(key, Qt::CaseInsensitive) == 0)
            return a.value;
    }
    return QString();
}

QString OdbcConnectionString::withLogin(const QString &odbc, const QString &user, const QString &password)
{
    QList<Attribute> kept;
    for (const Attribute &a : parseOdbc(odbc)) {
        // Every spelling of a login is removed before UID and PWD are appended, even when empty,
        // so the string holds one login.
        if (!isKey(a.key, {"UID", "PWD", "User", "Password"}))
            kept.append(a);
    }
    kept.append({QStringLiteral("UID"), user});
    kept.append({QStringLiteral("PWD"), password});
    return compose(kept);
}

QString OdbcConnectionString::withDefaultOptions(const QString &odbc, const OdbcDriverFamily &family)
{
    QList<Attribute> present = parseOdbc(odbc);
    QString result = odbc.trimmed();
    // family.bitOptions is ODBC text whose values are numbers; each is ORed into the string's
    // value for that key, so the string keeps its own bits. A value that is not a number reads as
    // 0.
    for (const Attribute &option : parseOdbc(QString::fromLatin1(family.bitOptions))) {
        const qulonglong bits = option.value.toULongLong();
        auto found = std::find_if(present.begin(), present.end(), [&option](const Attribute &a) {
            return a.key.compare(option.key, Qt::CaseInsensitive) == 0;
        });
        if (found == present.end()) {
            // A data source's own bits would be replaced by ours, so they are read from its entry and kept.
            const QString dsn = attribute(odbc, QStringLiteral("DSN"));
            // Example: when the data source's entry holds 4 and the family's bits are 1, "key=5;"
            // is appended.
            const qulonglong own =
                dsn.isEmpty() ? 0 : Odbc::dataSourceAttribute(dsn, option.key).trimmed().toULongLong();
            const Attribute added{option.key, QString::number(own | bits)};
            if (!result.isEmpty() && !result.endsWith(QLatin1Char(';')))
                result += QLatin1Char(';');
            result += added.key + QLatin1Char('=') + added.value + QLatin1Char(';');
            // Added items go into present, so later options and the defaults below see them.
            present.append(added);
        } else if ((found->value.trimmed().toULongLong() & bits) != bits) {
            // The string's own bits stay; only the ones this program needs are added.
            found->value = QString::number(found->value.trimmed().toULongLong() | bits);
            // Example: a string holding 2 with family bits 1 gets 3. The whole text is then
            // rebuilt from present, so every value comes back braced.
            result = compose(present);
        }
    }
    for (const Attribute &option : parseOdbc(QString::fromLatin1(family.defaultOptions))) {
        bool set = false;
        // A default is added only where no item of that key exists, whatever its case: the
        // string's own value always wins.
        for (const Attribute &a : present)
            set = set || a.key.compare(option.key, Qt::CaseInsensitive) == 0;
        if (set)
            continue;
        if (!result.isEmpty() && !result.endsWith(QLatin1Char(';')))
            result += QLatin1Char(';');
        result += option.key + QLatin1Char('=') + option.value + QLatin1Char(';');
    }
    return result;
}

QString OdbcConnectionString::withDataSourceSpelledOut(const QString &odbc)
{
    const QList<Attribute> own = parseOdbc(odbc);
    const QString dsn = attribute(odbc, QStringLiteral("DSN"));
    const bool ascii = std::all_of(dsn.cbegin(), dsn.cend(), [](QChar c) { return c.unicode() < 0x80; });
    // An empty DSN passes this test, so a string without one comes back unchanged. Only a
    // non-ASCII name is spelled out, because the driver manager's wide calls would widen its UTF-8
    // bytes one by one.
    if (ascii)
        return odbc;
    const QList<std::pair<QString, QString>> entry = Odbc::dataSourceAttributes(dsn);
    const auto driver =
        std::find_if(entry.cbegin(), entry.cend(), [](const auto &a) { return isKey(a.first, {"Driver"}); });
    if (driver == entry.cend() || driver->second.trimmed().isEmpty())
        return odbc; // unknown here: the driver manager's own error names it
    // DRIVER comes first, then the entry's keywords that the string does not set (Driver and
    // Description left out), then the string's own items except DSN and DRIVER.
    QList<Attribute> spelled{{QStringLiteral("DRIVER"), driver->second.trimmed()}};
    for (const auto &[key, value] : entry) {
        const bool overridden = std::any_of(own.cbegin(), own.cend(), [&key](const Attribute &a) {
            return a.key.compare(key, Qt::CaseInsensitive) == 0;
        });
        if (!overridden && !isKey(key, {"Driver", "Description"}))
            spelled.append({key, value});
    }
    for (const Attribute &a : own) {
        if (!isKey(a.key, {"DSN", "DRIVER"}))
            spelled.append(a);
    }
    return compose(spelled);
}

QString OdbcConnectionString::forDriver(const QString &odbc, const OdbcDriverFamily &family)
{
    // Spelling out comes first, so a data source's bit options are already in the text when the
    // family's bits are merged into them.
    const QString withOptions = withDefaultOptions(withDataSourceSpelledOut(odbc), family);
    if (family.braces == OdbcDriverFamily::Braces::Always)
        return withOptions;
    QString result;
    for (const Attribute &a : parseOdbc(withOptions)) {
        // The driver manager itself reads braces around the driver name.
        if (a.key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0) {
            result += a.key + QLatin1Char('=') + brace(a.value) + QLatin1Char(';');
            continue;
        }
        // A value needs braces when it holds ";", "{" or "}", or has blanks at either end that a
        // bare value would lose, as "a;b" does.
        const bool needsBraces = a.value.contains(QLatin1Char(';')) || a.value.contains(QLatin1Char('{')) ||
                                 a.value.contains(QLatin1Char('}')) || a.value != a.value.trimmed();
        if (needsBraces && family.braces == OdbcDriverFamily::Braces::WhenNeeded) {
            result += a.key + QLatin1Char('=') + brace(a.value) + QLatin1Char(';');
            continue;
        }
        // A family that takes no braces cannot be given such a value; the error names only the
        // key, never the value, which may be a password.
        if (needsBraces)
            throw EADOError(QStringLiteral("The value of %1 holds a character that this ODBC driver cannot read "
                                           "in a connection string")
                                .arg(a.key));
        result += a.key + QLatin1Char('=') + a.value + QLatin1Char(';');
    }
    return result;
}
