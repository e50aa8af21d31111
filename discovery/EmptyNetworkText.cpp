/*
 * Assembles the no-adapter message from translated pieces. It starts with a headline, adds a
 * Broadcom hint only when Debian's toolkit serves the calls, and ends with a bulleted checklist to
 * which Linux builds add the raw-frame capability item.
 */
#include "discovery/EmptyNetworkText.h"

#include "base/Texts.h"

#include <QStringList>

QString emptyNetworkText(bool toolkitServes)
{
    QString text = Texts::tr("No powerline adapter answered on any network interface.") + QStringLiteral("\n\n");
    if (toolkitServes)
        text += Texts::tr("Debian's toolkit finds no Broadcom adapter: those need the chip maker's tool.")
            + QStringLiteral("\n\n");
    QStringList checks {
        Texts::tr("the adapter has power and its network cable runs to this PC"),
        Texts::tr("the PC's network interface to the adapter is enabled and has a link"),
    };
#ifdef Q_OS_LINUX
    checks << Texts::tr("on Linux, the tools may send raw frames (the CAP_NET_RAW capability)");
#endif
    text += Texts::tr("Check that:");
    for (const QString &check : qAsConst(checks))
        text += QStringLiteral("\n    \u2022 ") + check;
    return text;
}
