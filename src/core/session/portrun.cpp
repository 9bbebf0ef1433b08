/*
 * Runs one command on one port and gathers what came of it into a PortOutcome. runPort builds a
 * PortReporter, which passes the programmer's progress, steps and warnings to the session's
 * observer. It then builds a PortSession, which owns the port's programmer and programming run on
 * the port's clock. The job's image, with the port's serial number written into its own copy, is
 * loaded before the port is opened and identified. Each command records its steps, checksums,
 * digests and result lines. Failures are thrown as PortFailure, LineLost or AppError and turned at
 * the end into a status, an error line and a result.
 */
#include "portrun.h"

#include "common/apperror.h"
#include "common/linetext.h"
#include "i18n/filetexts.h"
#include "i18n/messages.h"
#include "image/chips.h"
#include "image/intelhexwriter.h"
#include "link/linetrace.h"
#include "link/programmer.h"
#include "operations/autosequence.h"
#include "operations/errortext.h"
#include "operations/programmingrun.h"
#include "operations/tickpace.h"
#include "ports/portdiagnosis.h"
#include "ports/systemportfacts.h"

#include <QCoreApplication>

#include <memory>

using at89::common::AppError;
using at89::common::failure;
using at89::common::NativePath;
using at89::common::oneLine;
using at89::common::printable;
using at89::common::Status;
using at89::i18n::languageIndex;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::i18n::saveFailedText;
using at89::image::chipAt;
using at89::image::ChipInfo;
using at89::image::Digests;
using at89::image::digestsOf;
using at89::image::fillImage;
using at89::image::hexWordDigits;
using at89::image::ImageBuffer;
using at89::image::imageChecksum;
using at89::image::imageDigests;
using at89::image::ImageKind;
using at89::image::intelHexText;
using at89::image::kShownSize;
using at89::image::saveImageFile;
using at89::image::saveIntelHexFile;
using at89::link::Clock;
using at89::link::CommandResult;
using at89::link::LineLost;
using at89::link::PortOpenFailure;
using at89::link::PortStatus;
using at89::link::PortTrace;
using at89::link::Programmer;
using at89::link::ProgrammerEvents;
using at89::link::SerialLineFactory;
using at89::link::tracedLines;
using at89::operations::autoOutcome;
using at89::operations::AutoSequence;
using at89::operations::AutoStart;
using at89::operations::AutoSteps;
using at89::operations::errorText;
using at89::operations::Operation;
using at89::operations::OperationOutcome;
using at89::operations::programmingOutcome;
using at89::operations::ProgrammingRun;
using at89::operations::readOutcome;
using at89::operations::requireChip;
using at89::operations::ResultText;
namespace ResultKey = at89::operations::ResultKey;
using at89::operations::runTicks;
using at89::operations::Step;
using at89::operations::stepLogName;
using at89::operations::verifyOutcome;
using at89::ports::explainOpenFailure;
using at89::ports::PortDiagnosis;
using at89::ports::SystemPortFacts;
using at89::production::programmedChecksum;
using at89::production::programmedSha256;

namespace at89::session {

namespace {

// Message text is trimmed of surrounding whitespace so it sits as one report line.
QString msg(Message message)
{
    return messageText(message).trimmed();
}

// What the programmer reports of one port goes to the session's observer.
class PortReporter : public ProgrammerEvents {
public:
    // trace is null when the job keeps no trace; port is the index the observer knows the port by.
    PortReporter(SessionObserver& observer, int port, std::shared_ptr<PortTrace> trace)
        : m_observer(observer)
        , m_port(port)
        , m_trace(std::move(trace))
    {
    }

    void progress(int maximum, int position) override
    {
        m_observer.progress(m_port, maximum, position);
    }
    // Port status changes and missed answers are not reported per port; failures reach the outcome
    // through the thrown errors instead.
    void portStatus(PortStatus) override { }
    void noAnswer() override { }

    // A step of the command begins (the bar starts anew).
    void step(Step step)
    {
        // The trace is told the step before the observer, so traffic of the new step is logged
        // under its name.
        if (m_trace)
            m_trace->setStep(QLatin1String(stepLogName(step)));
        m_observer.stepBegan(m_port, step);
    }
    void endBar() { m_observer.progressEnded(m_port); }
    void warn(const QString& text) { m_observer.warning(m_port, text); }
    std::function<void(const QString&)> warner()
    {
        // The returned function holds this reporter, so it must not outlive it; in runPort the
        // reporter is declared before the session and so outlives the link.
        return [this](const QString& text) { warn(text); };
    }

