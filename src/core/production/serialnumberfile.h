#pragma once

#include "common/nativepath.h"
#include "common/result.h"
#include "serialjournal.h"
#include "serialnumbers.h"
#include "serialsource.h"

#include <QMutex>
#include <QString>

#include <functional>

namespace at89::production {

// The serial-number file shared by the ports of a run (threads: share one object) and by runs
// in several processes. take() and giveBack() each hold a lock on the file (FILE.lock beside
// it, a QLockFile, after the file's symbolic links) while they read it and write it back
// atomically, so no number is handed out twice and none is lost, whoever else takes numbers
// at the same time. A failed call leaves the file as it was.
//
// What stands at the lock path is looked at before the lock is tried: a FIFO, a device, a
// socket or a folder there is refused at once (opening it could block for ever), and a lock file
// that still does not read as one 100 ms later (one is empty for a moment while it is written)
// is reported as damaged and left where it is. A file with more than one name (hard links) is
// refused: two runs through two names would lock two lock files and share out one number twice.
//
// Each number handed out is kept in a journal beside the file (FILE.reserved, see
// SerialJournal) with this station, this process and the time, until its chip succeeded
// (markUsed) or it came back (giveBack): a run that dies leaves its numbers there, and only a
// person gives them back (release). The first time a run holds the lock it removes the
// temporary files that a run which died while saving left beside the file and the journal.
class SerialNumberFile : public SerialSource {
public:
    explicit SerialNumberFile(const common::NativePath& path, int lockTimeoutMs = 10000);

    using Taken = SerialTaken;

    // Hands out the smallest number given back, or else the next new one (and advances it). A
    // number above largest is not handed out: the file stays as it was (TooLarge), so a
    // command can stop before any chip is touched. While it waits for the lock it asks
    // stopped (when given) every few milliseconds, and gives up at once when it says so.
    Taken take(SerialNumber largest = kLargestSerialNumber,
        const std::function<bool()>& stopped = {}) override;
    // Returns a number that take() handed out, for a chip that did not succeed. Fails with why
    // it could not ("number 900 was not given back to serials.txt: No space left on device").
    // Giving back the newest number lowers the next new number instead of
    // listing it: the file stays short and the numbers handed out are the same.
    common::Status giveBack(SerialNumber number) override;
    // The chip of the number succeeded: it leaves the journal.
    common::Status markUsed(SerialNumber number) override;
    // The file as it stands, read under the lock.
    common::Result<SerialNumbers> read() const;
    // The file and the numbers reserved in its journal, read under the lock.
    struct Reserved {
        SerialNumbers numbers;
        std::vector<Reservation> reservations; // ascending by number
    };
    common::Result<Reserved> reserved() const;
    // Gives a reserved number back on a person's word: refused (with the reason as the error)
    // for a number not reserved or whose run still runs, and, without force, for a number whose
    // run is gone or cannot be checked, since a chip that passed may carry it.
    common::Status release(SerialNumber number, bool force);

    const common::NativePath& path() const { return m_path; }
    // The lock file's name, and the journal's.
    QString lockPath() const;
    QString journalPath() const;
    QString awaited() const override;

private:
    // Why an update was not done: a sentence that names the file, and the reason alone.
    struct Refusal {
        QString message;
        QString reason;
        bool interrupted = false;
    };
    template <typename Change>
    common::Result<void, Refusal> update(
        Change change, const std::function<bool()>& stopped = {}) const;
    QString canonicalPath() const;
    QString journalRefusal(const QString& reason) const;

    common::NativePath m_path;
    int m_lockTimeoutMs;
    // The threads of one process queue here, rather than in the lock file's polling.
    mutable QMutex m_mutex;
    mutable bool m_tidied = false; // the temporary files a dead run left are removed
};

} // namespace at89::production
