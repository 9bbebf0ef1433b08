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

class BarUi : public at89::link::ProgrammerEvents {
public:
    QProgressBar bar;
    void progress(int maximum, int position) override
    {
        at89::gui::showProgress(bar, maximum, position);
    }
    void progressMaximum(int maximum) override
    {
        at89::gui::showProgress(bar, maximum, bar.value());
    }
    void portStatus(at89::link::PortStatus) override { }
    void noAnswer() override { std::fprintf(stderr, "no response warning!\n"); }
};
