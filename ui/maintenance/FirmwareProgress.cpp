/*
 * Builds the busy panel at the foot of the settings dialog and refreshes its label every 250 ms
 * with the current step and its elapsed time. The KeepPainting member's callback sends each close
 * request made during the upgrade to askAboutClosing, which queues the window on Yes. When a
 * FirmwareProgress is destroyed, finish removes the panel and any queued windows are handed to a
 * CloseAfterOutcomes object parented to the application. That object closes them once every window
 * that was open over the dialog has been hidden or destroyed.
 */
#include "ui/maintenance/FirmwareProgress.h"

#include "base/Texts.h"
#include "ui/Prompter.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Closes the windows the user asked to close during an upgrade, once the outcomes shown over the
// settings dialog have been closed as well. Lives on its own: the upgrade has ended by then.
class CloseAfterOutcomes : public QObject
{
public:
    // Parented to the application, so it outlives both this FirmwareProgress and the dialog.
    CloseAfterOutcomes(const QList<QPointer<QObject>> &windows, const QList<QWidget *> &outcomes)
        : QObject(QCoreApplication::instance())
        , m_windows(windows)
    {
        for (QWidget *outcome : outcomes) {
            m_outcomes << outcome;
            outcome->installEventFilter(this);
            connect(outcome, &QObject::destroyed, this, [this] { closeLater(); });
        }
        // The first check covers the case where no outcome is open at all.
        closeLater();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returns false so the hide proceeds; the check is posted to the event loop, so it runs
        // after the hide has been handled.
        if (event->type() == QEvent::Hide)
            closeLater();
        return false;
    }

private:
    void closeLater()
    {
        QTimer::singleShot(0, this, [this] { closeWhenSeen(); });
    }

    void closeWhenSeen()
    {
        // Several queued checks can arrive; this flag makes sure only one of them closes anything.
        if (m_closed)
            return;
        // A destroyed outcome reads as null through its QPointer and no longer holds anything
        // back.
        for (const QPointer<QWidget> &outcome : qAsConst(m_outcomes)) {
            if (outcome && outcome->isVisible())
                return;
        }
        m_closed = true;
        for (const QPointer<QObject> &window : qAsConst(m_windows)) {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                // A queued window may be a widget or a QWindow, so it is matched against the
                // widget and against its window handle.
                if (window && (widget == window || widget->windowHandle() == window))
                    widget->close();
            }
        }
        deleteLater();
    }

    QList<QPointer<QObject>> m_windows;
    QList<QPointer<QWidget>> m_outcomes;
    bool m_closed = false;
};

} // namespace

QString elapsedText(qint64 ms)
{
    // For example, 125000 ms gives 125 s, which is "2:05"; the seconds are padded to two digits.
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

FirmwareProgress::FirmwareProgress(QDialog *dialog)
    : m_dialog(dialog)
    , m_keepPainting([this](QObject *window) { askAboutClosing(window); })
{
    m_panel = new QWidget(dialog);
    m_panel->setObjectName(QStringLiteral("firmwareProgress"));
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(m_panel);
    m_label->setObjectName(QStringLiteral("labelFirmwareStep"));
    auto *bar = new QProgressBar(m_panel);
    bar->setObjectName(QStringLiteral("progressFirmware"));
    bar->setRange(0, 0); // busy: a firmware write does not say how far it has come
    bar->setTextVisible(false);
    layout->addWidget(m_label);
    layout->addWidget(bar);
    // A grid gets a new row spanning all columns; another layout appends the panel; a dialog with
    // no layout leaves the panel outside any layout.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
        grid->addWidget(m_panel, grid->rowCount(), 0, 1, grid->columnCount());
    else if (dialog->layout())
        dialog->layout()->addWidget(m_panel);
    m_panel->show();

    m_ticker.setInterval(250);
    QObject::connect(&m_ticker, &QTimer::timeout, [this] { showElapsed(); });
    m_ticker.start();
}

FirmwareProgress::~FirmwareProgress()
{
    finish();
    // With nothing queued there is nothing to wait for.
    if (m_windowsToClose.isEmpty())
        return;
    // The outcome may be a report still open over the dialog: the user must see it before anything
    // closes.
    QList<QWidget *> outcomes;
    if (m_dialog) {
        for (QWidget *child : m_dialog->findChildren<QWidget *>()) {
            // Visible top-level children of the dialog are the outcome reports still open over it.
            if (child->isWindow() && child->isVisible())
                outcomes << child;
        }
    }
    new CloseAfterOutcomes(m_windowsToClose, outcomes);
}

void FirmwareProgress::setStep(const QString &what)
{
    m_step = what;
    m_clock.start();
    showElapsed();
    // repaint rather than update, so the new step shows at once.
    if (m_dialog)
        m_dialog->repaint();
}

void FirmwareProgress::finish()
{
    m_ticker.stop();
    if (m_panel) {
        // Deleting the panel nulls m_panel, so the destructor's second call to finish only stops
        // the ticker. m_label goes with the panel.
        delete m_panel;
        if (m_dialog)
            m_dialog->adjustSize();
    }
}

void FirmwareProgress::showElapsed()
{
    // Ticks that arrive after finish change nothing, because the label went with the panel.
    if (m_panel)
        m_label->setText(m_step + QLatin1Char(' ') + elapsedText(m_clock.isValid() ? m_clock.elapsed() : 0));
}

void FirmwareProgress::askAboutClosing(QObject *window)
{
    const QString question
        = Texts::tr("The firmware upgrade is still running. Stopping it now can leave the adapter without working "
                    "firmware.\n\nClose the window as soon as the upgrade has ended?");
    // Only a Yes queues the window.
    if (prompter().askYesNo(m_dialog, question))
        m_windowsToClose << window;
}
