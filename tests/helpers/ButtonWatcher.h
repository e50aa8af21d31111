#pragma once

#include "helpers/ScriptedPrompter.h"
#include "helpers/ScriptedToolRunner.h"

#include <QAbstractButton>
#include <QPointer>
#include <QStringList>

// Answers the tools and the prompts from a script, as ScriptedToolRunner and ScriptedPrompter do, and
// notes the state of `button` whenever the program hands over to a tool or to the user: its text,
// followed by " (off)" while it is disabled. A state is noted again only once it has changed.
class ButtonWatcher : public ScriptedToolRunner, public ScriptedPrompter
{
public:
    QPointer<QAbstractButton> button;
    QStringList buttonTexts;

    ToolResult run(const ToolCall &call) override;
    std::unique_ptr<StartedTool> start(const ToolCall &call) override;
    QList<ToolResult> runTogether(const QList<ToolCall> &calls) override;

    bool askYesNo(QWidget *parent, const QString &text) override;
    bool confirmDestructive(QWidget *parent, const QString &text) override;
    Answer askDestructive(QWidget *parent, const QString &text) override;
    void inform(QWidget *parent, const QString &text) override;
    std::optional<QString> askText(QWidget *parent, const QString &label, const QString &text) override;
    QString askPassword(QWidget *parent, const QString &label) override;
    QString chooseExistingFile(QWidget *parent, const QString &startPath) override;
    void showReport(QWidget *parent, const QString &text) override;

private:
    void note();
};
