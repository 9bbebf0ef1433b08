#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Images for an AT89C1051 (1 KB) and where a serial number goes in them: the bytes there free
// (left out of the file, or FF) or firmware (any other byte, 00 included). The tool, a job and
// the production window each take this table, with and without writing over on purpose.
struct SerialRangeCase {
    const char* name;
    QByteArray image; // the file's bytes
    bool hex = false; // an Intel HEX text; else a raw image
    int address = 0x10;
    int bytes = 2;
    // What follows the file's name in the refusal; empty where the number may go.
    QString firmware;
};

// One Intel HEX data record.
inline QByteArray hexRecord(int address, const QByteArray& data)
{
    QByteArray record = QByteArray::number(data.size(), 16).rightJustified(2, '0')
        + QByteArray::number(address, 16).rightJustified(4, '0') + "00" + data.toHex();
    int sum = data.size() + (address >> 8) + (address & 0xFF);
    for (const char c : data)
        sum += static_cast<unsigned char>(c);
    record += QByteArray::number((-sum) & 0xFF, 16).rightJustified(2, '0');
    return ':' + record.toUpper() + "\r\n";
}

inline QList<SerialRangeCase> serialRangeCases()
{
    // Code everywhere, no byte of it FF.
    QByteArray code(1024, '\0');
    for (int i = 0; i < code.size(); ++i)
        code[i] = static_cast<char>(0x20 + (i * 7) % 0xC0);
    auto with = [&code](int address, const QByteArray& bytes) {
        QByteArray image = code;
        image.replace(address, bytes.size(), bytes);
        return image;
    };
    const QByteArray end = ":00000001FF\r\n";
    const QString over = QStringLiteral(" holds data at %1, where the serial number would go (its "
                                        "byte at %2 is %3).");
    return {
        { "FF bytes", with(0x10, "\xFF\xFF"), false, 0x10, 2, {} },
        { "a HEX gap", hexRecord(0x00, code.left(16)) + hexRecord(0x12, code.mid(0x12, 14)) + end,
            true, 0x10, 2, {} },
        { "past the end of a short raw file", code.left(16), false, 0x10, 2, {} },
        { "00 bytes", with(0x10, QByteArray(2, '\0')), false, 0x10, 2,
            over.arg("0010..0011", "0010", "00") },
        { "code", with(0x10, "\x44\x20"), false, 0x10, 2, over.arg("0010..0011", "0010", "44") },
        { "one byte of firmware at the range's last address", with(0x10, "\xFF\x12"), false, 0x10,
            2, over.arg("0010..0011", "0011", "12") },
        { "one HEX byte beside a gap", hexRecord(0x11, "\x12") + end, true, 0x10, 2,
            over.arg("0010..0011", "0011", "12") },
        { "one byte at the chip's last address, 00", with(0x3FF, QByteArray(1, '\0')), false, 0x3FF,
            1, over.arg("03FF", "03FF", "00") },
        { "one byte at the chip's last address, FF", with(0x3FF, "\xFF"), false, 0x3FF, 1, {} },
    };
}
