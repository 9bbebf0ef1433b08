#include "productionsession.h"

#include "common/linetext.h"
#include "common/nativefile.h"
#include "i18n/filetexts.h"
#include "image/chips.h"
#include "production/portnames.h"
#include "session/portrun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

using at89::common::checkSaveTarget;
using at89::common::failure;
using at89::common::FileStatus;
using at89::common::NativePath;
using at89::common::oneLine;
using at89::common::printable;
using at89::common::Status;
using at89::i18n::fileProblemText;
using at89::i18n::kLanguageEnglish;
using at89::i18n::saveFailedText;
using at89::image::chipAt;
using at89::operations::Operation;
using at89::operations::Step;
using at89::operations::stepLogName;
using at89::production::expandPortTemplate;
using at89::production::hasPortPlaceholder;
using at89::production::LogRecord;
using at89::production::SerialNumber;
using at89::production::SerialPlacement;
using at89::production::SerialSource;
using at89::production::SerialTaken;

namespace at89::session {

namespace {

// A target that will be refused is refused before the chip is read.
void refuseSaveTarget(const QString& argument)
{
    const NativePath path = NativePath::fromArgument(argument);
    if (const FileStatus target = checkSaveTarget(path); !target)
        throw PortFailure { kRunFileProblem,
            oneLine(
                saveFailedText().arg(printable(path.shown()), fileProblemText(target.error()))) };
}

// One number for each port, before any chip is touched. When one cannot be had, the numbers
// taken go back (the newest first, so the next new number goes back down) and the command
// stops; a stop signal while it waits for the file's lock stops it at once. A source that
// cannot be reached stops it as a box that does not answer would.
void takeSerialNumbers(SerialSource& file, const SerialPlacement& placement,
    std::vector<SessionPort>& ports, const StopToken& stop)
{
    std::vector<SerialNumber> taken;
    for (SessionPort& port : ports) {
        const SerialTaken number
            = file.take(placement.largest(), [&stop] { return stop.isTripped(); });
        if (!number.ok()) {
            const bool interrupted = number.outcome == SerialTaken::Interrupted;
            const int status = interrupted                   ? stop.stoppedStatus()
                : number.outcome == SerialTaken::Unreachable ? int(kRunNoAnswer)
                                                             : int(kRunFileProblem);
            PortFailure failure { status,
                interrupted ? QCoreApplication::translate(
                    "session", "%1: the command stopped while waiting for %2; no chip was touched.")
                                  .arg(stop.stoppedBy(), file.awaited())
                            : number.error };
            // Each number that stays out told on its own, as after a chip.
            for (auto it = taken.rbegin(); it != taken.rend(); ++it)
                if (const Status back = file.giveBack(*it); !back)
                    failure.further << back.error();
            throw failure;
        }
        taken.push_back(number.number);
        port.serialNumber = number.number;
    }
}

} // namespace

ProductionSession::ProductionSession(
    SessionRequest request, std::vector<SessionPort> ports, PortLinkFactory lines)
    : m_request(std::move(request))
    , m_ports(std::move(ports))
    , m_lines(std::move(lines))
{
}

ProductionSession::~ProductionSession() = default;

void ProductionSession::prepare()
{
    if (m_request.catchInterrupts && m_request.catchSignals)
        m_interrupts.emplace(m_stop);
    if (m_request.serial)
        takeSerialNumbers(*m_request.serialFile, *m_request.serial, m_ports, m_stop);
}

std::vector<PortOutcome> ProductionSession::run(
    SessionObserver& observer, const std::function<void()>& whileWaiting)
{
    std::vector<PortOutcome> outcomes(m_ports.size());
    auto work = [&](int i) {
        const auto at = std::size_t(i);
        observer.portStarted(i);
        PortOutcome outcome = runPort(m_request, m_ports[at], observer, i, m_stop, m_lines);
        finishPort(i, outcome, observer);
        observer.outcome(i, outcome);
        outcomes[at] = std::move(outcome);
    };
    // A QThread each, so that the port's waits run an event loop of their own for its serial
    // port.
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < int(m_ports.size()); ++i) {
        threads.emplace_back(QThread::create(work, i));
        threads.back()->start();
    }
    for (const auto& thread : threads) {
        while (!thread->wait(QDeadlineTimer(100)))
            if (whileWaiting)
                whileWaiting();
    }
    if (whileWaiting)
        whileWaiting();
    return outcomes;
}

