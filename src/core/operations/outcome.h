#pragma once

#include "i18n/messages.h"
#include "production/verifyreport.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class Programmer;
struct ChipInfo;

// Stable names of results for scripts, whatever the language and however the text changes.
namespace ResultKey {
inline constexpr const char* kSuccess = "success";
inline constexpr const char* kInterrupted = "interrupted";
inline constexpr const char* kFileProblem = "file-problem"; // a file could not be read or saved
inline constexpr const char* kError = "error"; // anything else that stopped the port
} // namespace ResultKey

// The key of a result of the message table: "success", "not-blank", "verify-failed",
// "read-short", "programming-failed", "no-answer", "line-lost", "port-cannot-open"; "error" for
// an entry that is no result.
const char* resultKey(Message message);

// A result in a few words: an entry of the message table with its arguments, or words of the
// caller's own (English, whatever the language) with a key of the caller's.
struct ResultText {
    std::optional<Message> message;
    QStringList arguments;
    QString words;
    const char* wordsKey = ResultKey::kError;

    static ResultText of(Message message, const QStringList& arguments = {})
    {
        return { message, arguments, {} };
    }
    static ResultText plain(const QString& words, const char* key = ResultKey::kError)
    {
        return { std::nullopt, {}, words, key };
    }
    static ResultText interrupted()
    {
        return plain(QStringLiteral("Interrupted"), ResultKey::kInterrupted);
    }
    bool isEmpty() const { return !message && words.isEmpty(); }
    // The result's stable key (ResultKey, resultKey()).
    const char* key() const { return message ? resultKey(*message) : wordsKey; }
    // As the message table has it, blanks included (the windows' labels and boxes).
    QString text(int language) const;
    // Without the blanks around it (a line of the tool, a field of the log).
    QString in(int language) const;
};

// What a read, a verify, a programming run or the automatic sequence came to, worked out once
// for the windows and the tool alike, which only show it.
struct OperationOutcome {
    ResultText result;
    bool ok = false;
    // Read: the last address that arrived, -1 when none did.
    int lastAddress = -1;
    // Read and verify: how many of the chip's bytes came back.
    std::optional<std::uint32_t> bytesReadBack;
    // A failed verify that read the chip: how many bytes differ and where.
    std::optional<VerifyReport> verifyReport;
    // A failed verify that brought fewer bytes than the chip holds: "Verify Failed: N of M
    // bytes came back".
    std::optional<ResultText> shortVerify;

    // The line that tells the result where a short read-back is more than "Verify Failed".
    const ResultText& headline() const { return shortVerify ? *shortVerify : result; }
    // The verify report as the windows' tooltip shows it: the short read-back above the
    // summary. Empty without a report.
    QString verifyToolTip(int language) const;
    // The verify report as the tool prints it below the result: the summary, then the first
    // differing bytes, one a line.
    QStringList verifyLines(int language) const;
};

// What the chip's read-back came to (Programmer::readChip just ran): success when every byte
// of the chip came back, else how many did.
OperationOutcome readOutcome(const Programmer& programmer);

// How a programming run ended: all its packets sent, or not.
OperationOutcome programmingOutcome(bool finished);

// What the automatic sequence's end came to, from AutoSequence::finish's result and what its
// verify read back.
OperationOutcome autoOutcome(Message result, const Programmer& programmer, const ImageBuffer& image,
    const std::vector<std::uint8_t>& readBack, const ChipInfo* chip);

// What a verify came to (Programmer::verifyChip just ran and said same or not): on a failure
// that read the chip, the report of image against readBack over the chip's size.
OperationOutcome verifyOutcome(const Programmer& programmer, bool same, const ImageBuffer& image,
    const std::vector<std::uint8_t>& readBack, const ChipInfo* chip);
