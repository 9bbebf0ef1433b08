#include "connectionuri.h"

#include <QCoreApplication>
#include <QSet>
#include <QUrl>

#include <libpq-fe.h>

using at89::common::failure;
using at89::common::Result;

namespace at89::database {

namespace {

// %XX decoded as UTF-8; false when an escape is cut short or not hex.
bool percentDecoded(const QString& text, QString& decoded)
{
    // The escapes are checked on the UTF-8 bytes before decoding. Example: "a%4" fails, because at
    // i = 1 the index i + 2 = 3 reaches the size; "%41" passes and decodes to "A".
    const QByteArray bytes = text.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '%') {
            if (i + 2 >= bytes.size() || !std::isxdigit(static_cast<unsigned char>(bytes[i + 1]))
                || !std::isxdigit(static_cast<unsigned char>(bytes[i + 2])))
                return false;
            i += 2;
        }
    decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
    return true;
}

// A value as libpq's key=value form takes it: in single quotes, with \ and ' escaped.
QString quotedOption(const QString& key, const QString& value)
{
    // Backslashes are doubled before quotes are escaped; in the other order, the backslash added
    // for each quote would be doubled as well. Example: a'b\c becomes key='a\'b\\c'.
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return key + QStringLiteral("='") + escaped + QLatin1Char('\'');
}

// A parameter name libpq takes.
bool isKeyword(const QString& key)
{
    // Built once, on the first call. When PQconndefaults() gives nothing, the set stays empty and
    // every query parameter is refused as unknown.
    static const QSet<QString> keywords = [] {
        QSet<QString> names;
        if (PQconninfoOption* options = PQconndefaults()) {
            for (const PQconninfoOption* option = options; option->keyword; ++option)
                names.insert(QString::fromLatin1(option->keyword));
            PQconninfoFree(options);
        }
        return names;
    }();
    return keywords.contains(key);
}

Result<int> portNumber(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    // toInt() would take a leading +, so it is refused here. "0", "65536" and "80a" fail too.
    if (!ok || port < 1 || port > 65535 || text.startsWith(QLatin1Char('+')))
        return failure(QCoreApplication::translate(
            "database", "The port \"%1\" in the database URL is no port number (1 to 65535).")
                           .arg(text));
    return port;
}

} // namespace

QString ConnectionUri::shown() const
{
    // What libpq takes where the URL names nothing.
    const QString pgDatabase = qEnvironmentVariable("PGDATABASE");
    const QString pgHost = qEnvironmentVariable("PGHOST");
    // Only the environment variables are consulted here, not libpq's further defaults. User and
    // options are never shown.
    const QString db = !database.isEmpty() ? database
        : !pgDatabase.isEmpty()            ? pgDatabase
                                : QCoreApplication::translate("database", "(the default database)");
    QString where = !host.isEmpty() ? host
        : !pgHost.isEmpty()         ? pgHost
                                    : QCoreApplication::translate("database", "the local socket");
    // The port follows whatever was chosen as the host. Example: host "db", port 5433 and database
    // "prod" give: database "prod" on db:5433.
    if (port)
        where += QLatin1Char(':') + QString::number(*port);
    return QCoreApplication::translate("database", "database \"%1\" on %2").arg(db, where);
}

