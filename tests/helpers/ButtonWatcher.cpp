/*
 * Each tool and prompt override first snapshots the watched button and then passes the call
 * unchanged to the scripted base that answers it. So buttonTexts lists the button as it stood at
 * every hand-over, in order, and a test can tell from it whether the button was off while a tool
 * ran or a question was open.
 */
#include "helpers/ButtonWatcher.h"

ToolResult ButtonWatcher::run(const ToolCall &call)
{
    // note() runs before the base call, so it records the button as the user saw it when the
    // hand-over began, not after the scripted answer came back.
    note();
    return ScriptedToolRunner::run(call);
}

std::unique_ptr<StartedTool> ButtonWatcher::start(const ToolCall &call)
{
    note();
    return ScriptedToolRunner::start(call);
}

QList<ToolResult> ButtonWatcher::runTogether(const QList<ToolCall> &calls)
{
    note();
    return ScriptedToolRunner::runTogether(calls);
}

bool ButtonWatcher::askYesNo(QWidget *parent, const QString &text)
{
    note();
    return ScriptedPrompter::askYesNo(parent, text);
}

bool ButtonWatcher::confirmDestructive(QWidget *parent, const QString &text)
{
    note();
    return ScriptedPrompter::confirmDestructive(parent, text);
}

Prompter::Answer ButtonWatcher::askDestructive(QWidget *parent, const QString &text)
{
    note();
    return ScriptedPrompter::askDestructive(parent, text);
}

void ButtonWatcher::inform(QWidget *parent, const QString &text)
{
    note();
    ScriptedPrompter::inform(parent, text);
}

std::optional<QString> ButtonWatcher::askText(QWidget *parent, const QString &label, const QString &text)
{
    note();
    return ScriptedPrompter::askText(parent, label, text);
}

QString ButtonWatcher::askPassword(QWidget *parent, const QString &label)
{
    note();
    return ScriptedPrompter::askPassword(parent, label);
}

QString ButtonWatcher::chooseExistingFile(QWidget *parent, const QString &startPath)
{
    note();
    return ScriptedPrompter::chooseExistingFile(parent, startPath);
}

void ButtonWatcher::showReport(QWidget *parent, const QString &text)
{
    note();
    ScriptedPrompter::showReport(parent, text);
}

void ButtonWatcher::note()
{
    // The QPointer turns null once the button is destroyed, and from then on nothing is noted.
    if (!button)
        return;
    const QString state = button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (off)"));
    // Only repeats in a row are dropped: "Scan", "Scan (off)", "Scan (off)", "Scan" is kept as
    // "Scan", "Scan (off)", "Scan".
    if (buttonTexts.isEmpty() || buttonTexts.last() != state)
        buttonTexts << state;
}
