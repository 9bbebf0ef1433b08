/*
 * Adapts a ProgrammingRun to a TickSource. The run starts and stops the ticks through its Host
 * hooks, and its end or failure goes to whichever handlers are set.
 */
#include "pacedrun.h"

using at89::image::ImageBuffer;
using at89::link::Programmer;

namespace at89::operations {

PacedRun::PacedRun(Programmer& programmer, const ImageBuffer& image, TickSource& ticks)
    : m_ticks(ticks)
    , m_run(programmer, image, *this)
{
}

void PacedRun::tick()
{
    if (!m_ticks.isTicking())
        return;
    m_run.tick();
}

void PacedRun::stop()
{
    m_run.stop();
    m_ticks.stop();
}

void PacedRun::programmingFinished()
{
    if (m_finished)
        m_finished();
}

void PacedRun::programmingFailed()
{
    if (m_failed)
        m_failed();
}

} // namespace at89::operations
