#pragma once

#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

// Where the program's translations are embedded: ":/i18n/orvane_<language>.qm".
inline const char *translationsFolder()
{
    return ":/i18n";
}

// Installs the program's translation for the first of `locale`'s languages that has one, and Qt's own
// translation for the same language (the standard buttons: Yes, No, OK, Cancel), when it is installed.
// Nothing is installed when English, the language the texts are written in, comes first. The translators
// stay installed as long as the returned objects live.
std::vector<std::unique_ptr<QTranslator>> installTranslations(const QLocale &locale);
