#include "connection.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QMetaObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

using at89::common::failure;
using at89::common::Result;
using at89::common::Status;

namespace at89::database {

namespace {

// The driver's text, on one line.
QString driverText(const QSqlError& error)
{
    QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    text = text.simplified();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QAtomicInteger<int> connectionCount;

} // namespace

Status requireDriver()
{
    if (QSqlDatabase::isDriverAvailable(QLatin1String(kDriver)))
        return {};
    return failure(QCoreApplication::translate("database",
        "The PostgreSQL driver of Qt is not installed: install the package %1 "
        "(apt install %1) to use a database.")
                       .arg(QLatin1String(kDriverPackage)));
}

Connection::Connection(ConnectionUri uri)
    : m_uri(std::move(uri))
    , m_name(QStringLiteral("at89-%1").arg(connectionCount.fetchAndAddRelaxed(1)))
    , m_thread(std::make_unique<QThread>())
    , m_context(new QObject)
{
    m_context->moveToThread(m_thread.get());
    m_thread->start();
}

Connection::~Connection()
{
    const QString name = m_name;
    QMetaObject::invokeMethod(
        m_context,
        [name] {
            if (QSqlDatabase::contains(name)) {
                QSqlDatabase::database(name, false).close();
                QSqlDatabase::removeDatabase(name);
            }
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    // Its thread has ended: it may go from here.
    delete m_context;
}

DatabaseError Connection::unreachable(const QString& why) const
{
    return { DatabaseError::Unreachable,
        QCoreApplication::translate("database", "The %1 cannot be reached: %2.")
            .arg(m_uri.shown(), why) };
}

QString Connection::failed(const QSqlQuery& query, const QString& doing) const
{
    return QCoreApplication::translate("database", "The %1 refused %2: %3.")
        .arg(m_uri.shown(), doing, driverText(query.lastError()));
}

Result<void, DatabaseError> Connection::open(QSqlDatabase& db)
{
    if (!QSqlDatabase::contains(m_name)) {
        db = QSqlDatabase::addDatabase(QLatin1String(kDriver), m_name);
        db.setHostName(m_uri.host);
        if (m_uri.port)
            db.setPort(*m_uri.port);
        db.setUserName(m_uri.user);
        db.setDatabaseName(m_uri.database);
        QStringList options = m_uri.options;
        // A server that is away is told at once, not after libpq's own minutes.
        if (!std::any_of(options.begin(), options.end(),
                [](const QString& option) { return option.startsWith("connect_timeout="); }))
            options << QStringLiteral("connect_timeout=5");
        db.setConnectOptions(options.join(QLatin1Char(';')));
    } else
        db = QSqlDatabase::database(m_name, false);
    if (db.isOpen())
        return {};
    if (!db.open())
        return failure(unreachable(driverText(db.lastError())));
    return {};
}

Result<void, DatabaseError> Connection::run(const Work& work)
{
    std::optional<Result<void, DatabaseError>> result;
    QMetaObject::invokeMethod(
        m_context,
        [&] {
            QSqlDatabase db;
            if (const auto opened = open(db); !opened) {
                result = opened;
                return;
            }
            result = work(db);
            if (*result)
                return;
            // A connection the server dropped (it restarted) answers every query with an
            // error; one new connection, and the work once more.
            if (db.isOpen() && QSqlQuery(db).exec(QStringLiteral("SELECT 1")))
                return;
            db.close();
            if (const auto reopened = open(db); !reopened) {
                result = reopened;
                return;
            }
            result = work(db);
        },
        Qt::BlockingQueuedConnection);
    return *result;
}

} // namespace at89::database
