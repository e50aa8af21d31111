#pragma once

#include <QPointer>
#include <QString>

class QAbstractButton;

// While an operation runs inside a button's slot, the button reads "Running..." and is disabled; its
// window is repainted first, because the operation blocks the event loop. The button is restored when
// this goes away, or earlier with restore().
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
};
