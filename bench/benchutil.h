#pragma once

// What the programmer benchmarks share: process CPU time, and a progress bar shown the way the
// main window shows it.
#include "link/programmer.h"
#include "progress.h"

#include <QProgressBar>

#include <sys/resource.h>

#include <cstdio>

inline double cpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class BarUi : public at89::link::ProgrammerUi {
public:
    QProgressBar bar;
    void setProgress(int maximum, int position) override
    {
        at89::gui::showProgress(bar, maximum, position);
    }
    void setProgressMaximum(int maximum) override
    {
        at89::gui::showProgress(bar, maximum, bar.value());
    }
    void showPortStatus(at89::i18n::Message) override { }
    void showNoResponseWarning() override { std::fprintf(stderr, "no response warning!\n"); }
    void refreshCaptions() override { }
};
