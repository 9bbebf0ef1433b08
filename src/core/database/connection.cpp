#include "connection.h"

#include "common/stoptoken.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QSemaphore>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QThread>
#include <QWaitCondition>

#include <libpq-fe.h>
#include <sys/socket.h>

#include <atomic>
#include <map>
#include <optional>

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

// The kind of a refusal from the server's code.
DatabaseError::Kind kindOf(const QString& sqlState)
{
    // No right, no such user or password, no such database.
    if (sqlState == QLatin1String("42501") || sqlState.startsWith(QLatin1String("28"))
        || sqlState == QLatin1String("3D000"))
        return DatabaseError::Denied;
    // The connection went, the server is shutting down, or the statement ran out of time.
    if (sqlState.startsWith(QLatin1String("08")) || sqlState.startsWith(QLatin1String("57")))
        return DatabaseError::Unreachable;
    return DatabaseError::Refused;
}

QAtomicInteger<int> connectionCount;

// When a call first saw the present stop signal (ms of a monotonic clock), 0 while none came.
std::atomic<qint64> g_stopSeenAt = 0;

qint64 monotonicMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed() + 1; // never 0
}

// libpq's connection behind the driver, or null.
PGconn* libpqConnection(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names it PGconn*, and Qt's type system by the struct's own name.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0
            && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

// The server's notices (a WARNING) are this program's business, not the terminal's.
extern "C" void ignoreNotice(void*, const char*) { }

} // namespace

bool DatabaseError::rejectsContent() const
{
    // Data exceptions and broken constraints.
    return sqlState.startsWith(QLatin1String("22")) || sqlState.startsWith(QLatin1String("23"));
}

// What the caller and the connection's thread share. A call goes Queued, then Connecting (may
// be left behind: work has not begun), then Working (is waited for: closing the socket ends
// it), then Done. A connection left behind is not used again.
struct Connection::State {
    QString name;
    ConnectionUri uri;
    QString conninfo; // libpq's form of uri, for PQping
    std::unique_ptr<QThread> thread;
    QObject* context = nullptr; // lives on thread

    QMutex calls; // one call at a time: the ports of a session share the connection
    QMutex mutex;
    QWaitCondition changed;
    std::atomic<int> generation = 0; // connections made so far
    enum Phase { Idle, Queued, Connecting, Working, Done };
    Phase phase = Idle;
    bool leftBehind = false;
    bool cut = false; // the socket was closed under a statement
    int socket = -1; // while connected
    std::optional<DbResult<void>> result;
    QString databaseId;

    // On the connection's thread only.
    std::map<QString, QString> prepared; // statement -> its name on this connection
    QSqlQuery* last = nullptr;
    std::unique_ptr<QSqlQuery> plain;

    void forgetPrepared()
    {
        last = nullptr;
        prepared.clear();
        plain.reset();
    }
};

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
    , m_state(std::make_shared<State>())
{
    State& s = *m_state;
    s.name = QStringLiteral("at89-%1").arg(connectionCount.fetchAndAddRelaxed(1));
    s.uri = m_uri;
    // A server that is away is told at once, not after libpq's own minutes; one that vanished
    // under a TCP connection is noticed within seconds.
    const std::pair<const char*, const char*> defaults[]
        = { { "connect_timeout", "5" }, { "keepalives_idle", "10" }, { "keepalives_interval", "5" },
              { "keepalives_count", "3" }, { "tcp_user_timeout", "15000" } };
    for (const auto& [key, value] : defaults) {
        const QString prefix = QLatin1String(key) + QLatin1Char('=');
        if (!std::any_of(s.uri.options.begin(), s.uri.options.end(),
                [&](const QString& option) { return option.startsWith(prefix); }))
            s.uri.options << prefix + QLatin1Char('\'') + QLatin1String(value) + QLatin1Char('\'');
    }
    QStringList conninfo = s.uri.options;
    auto add = [&](const char* key, const QString& value) {
        if (value.isEmpty())
            return;
        QString escaped = value;
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        conninfo << QLatin1String(key) + QStringLiteral("='") + escaped + QLatin1Char('\'');
    };
    add("host", s.uri.host);
    add("port", s.uri.port ? QString::number(*s.uri.port) : QString());
    add("user", s.uri.user);
    add("dbname", s.uri.database);
    s.conninfo = conninfo.join(QLatin1Char(' '));
    s.thread = std::make_unique<QThread>();
    s.context = new QObject;
    s.context->moveToThread(s.thread.get());
    s.thread->start();
}

