/*
 * Checks the hex view of an image buffer, its printable-character column, the upper-case hex
 * formatters, the checksum over the shown bytes and the chip table. Each slot builds its own
 * buffer; dumpCharacters takes its rows from dumpCharacters_data.
 */
#include "image/chips.h"
#include "image/imagebuffer.h"

#include <QTest>

using namespace at89::image;

class TestImage : public QObject {
    Q_OBJECT

private slots:
    void clearedBufferShowsZeroLines()
    {
        ImageBuffer image;
        // Filling with AA first means the zero lines can only come from fillImage rewriting every
        // byte.
        image.fill(0xAA);
        fillImage(image, 0x00);
        const std::string text = hexViewText(image);
        // 256 lines of 73 characters: 4-digit address, two spaces, 16 bytes as 47 characters with
        // a dash in the middle, two spaces, 16 characters and CR LF.
        QCOMPARE(text.size(), std::size_t(18688));
        for (std::size_t j = 0; j < kDumpLines; ++j) {
            // formatHexWord writes six characters, four digits and two spaces; only the digits are
            // compared.
            char address[6];
            formatHexWord(static_cast<std::uint16_t>(j * 16), address);
            const std::string expected = std::string(address, 4)
                + "  00 00 00 00 00 00 00 00-00 00 00 00 00 00 00 00  ................\r\n";
            QCOMPARE(text.substr(j * kDumpLineLength, kDumpLineLength), expected);
        }
        // The last line starts at 255 × 16 = 0FF0, so the view ends at byte 0FFF.
        QCOMPARE(text.substr(255 * kDumpLineLength, 4), std::string("0FF0"));
        QCOMPARE(imageChecksum(image), std::uint16_t(0));
    }

    void dumpLineShowsBytesAndCharacters()
    {
        ImageBuffer image {};
        const std::uint8_t bytes[16] = { 0x48, 0x65, 0x6C, 0x6C, 0x6F, 0x2C, 0x20, 0x38, 0x30, 0x35,
            0x31, 0x21, 0x00, 0x1F, 0x80, 0xFF };
        std::copy(std::begin(bytes), std::end(bytes), image.begin() + 0x100);
        const std::string line = hexViewText(image).substr(16 * kDumpLineLength, kDumpLineLength);
        QCOMPARE(line,
            std::string(
                "0100  48 65 6C 6C 6F 2C 20 38-30 35 31 21 00 1F 80 FF  Hello, 8051!....\r\n"));
    }

    void dumpCharacters_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<char>("shown");
        QTest::newRow("blank") << 0x20 << ' ';
        QTest::newRow("tilde") << 0x7E << '~';
        // The rows pin both ends of the range shown as itself, 20..7F, and the first values
        // outside it.
        QTest::newRow("delete shows as itself") << 0x7F << '\x7F';
        QTest::newRow("control") << 0x1F << '.';
        QTest::newRow("zero") << 0x00 << '.';
        QTest::newRow("high") << 0x80 << '.';
        QTest::newRow("ff") << 0xFF << '.';
    }
    void dumpCharacters()
    {
        QFETCH(int, value);
        QFETCH(char, shown);
        QCOMPARE(dumpChar(static_cast<std::uint8_t>(value)), shown);
    }

    void formattersUseUpperCaseDigits()
    {
        char word[6];
        formatHexWord(0xBEEF, word);
        QCOMPARE(std::string(word, 6), std::string("BEEF  "));
        char byte[3];
        formatHexByte(0x0A, byte);
        QCOMPARE(std::string(byte, 3), std::string("0A "));
        QCOMPARE(hexWordDigits(static_cast<std::uint16_t>(-1)), std::string("FFFF"));
    }

    void checksumCoversTheShownBytesOnly()
    {
        ImageBuffer image {};
        std::fill(image.begin(), image.begin() + 4096, 0xFF);
        // 4096 bytes of FF sum to 4096 × 255 = FF000; kept to 16 bits that is F000.
        QCOMPARE(hexWordDigits(imageChecksum(image)), std::string("F000"));

        const std::string view = hexViewText(image);
        // Bytes from 4096 on change neither the checksum nor the view.
        std::fill(image.begin() + 4096, image.end(), 0x5A);
        QCOMPARE(hexWordDigits(imageChecksum(image)), std::string("F000"));
        QCOMPARE(hexViewText(image), view);
    }

    void chipTable()
    {
        QCOMPARE(chipAt(-1), nullptr);
        QCOMPARE(chipAt(3), nullptr);
        for (const ChipInfo& chip : kChips) {
            // Each chip's size is a whole number of 16-byte packets, and its last address is the
            // size minus one in four upper-case digits.
            QCOMPARE(chip.packets * 16, chip.flashSize);
            QCOMPARE(hexWordDigits(static_cast<std::uint16_t>(chip.flashSize - 1)),
                std::string(chip.lastAddress));
        }
    }
};

QTEST_APPLESS_MAIN(TestImage)
#include "test_image.moc"