    const std::shared_ptr<PortTrace>& trace() const { return m_trace; }

private:
    SessionObserver& m_observer;
    int m_port;
    std::shared_ptr<PortTrace> m_trace;
};

// Saves as the windows do, by the bytes of the name given: the raw image's 4096 bytes, or Intel
// HEX covering the chip's size. Returns the digests of the bytes saved.
Digests saveFile(const QString& argument, const ImageBuffer& image, ImageKind kind, int chipSize)
{
    // The path is taken from the argument's own bytes, as the windows take it.
    const NativePath path = NativePath::fromArgument(argument);
    const bool hex = kind == ImageKind::IntelHex;
    // Intel HEX covers only the chip's size; the raw image is saved whole.
    const Status saved = hex ? saveIntelHexFile(path, image, chipSize) : saveImageFile(path, image);
    if (!saved)
        throw PortFailure { kRunFileProblem,
            oneLine(saveFailedText().arg(printable(path.shown()), saved.error())) };
    // The digests are of the bytes saved: the generated HEX text, or the first kShownSize bytes of
    // the raw image.
    return hex ? digestsOf(intelHexText(image, chipSize)) : imageDigests(image, int(kShownSize));
}

// Owns one port's programmer and programming run. The run's tick hooks are left empty because
// runTicks drives the ticks itself on the port's clock.
class PortSession : public ProgrammingRun::Host {
public:
    // ownInterrupts: the stop signals are caught only while the programming run ticks (one
    // port, nothing to tidy up); otherwise the caller catches them for the whole command.
    PortSession(const SessionPort& port, int chip, PortReporter& ui, PortLink portLink,
        StopToken& stop, bool ownInterrupts)
        : m_port(port)
        , m_chip(chip)
        , m_ui(ui)
        , m_stop(stop)
        , m_ownInterrupts(ownInterrupts)
        , m_clock(std::move(portLink.clock))
        , m_finished(std::move(portLink.finished))
    {
        SerialLineFactory lines = std::move(portLink.lines);
        // With a trace, every line the programmer opens is wrapped so its traffic is logged on the
        // port's clock, marked virtual for a simulated box.
        if (const std::shared_ptr<PortTrace>& trace = m_ui.trace()) {
            trace->setClock(*m_clock, portLink.virtualClock);
            lines = tracedLines(std::move(lines), trace);
        }
        m_link = std::make_unique<Programmer>(
            *m_clock, m_ui, std::move(lines), [this] { return m_chip; });
        // The run is bound to m_image and m_link. Both are declared before it, so they are built
        // first and destroyed after it.
        m_run = std::make_unique<ProgrammingRun>(*m_link, m_image, *this);
        // Taken after the programmer and run exist, so elapsedMs measures the port's work from
        // here on.
        m_startUs = m_clock->nowUs();
    }
    ~PortSession() override
    {
        // Runs when runPort's session pointer goes out of scope, after the outcome has its
        // duration: the bar is closed and the link's finishing work runs, whatever the result.
        m_ui.endBar();
        if (m_finished)
            m_finished();
    }

    ImageBuffer& image() { return m_image; }
    Programmer& link() { return *m_link; }
    ProgrammingRun& run() { return *m_run; }
    const ChipInfo* chip() const { return chipAt(m_chip); }
    // The port's time so far, on its own clock (virtual in tests).
    qint64 elapsedMs() const { return (m_clock->nowUs() - m_startUs) / 1000; }

    // Opens the port and makes sure the programmer answers.
    void connect()
    {
        // Opening the port is part of the identify step: a port that does not open failed it.
        m_ui.step(Step::Identify);
        // A port already known to be unreadable fails the identify step with that text, without an
        // attempt to open it.
        if (!m_port.unreadable.isEmpty())
            throw PortFailure { kRunNoAnswer, m_port.unreadable,
                ResultText::of(Message::PortCannotOpen) };
        if (const auto opened = m_link->openPort(m_port.label); !opened)
            throw PortFailure { kRunNoAnswer, whyPortDoesNotOpen(opened.error().line),
                ResultText::of(Message::PortCannotOpen) };
        // Identify only asks; requirePresent turns a silent programmer into a no-answer failure.
        m_link->identify();
        requirePresent();
    }
    // The port status and why the port does not open, with the fix where one is known.
    QString whyPortDoesNotOpen(const std::optional<PortOpenFailure>& failure) const
    {
        // With no details of the open failure, the message names only the device.
        if (!failure)
            return QStringLiteral("%1: %2").arg(msg(Message::PortCannotOpen), m_port.device);
        const PortDiagnosis why = explainOpenFailure(
            SystemPortFacts(), failure->device, failure->error, failure->reason, languageIndex());
        QString text = msg(Message::PortCannotOpen) + QStringLiteral(":\n") + printable(why.reason);
        if (!why.fix.isEmpty())
            text += QLatin1Char('\n') + messageText(Message::PortFixLine).arg(printable(why.fix));
        // The reason and fix lines are joined into one line, as PortFailure carries one line.
        return oneLine(text);
    }

