#pragma once

#include <QProgressBar>

// Sets a progress bar without the synchronous repaint QProgressBar::setValue does: the paint
// would add to every step of a paced command, whose next pause paints the bar anyway.
inline void ShowProgress(QProgressBar& bar, int maximum, int position)
{
    const bool updates = bar.updatesEnabled();
    bar.setUpdatesEnabled(false);
    bar.setMaximum(maximum);
    bar.setValue(position);
    bar.setUpdatesEnabled(updates); // schedules one paint for the event loop
    if (updates)
        bar.update();
}
