/*
 * The constructor installs this object as the prompter and the destructor uninstalls it, so
 * prompts reach it only while it lives. Every override records the prompt first and then takes its
 * answer. Yes/No and destructive questions share one answer queue, while text, password and file
 * each draw from their own queue.
 */
#include "helpers/ScriptedPrompter.h"

#include <QWidget>

ScriptedPrompter::ScriptedPrompter()
{
    setPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    setPrompter(nullptr);
}

QStringList ScriptedPrompter::texts(Kind kind) const
{
    QStringList texts;
    for (const Prompt &prompt : m_prompts) {
        if (prompt.kind == kind)
            texts << prompt.text;
    }
    return texts;
}

void ScriptedPrompter::record(Kind kind, QWidget *parent, const QString &text)
{
    // The caption is the parent's window title; with a null parent it is empty.
    m_prompts << Prompt { kind, parent ? parent->windowTitle() : QString(), text };
}

bool ScriptedPrompter::askYesNo(QWidget *parent, const QString &text)
{
    record(Kind::YesNo, parent, text);
    // An empty queue gives false, and so does a queued Cancel, since only Yes counts as true.
    return !m_answers.isEmpty() && m_answers.dequeue() == Answer::Yes;
}

bool ScriptedPrompter::confirmDestructive(QWidget *parent, const QString &text)
{
    record(Kind::Destructive, parent, text);
    return !m_answers.isEmpty() && m_answers.dequeue() == Answer::Yes;
}

Prompter::Answer ScriptedPrompter::askDestructive(QWidget *parent, const QString &text)
{
    record(Kind::DestructiveWithCancel, parent, text);
    // The queued answer is returned as it is, Cancel included; an empty queue gives Cancel.
    return m_answers.isEmpty() ? Answer::Cancel : m_answers.dequeue();
}

void ScriptedPrompter::inform(QWidget *parent, const QString &text)
{
    record(Kind::Inform, parent, text);
}

void ScriptedPrompter::informUnder(QWidget *, const QString &caption, const QString &text)
{
    // The caption is the one passed in, not the parent's title, and the prompt is recorded as
    // Inform.
    m_prompts << Prompt { Kind::Inform, caption, text };
}

std::optional<QString> ScriptedPrompter::askText(QWidget *parent, const QString &label, const QString &text)
{
    // Label "Name" with pre-filled "x" is recorded as "Name\nx".
    record(Kind::Text, parent, label + QLatin1Char('\n') + text);
    // A queued nullopt returns the same as an empty queue.
    return m_texts.isEmpty() ? std::nullopt : m_texts.dequeue();
}

QString ScriptedPrompter::askPassword(QWidget *parent, const QString &label)
{
    record(Kind::Password, parent, label);
    return m_passwords.isEmpty() ? QString() : m_passwords.dequeue();
}

QString ScriptedPrompter::chooseExistingFile(QWidget *parent, const QString &startPath)
{
    record(Kind::File, parent, startPath);
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

void ScriptedPrompter::showReport(QWidget *parent, const QString &text)
{
    record(Kind::Report, parent, text);
}
