/*
 * Hands out the compiler's build stamps, __DATE__ and __TIME__, as strings.
 */
#include "base/BuildTime.h"

QString buildDate()
{
    return QStringLiteral(__DATE__);
}

QString buildTime()
{
    return QStringLiteral(__TIME__);
}
