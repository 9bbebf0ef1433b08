#include "i18n/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <array>
#include <memory>
#include <utility>

namespace at89::i18n {

namespace {

int g_language = kLanguageEnglish;

struct SourceText {
    const char* source;
    const char* disambiguation;
};
//: This language's own name in its own script, with an access letter: the Language menu shows
//: it so in every language.
constexpr SourceText kOwnName
    = QT_TRANSLATE_NOOP3("language", "&English", "this language's own name");

// One translator per language, loaded from the .qm files embedded in the core; none for
// English. Loaded together at the first use, so that threads reading them find them made.
const QTranslator* translatorOf(int language)
{
    static const auto translators = [] {
        std::array<std::unique_ptr<QTranslator>, kLanguageCount> loaded;
        for (int k = kLanguageEnglish + 1; k < kLanguageCount; ++k) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(QStringLiteral(":/i18n/at89c2051-programmer_%1.qm")
                                     .arg(QLatin1String(kLanguageCodes[k]))))
                loaded[k] = std::move(translator);
        }
        return loaded;
    }();
    return isValidLanguage(language) ? translators[language].get() : nullptr;
}

// Qt's own texts (the headings of --help, the refusals of unknown options) from the system's
// Qt translations, when they are installed; none for English.
QTranslator* qtTranslatorOf(int language)
{
    static const auto translators = [] {
        std::array<std::unique_ptr<QTranslator>, kLanguageCount> loaded;
        for (int k = kLanguageEnglish + 1; k < kLanguageCount; ++k) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(QStringLiteral("qtbase_%1").arg(QLatin1String(kLanguageCodes[k])),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                loaded[k] = std::move(translator);
        }
        return loaded;
    }();
    return isValidLanguage(language) ? translators[language].get() : nullptr;
}

void installTranslators(int language)
{
    static QTranslator* installed[2] = {};
    if (!QCoreApplication::instance())
        return;
    for (QTranslator*& translator : installed)
        if (translator)
            QCoreApplication::removeTranslator(std::exchange(translator, nullptr));
    installed[0] = qtTranslatorOf(language);
    installed[1] = const_cast<QTranslator*>(translatorOf(language)); // ours, searched first
    for (QTranslator* translator : installed)
        if (translator)
            QCoreApplication::installTranslator(translator);
}

} // namespace

int languageIndex()
{
    return g_language;
}

bool setLanguageIndex(int language)
{
    if (!isValidLanguage(language))
        return false;
    g_language = language;
    installTranslators(language);
    return true;
}

int languageOfCode(const QString& code)
{
    for (int k = 0; k < kLanguageCount; ++k)
        if (code == QLatin1String(kLanguageCodes[k]))
            return k;
    return -1;
}

QString translated(
    int language, const char* context, const char* source, const char* disambiguation)
{
    if (const QTranslator* translator = translatorOf(language)) {
        const QString text = translator->translate(context, source, disambiguation);
        if (!text.isNull())
            return text;
    }
    return QString::fromUtf8(source);
}

QString languageMenuText(int language)
{
    return translated(language, "language", kOwnName.source, kOwnName.disambiguation);
}

} // namespace at89::i18n