Connection::~Connection()
{
    State& s = *m_state;
    {
        QMutexLocker lock(&s.mutex);
        if (s.leftBehind) {
            // Its thread still waits on a server that does not answer: it ends with the
            // process, and keeps what it uses.
            (void)s.thread.release();
            return;
        }
    }
    std::shared_ptr<State> state = m_state;
    auto closed = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(s.context, [state, closed] {
        // Closed first: the statements' DEALLOCATE then goes nowhere, and a frozen server
        // holds nothing up.
        if (QSqlDatabase::contains(state->name))
            QSqlDatabase::database(state->name, false).close();
        state->forgetPrepared();
        QSqlDatabase::removeDatabase(state->name);
        closed->release();
    });
    if (!closed->tryAcquire(1, kStopGraceMs)) {
        (void)s.thread.release(); // as above: it ends with the process
        return;
    }
    s.thread->quit();
    s.thread->wait();
    // Its thread has ended: it may go from here.
    delete s.context;
}

namespace {

DatabaseError unreachableError(const ConnectionUri& uri, const QString& why)
{
    return { DatabaseError::Unreachable,
        QCoreApplication::translate("database", "The %1 cannot be reached: %2.")
            .arg(uri.shown(), why),
        {} };
}

} // namespace

DatabaseError Connection::unreachable(const QString& why) const
{
    return unreachableError(m_uri, why);
}

namespace {

// The statement with its ? numbered $1, $2 ... as PREPARE wants them; a ? in a quoted text
// stays.
QString numberedPlaces(const QString& statement)
{
    QString numbered;
    bool quoted = false;
    int place = 0;
    for (const QChar c : statement) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted)
            numbered += QLatin1Char('$') + QString::number(++place);
        else
            numbered += c;
    }
    return numbered;
}

} // namespace

bool Connection::execute(const QString& statement, const QVariantList& values)
{
    State& s = *m_state;
    QSqlDatabase db = QSqlDatabase::database(s.name, false);
    s.plain = std::make_unique<QSqlQuery>(db);
    s.last = s.plain.get();
    if (values.isEmpty())
        return s.plain->exec(statement); // one round trip as it is
    // Prepared once per connection, by a name of ours: each run is then one EXECUTE, and
    // nothing is left to free (the server forgets it with the connection).
    auto found = s.prepared.find(statement);
    if (found == s.prepared.end()) {
        const QString name = QStringLiteral("at89_%1").arg(s.prepared.size() + 1);
        if (!s.plain->exec(QStringLiteral("PREPARE %1 AS %2").arg(name, numberedPlaces(statement))))
            return false;
        found = s.prepared.emplace(statement, name).first;
    }
    QStringList literals;
    for (const QVariant& value : values) {
        QSqlField field(QString(), value.metaType());
        field.setValue(value);
        // The driver's own quoting, as it does for its prepared statements.
        literals << db.driver()->formatValue(field);
    }
    return s.plain->exec(
        QStringLiteral("EXECUTE %1 (%2)").arg(found->second, literals.join(QStringLiteral(", "))));
}

QSqlQuery& Connection::query()
{
    State& s = *m_state;
    if (!s.last) {
        s.plain = std::make_unique<QSqlQuery>();
        s.last = s.plain.get();
    }
    return *s.last;
}

DatabaseError Connection::error(const QString& doing) const
{
    const State& s = *m_state;
    // The last statement's error, else the connection's (a transaction that did not begin).
    const QSqlError error = s.last && s.last->lastError().isValid()
        ? s.last->lastError()
        : QSqlDatabase::database(s.name, false).lastError();
    const QString code = error.nativeErrorCode();
    DatabaseError result { kindOf(code),
        QCoreApplication::translate("database", "The %1 refused %2: %3.")
            .arg(m_uri.shown(), doing, driverText(error)),
        code };
    if (s.cut || (code.isEmpty() && !QSqlDatabase::database(s.name, false).isOpen()))
        result.kind = DatabaseError::Unreachable;
    if (s.cut)
        result.message
            = QCoreApplication::translate("database", "The %1 gave no answer in time to %2.")
                  .arg(m_uri.shown(), doing);
    return result;
}

int Connection::generation() const
{
    return m_state->generation;
}

QString Connection::databaseId() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->databaseId;
}

void Connection::setDatabaseId(const QString& id)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->databaseId = id;
}

namespace {

// Connects the state's database; on the connection's thread, in the Connecting phase.
DbResult<void> openOn(Connection::State& s, QSqlDatabase& db)
{
    if (!QSqlDatabase::contains(s.name)) {
        db = QSqlDatabase::addDatabase(QLatin1String(kDriver), s.name);
        db.setHostName(s.uri.host);
        if (s.uri.port)
            db.setPort(*s.uri.port);
        db.setUserName(s.uri.user);
        db.setDatabaseName(s.uri.database);
        db.setConnectOptions(s.uri.options.join(QLatin1Char(';')));
    } else
        db = QSqlDatabase::database(s.name, false);
    if (db.isOpen())
        return {};
    s.forgetPrepared();
    if (db.open()) {
        ++s.generation;
        return {};
    }
    const QString why = driverText(db.lastError());
    // The driver says no more than that it failed: libpq's look tells a server that is not
    // there from one that said no, and both from parameters that were never tried.
    switch (PQping(s.conninfo.toUtf8().constData())) {
    case PQPING_NO_ATTEMPT:
        return failure(DatabaseError { DatabaseError::Refused,
            QCoreApplication::translate("database", "The database URL cannot be used: %1.")
                .arg(why),
            {} });
    case PQPING_OK:
        return failure(DatabaseError { DatabaseError::Denied,
            QCoreApplication::translate("database", "The %1 refused the connection: %2.")
                .arg(s.uri.shown(), why),
            {} });
    default:
        return failure(unreachableError(s.uri, why));
    }
}

} // namespace

