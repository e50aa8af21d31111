/*
 * A 10 ms timer polls for a modal widget from whichever event loop is spinning, including the
 * dialog's own exec loop. On the first hit it keeps the title and any message box text, then runs
 * the answer callback.
 */
#include "helpers/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>

ModalAnswerer::ModalAnswerer(std::function<void(QWidget *)> answer)
    : m_answer(std::move(answer))
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start(10);
}

std::unique_ptr<ModalAnswerer> ModalAnswerer::pressing(QMessageBox::StandardButton button)
{
    return std::make_unique<ModalAnswerer>([button](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->button(button)->click();
        else
            modal->close();
    });
}

void ModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    // The timer is stopped before answering, so one answerer handles one dialog only, even if its
    // answer opens another.
    m_timer.stop();
    m_title = modal->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        m_text = box->text();
    m_answered = true;
    m_answer(modal);
}
