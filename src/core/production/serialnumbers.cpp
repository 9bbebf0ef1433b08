#include "serialnumbers.h"

#include "i18n/filetexts.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

namespace {

// A serial-number file is a few numbers; anything this large is not one.
constexpr qint64 kMaxFileSize = 1024 * 1024;
constexpr int kMaxDigits = 18;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// At least four upper-case hex digits, as the hex view shows an address.
QString hexDigits(int value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// QLockFile's own wait doubles its pause up to 5 s; runs that each hold the lock for a few
// milliseconds are better served by looking again every few milliseconds.
bool acquire(QLockFile& lock, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

// A reason from the system, to go before a full stop of our own.
QString withoutStop(QString text)
{
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString bytesWord(int bytes)
{
    return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

std::optional<SerialNumbers> parseSerialNumbers(const QByteArray& text, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<SerialNumbers> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QByteArray body = text;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    SerialNumbers numbers;
    bool haveNext = false;
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QByteArray line = lines[index];
        if (line.endsWith('\r'))
            line.chop(1);
        qsizetype begin = 0;
        qsizetype end = line.size();
        while (begin < end && isBlank(line[begin]))
            ++begin;
        while (end > begin && isBlank(line[end - 1]))
            --end;
        if (begin == end)
            continue;
        const QByteArray digits = line.mid(begin, end - begin);
        const qsizetype lineNumber = index + 1;
        const bool allDigits = std::all_of(
            digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!allDigits)
            return fail(QStringLiteral("line %1 is not a decimal number (digits 0-9 only).")
                            .arg(lineNumber));
        if (digits.size() > kMaxDigits)
            return fail(QStringLiteral("the number on line %1 has more than %2 digits.")
                            .arg(lineNumber)
                            .arg(kMaxDigits));
        SerialNumber value = 0;
        for (char c : digits)
            value = value * 10 + SerialNumber(c - '0');
        if (!haveNext) {
            numbers.next = value;
            haveNext = true;
            continue;
        }
        if (value >= numbers.next)
            return fail(QStringLiteral("the number %1 on line %2 is given back but was never "
                                       "handed out: it is not below the next number, %3.")
                            .arg(value)
                            .arg(lineNumber)
                            .arg(numbers.next));
        numbers.givenBack.push_back(value);
    }
    if (!haveNext)
        return fail(QStringLiteral("it holds no number; its first line must be the next serial "
                                   "number."));
    std::sort(numbers.givenBack.begin(), numbers.givenBack.end());
    const auto twice = std::adjacent_find(numbers.givenBack.begin(), numbers.givenBack.end());
    if (twice != numbers.givenBack.end())
        return fail(QStringLiteral("the number %1 is given back twice.").arg(*twice));
    return numbers;
}

QByteArray serialNumbersText(const SerialNumbers& numbers)
{
    QByteArray text = QByteArray::number(numbers.next) + '\n';
    for (SerialNumber number : numbers.givenBack)
        text += QByteArray::number(number) + '\n';
    return text;
}

SerialNumberFile::SerialNumberFile(const NativePath& path, int lockTimeoutMs)
    : m_path(path)
    , m_lockTimeoutMs(lockTimeoutMs)
{
}

QString SerialNumberFile::lockPath() const
{
    // After the links, so that two names of one file share one lock.
#ifndef Q_OS_WIN
    const QString name = QFile::decodeName(m_path.bytes());
#else
    const QString name = m_path.text();
#endif
    const QString canonical = QFileInfo(name).canonicalFilePath();
    return (canonical.isEmpty() ? name : canonical) + QStringLiteral(".lock");
}

// Runs change(numbers) on the file's numbers under the lock and writes them back when it
// returns true. Returns why that could not be done, or an empty text.
template <typename Change> QString SerialNumberFile::update(Change change) const
{
    const QString shown = m_path.shown();
    QMutexLocker threads(&m_mutex);
    QLockFile lock(lockPath());
    if (!acquire(lock, m_lockTimeoutMs)) {
        switch (lock.error()) {
        case QLockFile::LockFailedError:
            return QStringLiteral("The serial-number file \"%1\" stayed locked by another run for "
                                  "%2 s (lock file \"%3\").")
                .arg(shown)
                .arg(m_lockTimeoutMs / 1000.0)
                .arg(lockPath());
        case QLockFile::PermissionError:
            return QStringLiteral("The serial-number file \"%1\" cannot be locked: no lock file "
                                  "\"%2\" may be made beside it.")
                .arg(shown, lockPath());
        default:
            return QStringLiteral("The serial-number file \"%1\" cannot be locked (lock file "
                                  "\"%2\").")
                .arg(shown, lockPath());
        }
    }
    const FileRead read = readRegularFile(m_path, kMaxFileSize);
    if (read.problem && read.problem.missing)
        return QStringLiteral("The serial-number file \"%1\" cannot be read: %2. Make it with the "
                              "first serial number on its first line.")
            .arg(shown, withoutStop(fileProblemText(read.problem)));
    if (read.problem)
        return QStringLiteral("The serial-number file \"%1\" cannot be read: %2.")
            .arg(shown, withoutStop(fileProblemText(read.problem)));
    if (read.bytes.size() > kMaxFileSize)
        return QStringLiteral("The serial-number file \"%1\" cannot be used: it is larger than "
                              "%2 bytes.")
            .arg(shown)
            .arg(kMaxFileSize);
    QString why;
    std::optional<SerialNumbers> numbers = parseSerialNumbers(read.bytes, &why);
    if (!numbers)
        return QStringLiteral("The serial-number file \"%1\" cannot be used: %2").arg(shown, why);
    why.clear();
    if (!change(*numbers, why))
        return why;
    if (const FileProblem problem = saveFileAtomically(m_path, serialNumbersText(*numbers)))
        return QStringLiteral("The serial-number file \"%1\" cannot be written: %2.")
            .arg(shown, withoutStop(fileProblemText(problem)));
    return {};
}

SerialNumberFile::Taken SerialNumberFile::take(SerialNumber largest)
{
    Taken taken;
    const QString error = update([&](SerialNumbers& numbers, QString& why) {
        const bool fromGivenBack = !numbers.givenBack.empty();
        const SerialNumber number = fromGivenBack ? numbers.givenBack.front() : numbers.next;
        if (number > largest) {
            taken.outcome = Taken::TooLarge;
            taken.number = number;
            why = QStringLiteral("The next serial number in \"%1\", %2, is larger than %3, the "
                                 "largest the serial number's bytes hold.")
                      .arg(m_path.shown())
                      .arg(number)
                      .arg(largest);
            return false;
        }
        if (!fromGivenBack && number >= kLargestSerialNumber) {
            why = QStringLiteral("The serial-number file \"%1\" has no number left after %2.")
                      .arg(m_path.shown())
                      .arg(number);
            return false;
        }
        if (fromGivenBack)
            numbers.givenBack.erase(numbers.givenBack.begin());
        else
            ++numbers.next;
        taken.number = number;
        return true;
    });
    if (error.isEmpty()) {
        taken.outcome = Taken::Ok;
        return taken;
    }
    if (taken.outcome != Taken::TooLarge)
        taken.outcome = Taken::Failed;
    taken.error = error;
    return taken;
}

QString SerialNumberFile::giveBack(SerialNumber number)
{
    return update([&](SerialNumbers& numbers, QString& why) {
        if (number >= numbers.next) {
            why = QStringLiteral("The serial number %1 cannot be given back to \"%2\": it was "
                                 "never handed out (the next number there is %3).")
                      .arg(number)
                      .arg(m_path.shown())
                      .arg(numbers.next);
            return false;
        }
        auto& back = numbers.givenBack;
        const auto at = std::lower_bound(back.begin(), back.end(), number);
        if (at != back.end() && *at == number) {
            why = QStringLiteral("The serial number %1 is given back to \"%2\" already.")
                      .arg(number)
                      .arg(m_path.shown());
            return false;
        }
        back.insert(at, number);
        while (!back.empty() && back.back() + 1 == numbers.next) {
            back.pop_back();
            --numbers.next;
        }
        return true;
    });
}

std::optional<SerialNumbers> SerialNumberFile::read(QString* error) const
{
    std::optional<SerialNumbers> result;
    const QString why = update([&](SerialNumbers& numbers, QString&) {
        result = numbers;
        return false; // nothing to write
    });
    if (result)
        return result;
    if (error)
        *error = why;
    return std::nullopt;
}

SerialNumber SerialPlacement::largest() const
{
    if (bytes < 1 || bytes > 4)
        return 0;
    return (SerialNumber(1) << (8 * bytes)) - 1;
}

QString SerialPlacement::check(const ChipInfo& chip) const
{
    if (bytes < 1 || bytes > 4)
        return QStringLiteral("A serial number takes 1 to 4 bytes, not %1.").arg(bytes);
    if (address < 0 || address > chip.flashSize - bytes)
        return QStringLiteral("The serial number at %1 (%2) lies outside the %3, whose addresses "
                              "are 0000 to %4.")
            .arg(address < 0 ? QString::number(address) : hexDigits(address), bytesWord(bytes),
                QString::fromLatin1(chip.name), QString::fromLatin1(chip.lastAddress));
    return {};
}

QString SerialPlacement::checkNumber(SerialNumber number) const
{
    if (number <= largest())
        return {};
    return QStringLiteral("The serial number %1 does not fit in %2: at most %3 does.")
        .arg(number)
        .arg(bytesWord(bytes))
        .arg(largest());
}

void SerialPlacement::write(ImageBuffer& image, SerialNumber number) const
{
    if (bytes < 1 || bytes > 4 || address < 0 || address > int(image.size()) - bytes)
        return;
    for (int i = 0; i < bytes; ++i) {
        const int at = order == ByteOrder::Little ? address + i : address + bytes - 1 - i;
        image[std::size_t(at)] = static_cast<std::uint8_t>(number >> (8 * i));
    }
}