Result<void, DatabaseError> Connection::run(const Work& work)
{
    const std::shared_ptr<State> state = m_state;
    State& s = *state;
    QMutexLocker oneCall(&s.calls);
    {
        QMutexLocker lock(&s.mutex);
        if (s.leftBehind)
            return failure(unreachable(
                QCoreApplication::translate("database", "an earlier call to it got no answer")));
        s.phase = State::Queued;
        s.cut = false;
        s.result.reset();
        s.last = nullptr;
    }
    // Work runs on the connection's thread; the caller waits below, and leaves it behind only
    // while it connects, before work has begun.
    QMetaObject::invokeMethod(s.context, [state, this, &work] {
        State& s = *state;
        QSqlDatabase db;
        auto enter = [&](State::Phase phase) {
            QMutexLocker lock(&s.mutex);
            if (s.leftBehind)
                return false;
            s.phase = phase;
            return true;
        };
        auto finish = [&](DbResult<void> result) {
            QMutexLocker lock(&s.mutex);
            s.socket = -1;
            if (PGconn* pg = db.isOpen() ? libpqConnection(db) : nullptr)
                s.socket = PQsocket(pg);
            s.result = std::move(result);
            s.phase = State::Done;
            s.changed.wakeAll();
        };
        // Connects when it must, then lets work run; false when the caller went.
        auto connect = [&]() -> std::optional<DbResult<void>> {
            if (!enter(State::Connecting))
                return std::nullopt;
            const bool wasOpen
                = QSqlDatabase::contains(s.name) && QSqlDatabase::database(s.name, false).isOpen();
            DbResult<void> opened = openOn(s, db);
            if (opened && !wasOpen) {
                if (PGconn* pg = libpqConnection(db)) {
                    PQsetNoticeProcessor(pg, ignoreNotice, nullptr);
                    QMutexLocker lock(&s.mutex);
                    s.socket = PQsocket(pg);
                }
            }
            if (!enter(State::Working))
                return std::nullopt;
            if (opened && !wasOpen
                && !QSqlQuery(db).exec(
                    QStringLiteral("SET statement_timeout = %1").arg(kStatementTimeoutMs)))
                opened = failure(error(QCoreApplication::translate("database", "a setting")));
            return opened;
        };
        std::optional<DbResult<void>> opened = connect();
        if (!opened)
            return;
        if (!*opened) {
            finish(std::move(*opened));
            return;
        }
        DbResult<void> result = work(db);
        bool cut;
        {
            QMutexLocker lock(&s.mutex);
            cut = s.cut;
        }
        // A connection the server dropped (it restarted) answers every query with an error;
        // one new connection, and the work once more. Not after a cut: the caller is done.
        if (!result && !cut && !(db.isOpen() && QSqlQuery(db).exec(QStringLiteral("SELECT 1")))) {
            db.close();
            s.forgetPrepared();
            opened = connect();
            if (!opened)
                return;
            result = *opened ? work(db) : std::move(*opened);
        }
        if (cut && db.isOpen()) {
            db.close();
            s.forgetPrepared();
        }
        finish(std::move(result));
    });

    QElapsedTimer waited;
    waited.start();
    QMutexLocker lock(&s.mutex);
    while (s.phase != State::Done) {
        qint64 left = kCallTimeoutMs - waited.elapsed();
        if (!common::processStop().isTripped())
            g_stopSeenAt = 0; // a window's next round
        else {
            qint64 seen = g_stopSeenAt;
            if (seen == 0) {
                const qint64 now = monotonicMs();
                g_stopSeenAt.compare_exchange_strong(seen, now);
                seen = g_stopSeenAt;
            }
            left = std::min(left, seen + kStopGraceMs - monotonicMs());
        }
        if (left > 0) {
            s.changed.wait(&s.mutex, std::min<qint64>(left, 20));
            continue;
        }
        if (s.phase == State::Working) {
            // Closing the socket ends libpq's wait at once, whatever the server does.
            if (!s.cut && s.socket >= 0)
                ::shutdown(s.socket, SHUT_RDWR);
            s.cut = true;
            s.changed.wait(&s.mutex, 20);
            continue;
        }
        // Not connected yet (or not begun): left behind, work never runs.
        s.leftBehind = true;
        return failure(unreachable(common::processStop().isTripped()
                ? QCoreApplication::translate("database", "no answer before the run stopped")
                : QCoreApplication::translate("database", "no answer in time")));
    }
    s.phase = State::Idle;
    return *s.result;
}

} // namespace at89::database
