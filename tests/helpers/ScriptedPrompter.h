#pragma once

#include "ui/Prompter.h"

#include <QList>
#include <QQueue>
#include <QString>

// Stands in for the real dialogs while it lives: answers from what the test queued and records every
// prompt. A question with nothing queued is answered No (Cancel where it offers Cancel), Cancel or with
// the empty text. Every kind of question takes its answer from the one queue of answers.
class ScriptedPrompter : public Prompter
{
public:
    enum class Kind {
        YesNo,
        Inform,
        Text,
        Password,
        File,
        Report,
        Destructive, // a warning Yes/No question
        DestructiveWithCancel, // a warning Yes/No/Cancel question
    };
    struct Prompt
    {
        Kind kind;
        QString caption; // the parent's window title, or the caption an information box was given
        QString text; // the message, label or report; for Text the label, then "\n", then the pre-filled text
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;
    ScriptedPrompter(const ScriptedPrompter &) = delete;
    ScriptedPrompter &operator=(const ScriptedPrompter &) = delete;

    void queueYes(bool yes = true) { m_answers.enqueue(yes ? Answer::Yes : Answer::No); }
    void queueCancel() { m_answers.enqueue(Answer::Cancel); }
    void queueText(const std::optional<QString> &text) { m_texts.enqueue(text); }
    void queuePassword(const QString &password) { m_passwords.enqueue(password); }
    void queueFile(const QString &path) { m_files.enqueue(path); }

    QList<Prompt> prompts() const { return m_prompts; }
    // The texts of the prompts of one kind, in order.
    QStringList texts(Kind kind) const;

    bool askYesNo(QWidget *parent, const QString &text) override;
    bool confirmDestructive(QWidget *parent, const QString &text) override;
    Answer askDestructive(QWidget *parent, const QString &text) override;
    void inform(QWidget *parent, const QString &text) override;
    void informUnder(QWidget *parent, const QString &caption, const QString &text) override;
    std::optional<QString> askText(QWidget *parent, const QString &label, const QString &text) override;
    QString askPassword(QWidget *parent, const QString &label) override;
    QString chooseExistingFile(QWidget *parent, const QString &startPath) override;
    void showReport(QWidget *parent, const QString &text) override;

private:
    void record(Kind kind, QWidget *parent, const QString &text);

    QQueue<Answer> m_answers;
    QQueue<std::optional<QString>> m_texts;
    QQueue<QString> m_passwords;
    QQueue<QString> m_files;
    QList<Prompt> m_prompts;
};
