#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

// Answers the next modal dialog as soon as it is shown: it watches for
// QApplication::activeModalWidget() from the event loop that the dialog itself runs, keeps what the
// dialog said and then lets `answer` press a button. No sleeping, no visible wait.
class ModalAnswerer : public QObject
{
    Q_OBJECT

public:
    explicit ModalAnswerer(std::function<void(QWidget *)> answer);

    // Presses the message box button of the given role.
    static std::unique_ptr<ModalAnswerer> pressing(QMessageBox::StandardButton button);

    bool answered() const { return m_answered; }
    QString title() const { return m_title; }
    QString text() const { return m_text; }

private:
    void poll();

    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
    bool m_answered = false;
    QString m_title;
    QString m_text;
};
