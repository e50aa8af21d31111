#pragma once

#include "tools/ToolWait.h"

#include <QPointer>
#include <QString>

class QAbstractButton;

// While an operation runs inside a button's slot, the button reads "Running..." and is disabled, and
// its window is repainted at once. Until this goes away, every wait for a tool and every pause keeps
// the windows painting (see KeepPainting): timers fire and windows repaint, but user input is dropped,
// so nothing else can start meanwhile, and a request to close a window is not carried out. The button
// is restored when this goes away, or earlier with restore(); the waits keep painting to the end.
class BusyButton
{
public:
    explicit BusyButton(QAbstractButton *button);
    ~BusyButton();
    BusyButton(const BusyButton &) = delete;
    BusyButton &operator=(const BusyButton &) = delete;

    void restore();

private:
    QPointer<QAbstractButton> m_button;
    QString m_text;
    KeepPainting m_keepPainting;
};
