/*
 * Turns session events from several ports into updates of a shared PortBoard. A port's start and
 * each of its steps set that port's step text, and progress sets its filled share. Its outcome
 * sets the result, in the current language, together with the duration. Warnings are kept apart,
 * one list per port, each flattened to one line, to be read through warnings() after the run.
 */
#pragma once

#include "common/linetext.h"
#include "i18n/messages.h"
#include "portboard.h"
#include "session/sessionobserver.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <vector>

namespace at89::cli {

// Several ports, each on its own thread: its line of the board, warnings kept for the end.
class BoardObserver : public session::SessionObserver {
public:
    BoardObserver(PortBoard& board, std::size_t ports)
        : m_board(board)
        , m_warnings(ports)
    {
    }

    void portStarted(int port) override
    {
        m_board.setStep(port, QCoreApplication::translate("cli", "Starting"));
    }
    void progress(int port, int maximum, int position) override
    {
        // A zero or negative maximum gives no share to fill, so the board keeps the port's last
        // progress.
        if (maximum <= 0)
            return;
        m_board.setProgress(port, PortBoard::filledOf(maximum, position));
    }
    void stepBegan(int port, operations::Step step) override
    {
        m_board.setStep(port, operations::stepDisplayName(step));
    }
    // Each port writes its own list only.
    void warning(int port, const QString& text) override
    {
        m_warnings[std::size_t(port)] << common::oneLine(text);
    }
    void outcome(int port, const session::PortOutcome& outcome) override
    {
        m_board.setDone(port, outcome.result.in(i18n::languageIndex()), outcome.durationMs);
    }

    const QStringList& warnings(std::size_t port) const { return m_warnings[port]; }

private:
    PortBoard& m_board;
    std::vector<QStringList> m_warnings;
};

} // namespace at89::cli