    void requirePresent()
    {
        if (!m_link->isPresent())
            noProgrammer();
    }
    [[noreturn]] void noProgrammer() const
    {
        throw PortFailure { kRunNoAnswer,
            QCoreApplication::translate(
                "session", "%1 on %2: check the port setting, the RS232 cable and the power.")
                .arg(msg(Message::DeviceNoResponse), m_port.device),
            ResultText::of(Message::DeviceNoResponse) };
    }

    // Runs the programming run's ticks, one every 120 ms, until it ends. Ctrl-C stops it
    // between two packets.
    void program()
    {
        m_ui.step(Step::Program);
        // A refused start ends the port as no answer when the programmer is not present; otherwise
        // the ticks still run.
        if (!m_run->start(chip()))
            requirePresent();
        runTicks();
    }

    // Runs the ticks of a started programming run until it ends.
    void runTicks()
    {
        {
            // The stop signals are caught only inside this block, so they are released before the
            // failure is thrown.
            std::optional<InterruptScope> interrupts;
            if (m_ownInterrupts)
                interrupts.emplace(m_stop);
            ::runTicks(*m_clock, *m_run, [this] { return m_stop.isTripped(); });
        }
        // Not tripped means the run ended on its own, finished or failed, and the caller reads its
        // result.
        if (!m_stop.isTripped())
            return;
        // A stop in the run's last tick finds the chip programmed all the same.
        if (!m_run->isRunning())
            throw PortFailure { m_stop.stoppedStatus(),
                QCoreApplication::translate("session",
                    "%1: the programming run had sent all %2 packets; nothing after it "
                    "was done.")
                    .arg(m_stop.stoppedBy())
                    .arg(chip()->packets),
                ResultText::interrupted() };
        // The run is stopped before the throw, so no further packets go out.
        m_run->stop();
        throw PortFailure { m_stop.stoppedStatus(),
            QCoreApplication::translate("session",
                "%1: the programming run stopped after %2 of %3 packets; the chip is "
                "only partly programmed.")
                .arg(m_stop.stoppedBy())
                .arg(m_run->packetPosition() / 16)
                .arg(chip()->packets),
            ResultText::interrupted() };
    }

