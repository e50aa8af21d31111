#include "base/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

std::unique_ptr<QTranslator> loaded(const QLocale &language, const QString &name, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    // The locale's own names only: the user's other languages are tried one by one by the caller.
    if (!translator->load(language, name, QStringLiteral("_"), folder))
        return nullptr;
    return translator;
}

} // namespace

std::vector<std::unique_ptr<QTranslator>> installTranslations(const QLocale &locale)
{
    std::vector<std::unique_ptr<QTranslator>> installed;
    for (const QString &languageName : locale.uiLanguages()) {
        const QLocale language(languageName);
        // A user who puts English before German reads the program in English.
        if (language.language() == QLocale::English)
            break;
        std::unique_ptr<QTranslator> own
            = loaded(language, QStringLiteral("orvane"), QString::fromLatin1(translationsFolder()));
        if (!own)
            continue;
        installed.push_back(std::move(own));
        if (std::unique_ptr<QTranslator> qt
            = loaded(language, QStringLiteral("qtbase"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
            installed.push_back(std::move(qt));
        break;
    }
    for (const std::unique_ptr<QTranslator> &translator : installed)
        QCoreApplication::installTranslator(translator.get());
    return installed;
}
