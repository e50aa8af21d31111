#pragma once

#include <QString>

// The words by which the chip makers' tools say how a call went. Their success tests are built of these.

// They print "Error" on every failure they notice: output that names none is all some calls say on
// success, and no call that names one succeeded.
inline bool namesNoError(const QString &output)
{
    return !output.contains(QLatin1String("Error"));
}

// The Broadcom tool closes a command it carried out with "<command>() Done." ("set_npw() Done.").
inline bool broadcomCommandDone(const QString &output, const QString &command)
{
    return output.contains(command + QLatin1String("() Done."));
}
