#include "roundcontroller.h"

#include "i18n/messages.h"
#include "lines/sessionlines.h"
#include "messagepresenter.h"
#include "portclaims.h"
#include "session/productionsession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <functional>

using at89::operations::Step;
using at89::session::PortFailure;
using at89::session::PortOutcome;
using at89::session::ProductionSession;
using at89::session::RoundTally;
using at89::session::SessionObserver;
using at89::session::SessionRequest;

namespace at89::gui {

// What the session's ports tell, handed to the window's thread: each call comes
// on a port's own thread and only posts.
class RoundRelay : public SessionObserver {
public:
    RoundRelay(QObject* receiver, std::vector<int> tiles, std::function<void(int, int)> step,
        std::function<void(int, int, int)> progress,
        std::function<void(int, const PortOutcome&)> outcome)
        : m_receiver(receiver)
        , m_tiles(std::move(tiles))
        , m_step(std::move(step))
        , m_progress(std::move(progress))
        , m_outcome(std::move(outcome))
    {
    }

    void stepBegan(int port, Step step) override
    {
        post([this, tile = tileOf(port), step] { m_step(tile, int(step)); });
    }
    void progress(int port, int maximum, int position) override
    {
        post([this, tile = tileOf(port), maximum, position] {
            m_progress(tile, maximum, position);
        });
    }
    void warning(int port, const QString& text) override
    {
        (void)port;
        (void)text;
    }
    void outcome(int port, const PortOutcome& outcome) override
    {
        post([this, tile = tileOf(port), outcome] { m_outcome(tile, outcome); });
    }

private:
    int tileOf(int port) const { return m_tiles[std::size_t(port)]; }
    template <typename F> void post(F&& call)
    {
        QMetaObject::invokeMethod(m_receiver, std::forward<F>(call), Qt::QueuedConnection);
    }

    QObject* m_receiver;
    std::vector<int> m_tiles;
    std::function<void(int, int)> m_step;
    std::function<void(int, int, int)> m_progress;
    std::function<void(int, const PortOutcome&)> m_outcome;
};

// A round that runs: what the session writes to, the session, and the thread it
// runs on.
struct Round {
    run::PreparedRun prepared; // owns the log and the serial source the session writes to
    std::unique_ptr<ProductionSession> session;
    std::unique_ptr<RoundRelay> relay;
    std::unique_ptr<QThread> thread;
    std::vector<int> tiles; // the tile of each of the session's ports
    std::vector<PortOutcome> outcomes;
    QElapsedTimer started;
};

RoundController::RoundController(const Services& services)
    : m_services(services)
{
}

RoundController::~RoundController()
{
    // The ports stop between two packets and give their numbers back before the
    // window goes.
    if (m_round) {
        m_round->session->stop();
        m_round->thread->wait();
        if (m_services.portClaims)
            m_services.portClaims->setRoundDevices({});
    }
}

bool RoundController::start(run::PreparedRun prepared, std::vector<int> tiles)
{
    if (m_round)
        return false;
    MessagePresenter& messages = *m_services.messages;
    // The log and the serial source, file or database: a database's connection
    // lives on a thread of its own, so the session's threads may use it.
    const auto opened = run::openSinks(prepared, [&messages](const run::RunNote& note) {
        if (note.kind == run::RunNote::LogSpooled)
            messages.showWarning(note.text);
    });
    if (!opened) {
        messages.showError(opened.error().message);
        return false;
    }
    auto round = std::make_unique<Round>();
    round->tiles = std::move(tiles);
    round->prepared = std::move(prepared);
    SessionRequest request = round->prepared.request;
    // Stop stops each port between two packets; the signals still end the
    // program.
    request.catchInterrupts = true;
    request.catchSignals = false;
    round->session = std::make_unique<ProductionSession>(
        std::move(request), round->prepared.ports, lines::sessionLines());
    try {
        round->session->prepare();
    } catch (const PortFailure& failure) {
        QStringList lines { failure.message };
        lines << failure.further;
        messages.showError(lines.join(QLatin1Char('\n')));
        return false;
    }

    QStringList devices;
    for (const auto& port : round->prepared.ports)
        devices << port.device;
    round->relay = std::make_unique<RoundRelay>(
        this, round->tiles, [this](int tile, int step) { emit stepBegan(tile, step); },
        [this](int tile, int maximum, int position) { emit progress(tile, maximum, position); },
        [this, session = round->session.get()](int tile, const PortOutcome& outcome) {
            QString serial;
            const auto at = std::find(m_round->tiles.begin(), m_round->tiles.end(), tile);
            const auto& port = session->ports()[std::size_t(at - m_round->tiles.begin())];
            if (port.serialNumber && outcome.status == session::kRunSucceeded)
                serial = QString::number(*port.serialNumber);
            emit portFinished(tile, outcome, serial);
        });
    Round* running = round.get();
    round->thread.reset(
        QThread::create([running] { running->outcomes = running->session->run(*running->relay); }));
    connect(round->thread.get(), &QThread::finished, this, &RoundController::ended,
        Qt::QueuedConnection);
    m_round = std::move(round);
    if (m_services.portClaims)
        m_services.portClaims->setRoundDevices(devices);
    m_round->started.start();
    m_round->thread->start();
    return true;
}

void RoundController::stop()
{
    if (m_round)
        m_round->session->stop();
}

QString RoundController::serialNumberOf(int tile) const
{
    if (!m_round)
        return {};
    const auto at = std::find(m_round->tiles.begin(), m_round->tiles.end(), tile);
    if (at == m_round->tiles.end())
        return {};
    const auto& port = m_round->session->ports()[std::size_t(at - m_round->tiles.begin())];
    return port.serialNumber ? QString::number(*port.serialNumber) : QString();
}

void RoundController::ended()
{
    if (!m_round)
        return;
    // The ports' last calls were posted before the thread ended: they are told
    // first.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    const std::unique_ptr<Round> round = std::move(m_round);
    const bool stopped = round->session->stoppedStatus() != 0;
    if (m_services.portClaims)
        m_services.portClaims->setRoundDevices({});
    emit finished(RoundTally::of(round->outcomes), stopped, round->started.elapsed());
}

} // namespace at89::gui
