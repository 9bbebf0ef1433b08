#pragma once

#include "common/result.h"
#include "serialnumbers.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace at89::production {

// The numbers that runs have taken from a serial-number file and not yet finished with, kept
// in a file of its own beside it (FILE.reserved) so that the number file keeps the format
// scripts read. A run that dies (SIGKILL, a power cut) leaves its numbers here, with who held
// them; only a person gives such a number back.
struct Reservation {
    SerialNumber number = 0;
    QString station; // the computer's name
    qint64 pid = 0;
    QDateTime since; // when the number was taken, UTC

    bool operator==(const Reservation&) const = default;
};

// Whether the run that holds a number still runs.
enum class HolderState {
    Running,
    Gone,
    Elsewhere, // another computer's run: not to be told from here
};
HolderState holderState(const Reservation& reservation);

// A reservation of this process, taken now.
Reservation ownReservation(SerialNumber number);

// The journal's text: a heading line, then one line a number (number, station, process, time,
// tab-separated; the station percent-encoded), ascending by number.
QByteArray journalText(const std::vector<Reservation>& reservations);
// Reads a journal's text; a failure says why (naming the line).
common::Result<std::vector<Reservation>> parseJournal(const QByteArray& text);
// The reservations that still stand against the numbers: a number that is the next new one or
// given back is in the pool, and an entry for it is a leftover of a run that died between its
// two writes.
std::vector<Reservation> standing(
    const std::vector<Reservation>& reservations, const SerialNumbers& numbers);

} // namespace at89::production