Result<ConnectionUri> parseConnectionUri(const QString& text)
{
    ConnectionUri uri;
    QString rest;
    // The two schemes differ at their ninth character, so at most one can match. rest stays null
    // exactly when neither did.
    for (const char* scheme : { "postgresql://", "postgres://" })
        if (text.startsWith(QLatin1String(scheme)))
            rest = text.mid(qsizetype(qstrlen(scheme)));
    if (rest.isNull())
        return failure(QCoreApplication::translate("database",
            "The database URL must begin with postgresql:// or postgres:// "
            "(postgresql://user@host/database)."));
    // libpq takes its parameters as C strings: a NUL would cut a name short.
    if (text.contains(QChar(u'\0')) || text.contains(QLatin1String("%00")))
        return failure(QCoreApplication::translate(
            "database", "The database URL holds a NUL character (%00), which no name may hold."));
    const QString passwordRefused = QCoreApplication::translate("database",
        "The database URL holds a password; it was not used. Put the password in ~/.pgpass "
        "(or the file PGPASSFILE names, or PGPASSWORD) and give the URL without it.");
    auto broken = [](const QString& part) {
        return failure(QCoreApplication::translate(
            "database", "The database URL has a broken %XX escape in its %1.")
                           .arg(part));
    };

    // The query is cut off at the first ? before the path is looked for, so a / in a query value
    // does not split the path. Example: "u@h:5/db?sslmode=require" gives authority "u@h:5",
    // database "db" and query "sslmode=require".
    const qsizetype query = rest.indexOf(QLatin1Char('?'));
    const QString queryText = query < 0 ? QString() : rest.mid(query + 1);
    rest = rest.left(query < 0 ? rest.size() : query);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    QString authority = rest.left(slash < 0 ? rest.size() : slash);
    // Everything after the first / is the database name, including any further slashes.
    if (slash >= 0 && !percentDecoded(rest.mid(slash + 1), uri.database))
        return broken(QCoreApplication::translate("database", "database name"));

    // The user part ends at the last @: a host name has none.
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString user = authority.left(at);
        authority = authority.mid(at + 1);
        if (user.contains(QLatin1Char(':')))
            return failure(passwordRefused);
        if (!percentDecoded(user, uri.user))
            return broken(QCoreApplication::translate("database", "user name"));
        // user%3Apassword is a password all the same.
        if (uri.user.contains(QLatin1Char(':')))
            return failure(passwordRefused);
    }
    // Checked on the raw authority. A list given as ?host=a,b is caught separately below.
    if (authority.contains(QLatin1Char(',')))
        return failure(QCoreApplication::translate(
            "database", "The database URL names several hosts; give one."));
    QString portText;
    // A bracketed IPv6 host is kept as written between the brackets, without decoding. Example:
    // "[::1]:5433" gives host "::1" and port 5433; "[::1]" gives no port.
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        if (close < 0)
            return failure(QCoreApplication::translate(
                "database", "The database URL has an IPv6 address without its closing ]."));
        uri.host = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return failure(QCoreApplication::translate(
                "database", "The database URL has something after its IPv6 address's ]."));
        portText = after.mid(1);
        if (after.startsWith(QLatin1Char(':')) && portText.isEmpty())
            return failure(QCoreApplication::translate(
                "database", "The database URL has a : without a port after it."));
    } else {
        // Without brackets the first colon separates the port, and the host is percent-decoded.
        // Example: "%2Frun%2Fpostgresql" gives the socket folder /run/postgresql.
        const qsizetype colon = authority.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            portText = authority.mid(colon + 1);
            if (portText.isEmpty())
                return failure(QCoreApplication::translate(
                    "database", "The database URL has a : without a port after it."));
        }
        if (!percentDecoded(authority.left(colon < 0 ? authority.size() : colon), uri.host))
            return broken(QCoreApplication::translate("database", "host"));
    }
    // Empty only when no colon was given at all, since a colon with nothing after it was refused
    // above.
    if (!portText.isEmpty()) {
        const Result<int> port = portNumber(portText);
        if (!port)
            return failure(port.error());
        uri.port = *port;
    }

    // An empty pair, such as one left by a trailing &, has no = and is refused.
    if (!queryText.isEmpty())
        for (const QString& pair : queryText.split(QLatin1Char('&'))) {
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            QString key;
            QString value;
            if (equals < 0 || !percentDecoded(pair.left(equals), key)
                || !percentDecoded(pair.mid(equals + 1), value))
                return failure(QCoreApplication::translate("database",
                    "The database URL has a parameter that is not key=value: give "
                    "?sslmode=require&connect_timeout=5 and the like."));
            // The password checks come before the keyword check, so ?password= gets the password
            // message, not the unknown-name one.
            if (key == QLatin1String("password"))
                return failure(passwordRefused);
            if (key == QLatin1String("user") && value.contains(QLatin1Char(':')))
                return failure(passwordRefused);
            if (!isKeyword(key))
                return failure(QCoreApplication::translate("database",
                    "The database URL has a parameter \"%1\" that libpq knows no such name "
                    "for.")
                                   .arg(key));
            // libpq reads the key=value form apart at blanks, the driver at semicolons.
            if (value.contains(QLatin1Char(';')))
                return failure(QCoreApplication::translate("database",
                    "The database URL's parameter \"%1\" holds a ;, which cannot be passed on.")
                                   .arg(key));
            if (key == QLatin1String("host") || key == QLatin1String("hostaddr")) {
                if (value.contains(QLatin1Char(',')))
                    return failure(QCoreApplication::translate(
                        "database", "The database URL names several hosts; give one."));
                uri.host = value;
            } else if (key == QLatin1String("port")) {
                const Result<int> port = portNumber(value);
                if (!port)
                    return failure(port.error());
                uri.port = *port;
            } else if (key == QLatin1String("user"))
                uri.user = value;
            else if (key == QLatin1String("dbname"))
                uri.database = value;
            else
                uri.options << quotedOption(key, value);
        }
    return uri;
}

} // namespace at89::database
