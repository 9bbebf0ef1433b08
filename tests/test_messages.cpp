#include "i18n/messages.h"

#include <QTest>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

// The text in Big5 (code page 950), or an empty optional when it cannot be encoded.
std::optional<std::string> toBig5(const char* utf8)
{
    iconv_t cd = iconv_open("CP950", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in(utf8);
    std::string out(in.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

bool endsInBlank(const char* text)
{
    const std::string s(text);
    return !s.empty() && s.back() == ' ';
}

} // namespace

class TestMessages : public QObject {
    Q_OBJECT

private slots:
    void entry26IsAbsentAndOthersExist()
    {
        for (int k = 0; k < kMessageCount; ++k) {
            for (int language : { kLanguageEnglish, kLanguageChinese }) {
                if (k == 26)
                    QCOMPARE(messageEntry(k, language), nullptr);
                else
                    QVERIFY2(messageEntry(k, language) && *messageEntry(k, language),
                        qPrintable(QString::number(k)));
            }
        }
        QCOMPARE(messageEntry(kMessageCount, kLanguageEnglish), nullptr);
        QCOMPARE(messageEntry(0, 2), nullptr);
    }

    void trailingBlanksAreKept()
    {
        const std::set<int> english { 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 22, 23, 32, 33, 35 };
        const std::set<int> chinese { 3, 32, 33, 35 };
        for (int k = 0; k < kMessageCount; ++k) {
            if (k == 26)
                continue;
            QCOMPARE(endsInBlank(messageEntry(k, kLanguageEnglish)), english.count(k) == 1);
            QCOMPARE(endsInBlank(messageEntry(k, kLanguageChinese)), chinese.count(k) == 1);
        }
        QCOMPARE(std::string(messageEntry(25, kLanguageEnglish)), "COM. Port : 9600,N,8,2");
        QCOMPARE(std::string(messageEntry(31, kLanguageEnglish)), "Connected 9600,N,8,1");
        QCOMPARE(std::string(messageEntry(14, kLanguageChinese)),
            std::string(messageEntry(18, kLanguageChinese)));
    }

    void chineseTextsEncodeInBig5()
    {
        for (int k = 0; k < kMessageCount; ++k) {
            if (k == 26)
                continue;
            const auto big5 = toBig5(messageEntry(k, kLanguageChinese));
            QVERIFY2(big5.has_value(), qPrintable(QString::number(k)));
        }
        const auto warning = toBig5(kNoResponseWarning);
        QVERIFY(warning.has_value());
        QCOMPARE(warning->size(), std::size_t(92));
        QCOMPARE(std::count(warning->begin(), warning->end(), '\r'), 4);
    }

    // Texts filled in at run time: both languages take the same arguments, and each argument
    // appears once (a language may order them differently).
    void placeholdersMatchInBothLanguages()
    {
        const auto placeholders = [](const char* text) {
            std::multiset<char> found;
            for (const char* p = text; *p; ++p) {
                if (p[0] == '%' && p[1] >= '1' && p[1] <= '9')
                    found.insert(p[1]);
            }
            return found;
        };
        const std::map<int, std::multiset<char>> expected {
            { 34, { '1', '2', '3' } },
            { 36, { '1', '2' } },
            { 37, { '1' } },
            { 38, { '1', '2' } },
        };
        for (int k = 0; k < kMessageCount; ++k) {
            if (k == 26)
                continue;
            const auto it = expected.find(k);
            const std::multiset<char> want
                = it == expected.end() ? std::multiset<char> {} : it->second;
            for (int language : { kLanguageEnglish, kLanguageChinese })
                QVERIFY2(placeholders(messageEntry(k, language)) == want,
                    qPrintable(QStringLiteral("entry %1, language %2").arg(k).arg(language)));
        }
    }

    void languageIndexTakesOnlyZeroOrOne()
    {
        QVERIFY(setLanguageIndex(kLanguageChinese));
        QCOMPARE(messageText(0), QStringLiteral("執行"));
        QVERIFY(!setLanguageIndex(7));
        QVERIFY(!setLanguageIndex(-1));
        QCOMPARE(languageIndex(), kLanguageChinese);
        QVERIFY(setLanguageIndex(kLanguageEnglish));
        QCOMPARE(messageText(0), QStringLiteral("RUN"));
    }
};

QTEST_APPLESS_MAIN(TestMessages)
#include "test_messages.moc"
