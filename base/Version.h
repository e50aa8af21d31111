#pragma once

#include <QString>

// The version shown in the window's header and in the diagnostic report.
inline QString programVersion()
{
    return QStringLiteral("v5.01r05");
}
