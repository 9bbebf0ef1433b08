#pragma once

#include "run/preparedrun.h"
#include "services.h"
#include "session/portoutcome.h"
#include "session/roundtally.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace at89::gui {

struct Round;

// A round of the production window: a prepared run's session on the ports of
// some tiles, on a thread of its own, its ports' news handed to the window's
// thread as signals. Stopping it stops each port between two packets; going
// away waits for that.
class RoundController : public QObject {
    Q_OBJECT

public:
    explicit RoundController(const Services& services);
    ~RoundController() override;

    bool isRunning() const { return m_round != nullptr; }
    // Opens the run's log and serial source, takes the serial numbers and starts
    // the session; tiles holds the tile of each of the run's ports. False, with
    // the reason in the error box, when it could not start: then no chip was
    // touched.
    bool start(run::PreparedRun prepared, std::vector<int> tiles);
    void stop();
    // The serial number the chip of a tile of the running round gets; empty for none.
    QString serialNumberOf(int tile) const;

signals:
    void stepBegan(int tile, int step);
    void progress(int tile, int maximum, int position);
    // serial: the chip's number, for a chip that succeeded.
    void portFinished(int tile, const session::PortOutcome& outcome, const QString& serial);
    // The round ended; every port's news came before. ms: from its start to its end.
    void finished(const session::RoundTally& tally, bool stopped, qint64 ms);

private:
    void ended();

    Services m_services;
    std::unique_ptr<Round> m_round;
};

} // namespace at89::gui