    void startTicks() override { }
    void stopTicks() override { }
    void programmingFinished() override { }

private:
    SessionPort m_port;
    int m_chip;
    PortReporter& m_ui;
    StopToken& m_stop;
    bool m_ownInterrupts;
    std::shared_ptr<Clock> m_clock;
    std::function<void()> m_finished;
    ImageBuffer m_image {};
    std::unique_ptr<Programmer> m_link;
    std::unique_ptr<ProgrammingRun> m_run;
    std::int64_t m_startUs = 0;
};

} // namespace

// Every failure is caught here and becomes the outcome's status, errors and result. Only what the
// catches below do not name leaves runPort.
PortOutcome runPort(const SessionRequest& job, const SessionPort& port, SessionObserver& observer,
    int index, StopToken& stop, const PortLinkFactory& lines)
{
    PortOutcome outcome;
    PortReporter ui(
        observer, index, job.trace ? std::make_shared<PortTrace>(job.trace, port.label) : nullptr);
    const std::optional<Operation> command = job.operation;
    // Declared after ui, so the session, which holds a reference to it, is destroyed first.
    std::unique_ptr<PortSession> session;
    // A step begins: the command stops before it when a stop signal came, else the log and
    // the progress line name it.
    auto begin = [&](Step step) {
        // Only when the caller catches stop signals for the whole command is a stop checked
        // between steps; otherwise the session catches them during the ticks alone.
        if (job.catchInterrupts && stop.isTripped())
            throw PortFailure { stop.stoppedStatus(),
                QCoreApplication::translate(
                    "session", "%1: the command stopped before its %2 step.")
                    .arg(stop.stoppedBy(), QLatin1String(stepLogName(step))),
                ResultText::interrupted() };
        // Steps are recorded as they begin, so a failed port still shows where it stopped.
        outcome.steps.push_back(step);
    };
    auto lastStepWas
        = [&](Step step) { return !outcome.steps.empty() && outcome.steps.back() == step; };
    // The checksum and SHA-256 are taken as programming begins, of the image with its serial
    // number, so even a stopped run reports what the chip was being programmed with.
    auto programming = [&] {
        const int size = session->chip()->flashSize;
        outcome.programmedChecksum = programmedChecksum(session->image(), size);
        outcome.programmedSha256 = programmedSha256(session->image(), size);
    };
    // The result line, and whether the operation succeeded (else the status is 1).
    auto report = [&](Message result, bool ok) {
        // resultLine is the index the result line is about to take in out.
        outcome.resultLine = int(outcome.out.size());
        outcome.out << msg(result);
        outcome.result = ResultText::of(result);
        outcome.status = ok ? kRunSucceeded : kRunFailed;
    };
    // A failed verify that read the chip: its result line ("Verify Failed", or how few bytes
    // came back), how many bytes differ and where, then the first of them, one a line.
    auto verifyFailed = [&](const OperationOutcome& verified) {
        // A failed verify is reported in the observer's language, followed by its per-byte lines,
        // with status failed.
        outcome.result = verified.headline();
        outcome.resultLine = int(outcome.out.size());
        outcome.out << outcome.result.in(languageIndex());
        outcome.out << verified.verifyLines(languageIndex());
        outcome.verifyReport = verified.verifyReport;
        outcome.status = kRunFailed;
    };
    auto run = [&] {
        session = std::make_unique<PortSession>(
            port, job.chip, ui, lines(port, job.switches, ui.warner()), stop, !job.catchInterrupts);
        if (command == Operation::Programming || command == Operation::Verify
            || command == Operation::Auto) {
            session->image() = job.image;
            // The file checksum and digests are of the job's image before the serial number is
            // written; only the session's copy gets the number.
            outcome.fileChecksum = imageChecksum(job.image);
            outcome.fileDigests = job.fileDigests;
            if (const ChipInfo* chip = chipAt(job.chip))
                outcome.imageDigests = imageDigests(job.image, chip->flashSize);
            // Each chip its own number, in its own copy of the image.
            if (port.serialNumber)
                job.serial->write(session->image(), *port.serialNumber);
        }
        // Identify is recorded before connect, so a port that will not open shows the identify
        // step as its last.
        begin(Step::Identify);
        session->connect();
        Programmer& link = session->link();

        // No operation only checks that the programmer answers.
        if (!command) {
            ui.endBar();
            outcome.out << QCoreApplication::translate("session", "Programmer present on %1")
                               .arg(port.device);
            outcome.result = ResultText::fixed(
                QT_TRANSLATE_NOOP("session", "Programmer present"), ResultKey::kSuccess);
        } else if (command == Operation::Erase) {
            begin(Step::Erase);
            // begin records the step and checks for a stop; ui.step announces it to the trace and
            // observer.
            ui.step(Step::Erase);
            // Any erase result other than Done is taken as a programmer that did not answer.
            if (link.eraseChip() != CommandResult::Done)
                session->noProgrammer();
            ui.endBar();
            report(Message::EraseSuccess, true);
        } else if (command == Operation::CheckBlank) {
            begin(Step::BlankCheck);
            ui.step(Step::BlankCheck);
            // A chip that is not blank is a failed result with a result line, not a thrown
            // failure.
            const bool blank = link.checkBlankChip() == CommandResult::Done;
            ui.endBar();
            report(blank ? Message::CheckBlankOk : Message::CheckBlankFailed, blank);
        } else if (command == Operation::Programming) {
            requireChip(session->chip());
            begin(Step::Program);
            programming();
            session->program();
            ui.endBar();
            report(*programmingOutcome(true).result.message, true);
        } else if (command == Operation::Read) {
            begin(Step::Read);
            ui.step(Step::Read);
            // The buffer is zeroed so bytes the read does not reach are saved as 0x00.
            fillImage(session->image(), 0x00);
            link.readChip(session->image().data());
            ui.endBar();
            // Presence is checked after the read, so a programmer that went silent mid-read ends
            // as no answer.
            session->requirePresent();
            const OperationOutcome read = readOutcome(link);
            outcome.bytesReadBack = read.bytesReadBack;
            // A short read-back is not the chip: nothing is saved.
            if (!read.ok)
                throw PortFailure { kRunFailed, read.result.in(languageIndex()), read.result };
            const int size = session->chip()->flashSize;
            // The read is saved in the job's read format and only up to the chip's size when saved
            // as HEX.
            outcome.fileDigests = saveFile(port.readTarget, session->image(), job.readFormat, size);
            outcome.fileChecksum = imageChecksum(session->image());
            outcome.imageDigests = imageDigests(session->image(), size);
            // The last address is cut to 16 bits to print as four hex digits.
            const auto last = static_cast<std::uint16_t>(read.lastAddress);
            outcome.out << msg(Message::StopAddress) + QLatin1Char(' ')
                    + QString::fromLatin1(hexWordDigits(last));
            outcome.out << msg(Message::CheckSum) + QLatin1Char(' ')
                    + QString::fromLatin1(hexWordDigits(imageChecksum(session->image())));
            report(*read.result.message, true);
        } else if (command == Operation::Verify) {
            requireChip(session->chip());
            begin(Step::Verify);
            ui.step(Step::Verify);
            std::vector<std::uint8_t> readBack;
            const bool same = link.verifyChip(session->image(), &readBack) == CommandResult::Done;
            ui.endBar();
            session->requirePresent();
            const OperationOutcome verified
                = verifyOutcome(link, same, session->image(), readBack, session->chip());
            outcome.bytesReadBack = verified.bytesReadBack;
            if (!verified.ok)
                verifyFailed(verified);
            else
                report(*verified.result.message, true);
        } else if (command == Operation::WriteLockBit) {
            begin(Step::Lock);
            ui.step(Step::Lock);
            if (link.writeLockBits(job.lockBit1, job.lockBit2) != CommandResult::Done)
                session->noProgrammer();
            ui.endBar();
            report(Message::WriteLockBitSuccess, true);
        } else { // auto
            AutoSteps steps;
            // Programming always runs; erase and blank check follow the job's switches.
            steps.erase = !job.noErase;
            steps.checkBlank = !job.noBlankCheck;
            steps.programming = true;
            AutoSequence sequence(session->run());
            sequence.setStepObserver([&](Step step) {
                // Lock follows verify, so the transfer count is taken now, before the lock
                // command, while it still tells the verify's bytes.
                if (step == Step::Lock && lastStepWas(Step::Verify))
                    outcome.bytesReadBack = link.transferCount(); // of the verify just done
                begin(step);
                if (step == Step::Program)
                    programming();
                ui.step(step);
            });
            // A blank check that fails ends the command with a failed result and no throw; a
            // missing programmer throws before reaching the cases after it.
            switch (sequence.start(steps, session->chip())) {
            case AutoStart::CheckBlankFailed:
                ui.endBar();
                report(Message::CheckBlankFailed, false);
                return;
            case AutoStart::NoProgrammer:
                session->noProgrammer();
            case AutoStart::NoProgramming:
            case AutoStart::Programming:
                break;
            }
            session->runTicks();
            std::vector<std::uint8_t> readBack;
            // Verify and lock run unless the job turned them off; the result names the first thing
            // that went wrong or the success.
            const Message result = sequence.finish(!job.noVerify, !job.noLock, &readBack);
            ui.endBar();
            // With lock turned off, verify is the last step and its count is still current.
            if (lastStepWas(Step::Verify))
                outcome.bytesReadBack = link.transferCount();
            const OperationOutcome finished
                = autoOutcome(result, link, session->image(), readBack, session->chip());
            // Presence is checked first, so a programmer that went silent is reported as no answer
            // rather than a verify failure.
            if (result == Message::VerifyFailed) {
                session->requirePresent();
                verifyFailed(finished);
                return;
            }
            if (result == Message::DeviceNoResponse)
                session->noProgrammer();
            report(*finished.result.message, true);
        }
    };
    try {
        run();
    } catch (const PortFailure& exit) {
        outcome.status = exit.status;
        outcome.errors << exit.message;
        // A failure's own result comes first; without one, a file problem keeps its key and
        // anything else gets the message as plain text.
        outcome.result = !exit.result.isEmpty() ? exit.result
            : exit.status == kRunFileProblem
            ? ResultText::plain(exit.message, ResultKey::kFileProblem)
            : ResultText::plain(exit.message);
    } catch (const LineLost& lost) {
        // A lost line is reported as no answer, with the port-lost result.
        outcome.status = kRunNoAnswer;
        outcome.errors << errorText(lost);
        outcome.result = ResultText::of(Message::PortLost);
    } catch (const AppError& error) {
        // Other application errors count as file problems, and their text is also the result.
        outcome.status = kRunFileProblem;
        outcome.errors << errorText(error);
        outcome.result = ResultText::plain(outcome.errors.last());
    }
    // A failure before the session exists, such as one from the link factory, leaves the duration
    // at 0.
    if (session)
        outcome.durationMs = session->elapsedMs();
    return outcome;
}

} // namespace at89::session