int ProductionSession::stoppedStatus() const
{
    return m_request.catchInterrupts && m_stop.isTripped() ? m_stop.stoppedStatus() : 0;
}

// After the chip: its number goes back unless the command succeeded, and the log gets the
// port's line. Either failing is told with the chip's own result and makes the status at
// least 2; a number that stays out is named in the log line too.
void ProductionSession::finishPort(int index, PortOutcome& outcome, SessionObserver& observer)
{
    const SessionRequest& job = m_request;
    const SessionPort& port = m_ports[std::size_t(index)];
    const int chipStatus = outcome.status;
    auto failed = [&outcome](const QString& why) {
        outcome.errors << why;
        outcome.status = std::max(outcome.status, int(kRunFileProblem));
    };
    QString notGivenBack;
    if (port.serialNumber && chipStatus != kRunSucceeded) {
        if (const Status back = job.serialFile->giveBack(*port.serialNumber); !back) {
            notGivenBack = back.error();
            failed(notGivenBack);
        }
    } else if (port.serialNumber) {
        // The number stays the chip's either way; a source that keeps a record of it says
        // when the record could not be made.
        if (const Status used = job.serialFile->markUsed(*port.serialNumber); !used)
            failed(used.error());
    }
    if (!job.log)
        return;
    LogRecord record;
    record.time = QDateTime::currentDateTimeUtc();
    record.host = job.host;
    record.port = port.label;
    record.device = port.device;
    record.chip = QString::fromLatin1(chipAt(job.chip)->name);
    record.command = job.commandName();
    record.imageFile = job.operation == Operation::Read
        ? NativePath::fromArgument(port.readTarget).shown()
        : job.imageFile;
    record.fileChecksum = outcome.fileChecksum;
    record.programmedChecksum = outcome.programmedChecksum;
    record.programmedSha256 = outcome.programmedSha256;
    for (const Step step : outcome.steps)
        record.steps << QLatin1String(stepLogName(step));
    record.result = outcome.result.in(kLanguageEnglish);
    if (!notGivenBack.isEmpty())
        record.result += QStringLiteral("; ") + notGivenBack;
    record.exitStatus = chipStatus;
    record.durationMs = outcome.durationMs;
    record.bytesReadBack = outcome.bytesReadBack;
    record.serialNumber = port.serialNumber;
    record.job = job.job;
    record.fileDigests = outcome.fileDigests;
    record.resultKey = QString::fromLatin1(outcome.result.key());
    QString notice;
    const Status appended = job.log->write(record, &notice);
    if (!notice.isEmpty())
        observer.warning(index, notice);
    if (!appended)
        failed(appended.error());
    else
        observer.logLineWritten(index, record);
}

void setReadTargets(const QString& file, std::vector<SessionPort>& ports)
{
    if (ports.size() > 1 && !hasPortPlaceholder(file))
        throw PortFailure { kRunFileProblem,
            QCoreApplication::translate("session",
                "With several ports, read needs {port} in the file name (read "
                "chip-{port}.bin), so that each port saves its own file.") };
    for (SessionPort& port : ports)
        port.readTarget = expandPortTemplate(file, port.label);
    for (std::size_t i = 0; i < ports.size(); ++i)
        for (std::size_t j = i + 1; j < ports.size(); ++j)
            if (ports[i].readTarget == ports[j].readTarget)
                throw PortFailure { kRunFileProblem,
                    QCoreApplication::translate("session",
                        "--port %1 and --port %2 would both save to \"%3\" ({port} is "
                        "the last part of a port's name, made fit for a file name).")
                        .arg(ports[i].label, ports[j].label,
                            NativePath::fromArgument(ports[i].readTarget).shown()) };
    for (const SessionPort& port : ports)
        refuseSaveTarget(port.readTarget);
}

} // namespace at89::session
