/*
 * Runs the automatic sequence through the run's programmer. start() sends the erase and the blank
 * check, then starts the programming run. finish(), called on the run's last tick, verifies
 * against the run's image and writes the lock bits. Each step is announced to the observer before
 * anything is sent.
 */
#include "autosequence.h"

using at89::i18n::Message;
using at89::image::ChipInfo;
using at89::link::CommandResult;
using at89::link::Programmer;

namespace at89::operations {

AutoSequence::AutoSequence(ProgrammingRun& run)
    : m_run(run)
{
}

AutoStart AutoSequence::start(const AutoSteps& steps, const ChipInfo* chip)
{
    // Checked before any step is announced, so a missing chip throws with nothing sent to the box.
    if (steps.programming)
        requireChip(chip);
    Programmer& link = m_run.programmer();
    if (steps.erase) {
        begin(Step::Erase);
        // Any erase result other than Done ends the sequence at once and reads as a missing
        // programmer; the blank check and programming are skipped.
        if (link.eraseChip() != CommandResult::Done)
            return AutoStart::NoProgrammer;
    }
    if (steps.checkBlank) {
        begin(Step::BlankCheck);
        if (link.checkBlankChip() != CommandResult::Done)
            return AutoStart::CheckBlankFailed;
    }
    if (!steps.programming)
        return AutoStart::NoProgramming;
    begin(Step::Program);
    return m_run.start(chip) ? AutoStart::Programming : AutoStart::NoProgrammer;
}

Message AutoSequence::finish(bool verify, bool writeLockBits, std::vector<std::uint8_t>* readBack)
{
    // Cleared first, so with verify turned off the caller gets an empty read-back rather than an
    // older one.
    if (readBack)
        readBack->clear();
    Programmer& link = m_run.programmer();
    if (verify) {
        begin(Step::Verify);
        if (link.verifyChip(m_run.image(), readBack) != CommandResult::Done)
            return Message::VerifyFailed;
    }
    if (writeLockBits) {
        begin(Step::Lock);
        // Both lock bits go in one command; if it fails, the sequence stops without the success
        // message.
        if (link.writeLockBits(true, true) != CommandResult::Done)
            return Message::DeviceNoResponse;
    }
    return Message::AutoProgrammingSuccess;
}

} // namespace at89::operations
