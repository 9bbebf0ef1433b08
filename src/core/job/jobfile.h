#pragma once

#include "common/nativepath.h"
#include "common/result.h"
#include "job.h"

#include <QByteArray>
#include <QString>

// Job files: JSON, read strictly and written through a temporary copy.
//
//     {"format": "at89c2051-job", "version": 1, "chip": "AT89C2051", "image": "firmware.hex",
//      "image_sha256": "...", "steps": ["erase", "blank-check", "program", "verify", "lock"],
//      "ports": ["COM3", "sim:2"], "serial": {"file": "serials.txt", "address": "07FE",
//      "bytes": 2, "order": "big"}, "log": "production.csv", "alert": true}
//
// serial, log and alert may be left out (or null); keys a reader does not know are ignored.
namespace at89::job {

// Reads a job file. A job that breaks a rule of the format is refused whole, with one line that
// names the job file and the key (`job.at89job: "steps": "program" comes after "verify"; ...`):
// not JSON, another
// format, a newer version, an unknown chip or step, steps out of their order, several steps
// without program, a port twice or more than kMaxPorts ports, a serial number that does not
// fit the chip or goes into no programmed chip.
common::Result<Job> readJob(const common::NativePath& path);
// The same from the file's text; shownFile names the file in the error.
common::Result<Job> parseJob(const QByteArray& text, const QString& shownFile);

// Checks a job against the rules of jobs, as readJob does after reading one: steps once each, in
// their order, several only around program; 1 to kMaxPorts ports, each once; a serial number that
// fits the chip and goes into a programmed chip. The refusal names shownFile and the key, as
// readJob's does. A job edited in a window is checked here, never by writing it out and reading
// it back.
common::Status validate(const Job& job, const QString& shownFile);

// The job's text: the known keys in the order above, then the ones kept from reading.
QByteArray jobText(const Job& job);
// Writes the job through a temporary copy that then takes the file's place, so a failed save
// leaves an older job as it was. Fails with why.
common::Status saveJob(const common::NativePath& path, const Job& job);

// A file name of the job as the tool takes an argument (NativePath::fromArgument): an absolute
// one as it stands, a relative one from the folder of jobFile (itself such an argument).
QString jobFilePath(const QString& jobFile, const QString& path);

// How the job's steps read ("erase blank-check program").
QString stepsText(const std::vector<operations::Step>& steps);

} // namespace at89::job
