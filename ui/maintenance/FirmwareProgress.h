#pragma once

#include "tools/ToolWait.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QDialog;
class QLabel;
class QWidget;

// "0:42": minutes and seconds of a step that has run `ms` milliseconds.
QString elapsedText(qint64 ms);

// While a firmware upgrade runs, the foot of the settings dialog says what is being done and for how
// long ("Writing firmware… 0:42") above a busy bar. Meanwhile the tools' waits keep every window
// painting and drop user input. Closing a window asks first; after Yes the window closes once the
// upgrade has ended, because stopping a flash half-way can leave the adapter without firmware, and
// once the user has closed the report that shows its outcome.
class FirmwareProgress
{
public:
    explicit FirmwareProgress(QDialog *dialog);
    ~FirmwareProgress();
    FirmwareProgress(const FirmwareProgress &) = delete;
    FirmwareProgress &operator=(const FirmwareProgress &) = delete;

    // Starts a step: its text, and the clock from zero.
    void setStep(const QString &what);
    // Takes the panel away before the outcome is shown.
    void finish();

private:
    void showElapsed();
    void askAboutClosing(QObject *window);

    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_panel;
    QLabel *m_label = nullptr;
    QString m_step;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    QList<QPointer<QObject>> m_windowsToClose;
    KeepPainting m_keepPainting;
};
