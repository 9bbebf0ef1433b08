/*
 * Reads and writes the text of a serial-number file and applies the one hand-out rule to what it
 * holds. parseSerialNumbers turns the file's bytes into SerialNumbers, and serialNumbersText
 * writes them back. nextToHandOut only looks at the numbers. handOut changes them in place.
 * numbersToHandOut repeats handOut on a copy to show what a run would get.
 */
#include "serialnumbers.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>

using at89::common::failure;
using at89::common::Result;

namespace at89::production {

namespace {

// Eighteen digits keep every value below 10^18, so building the value digit by digit cannot
// overflow the 64-bit SerialNumber, whose top is about 1.8 × 10^19.
constexpr int kMaxDigits = 18;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

HandedOut nextToHandOut(const SerialNumbers& numbers)
{
    // min_element picks the smallest whatever the vector's order: with givenBack {7, 3} and next
    // 10, the answer is 3, marked as given back.
    if (!numbers.givenBack.empty())
        return { *std::min_element(numbers.givenBack.begin(), numbers.givenBack.end()), true };
    return { numbers.next, false };
}

HandedOut handOut(SerialNumbers& numbers)
{
    const HandedOut number = nextToHandOut(numbers);
    // The number came from givenBack, so find locates it, and erase removes that one entry.
    if (number.givenBack)
        numbers.givenBack.erase(
            std::find(numbers.givenBack.begin(), numbers.givenBack.end(), number.number));
    else
        ++numbers.next;
    return number;
}

// numbers is taken by value, so the caller's numbers are untouched: next 10 and givenBack {4} with
// count 3 give 4, 10, 11.
std::vector<SerialNumber> numbersToHandOut(SerialNumbers numbers, std::size_t count)
{
    std::vector<SerialNumber> result;
    for (std::size_t i = 0; i < count; ++i)
        result.push_back(handOut(numbers).number);
    return result;
}

Result<SerialNumbers> parseSerialNumbers(const QByteArray& text)
{
    auto fail = [](const QString& why) -> Result<SerialNumbers> { return failure(why); };
    QByteArray body = text;
    // The byte-order mark is dropped only at the very start of the text.
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    SerialNumbers numbers;
    bool haveNext = false;
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QByteArray line = lines[index];
        // Stripping the CR makes a CR LF line parse the same as an LF line.
        if (line.endsWith('\r'))
            line.chop(1);
        qsizetype begin = 0;
        qsizetype end = line.size();
        while (begin < end && isBlank(line[begin]))
            ++begin;
        while (end > begin && isBlank(line[end - 1]))
            --end;
        // Blank lines are skipped, but index still counts them, so lineNumber in an error matches
        // the line in the file.
        if (begin == end)
            continue;
        const QByteArray digits = line.mid(begin, end - begin);
        const qsizetype lineNumber = index + 1;
        const bool allDigits = std::all_of(
            digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!allDigits)
            return fail(QCoreApplication::translate(
                "production", "line %1 is not a decimal number (digits 0-9 only).")
                            .arg(lineNumber));
        if (digits.size() > kMaxDigits)
            return fail(QCoreApplication::translate(
                "production", "the number on line %1 has more than %2 digits.")
                            .arg(lineNumber)
                            .arg(kMaxDigits));
        SerialNumber value = 0;
        for (char c : digits)
            value = value * 10 + SerialNumber(c - '0');
        // The first non-blank line is the next new number; each later line is a number given back.
        if (!haveNext) {
            numbers.next = value;
            haveNext = true;
            continue;
        }
        // A given-back number must lie below next: with next 100, a line "100" is refused.
        if (value >= numbers.next)
            return fail(QCoreApplication::translate("production",
                "the number %1 on line %2 is given back but was never "
                "handed out: it is not below the next number, %3.")
                            .arg(value)
                            .arg(lineNumber)
                            .arg(numbers.next));
        numbers.givenBack.push_back(value);
    }
    // An empty file, or one with only blank lines, has no next number and fails.
    if (!haveNext)
        return fail(QCoreApplication::translate("production",
            "it holds no number; its first line must be the next serial "
            "number."));
    // Sorting puts equal numbers side by side for adjacent_find, and it leaves givenBack ascending
    // as SerialNumbers requires.
    std::sort(numbers.givenBack.begin(), numbers.givenBack.end());
    const auto twice = std::adjacent_find(numbers.givenBack.begin(), numbers.givenBack.end());
    if (twice != numbers.givenBack.end())
        return fail(QCoreApplication::translate("production", "the number %1 is given back twice.")
                        .arg(*twice));
    return numbers;
}

QByteArray serialNumbersText(const SerialNumbers& numbers)
{
    // QByteArray::number writes no leading zeros, so "0042" is written back as "42".
    QByteArray text = QByteArray::number(numbers.next) + '\n';
    for (SerialNumber number : numbers.givenBack)
        text += QByteArray::number(number) + '\n';
    return text;
}

} // namespace at89::production
