#pragma once

#include "tools/ToolRunner.h"

#include <QMetaType>

#include <functional>

// Stands in for the process runner while it lives: answers each call from a script and records every
// call, with the batches that were started together.
class ScriptedToolRunner : public ToolRunner
{
public:
    ScriptedToolRunner();
    ~ScriptedToolRunner() override;
    ScriptedToolRunner(const ScriptedToolRunner &) = delete;
    ScriptedToolRunner &operator=(const ScriptedToolRunner &) = delete;

    // Calls of `program` whose arguments include `word` (every call of it when `word` is empty) get
    // `result`; the rule given last wins. Unmatched calls finish with empty output.
    void answer(const QString &program, const QString &word, const ToolResult &result);
    void answer(const QString &program, const QString &word, const QString &output);
    // The next matching call only; queued answers come before the rules above.
    void answerOnce(const QString &program, const QString &word, const ToolResult &result);

    QList<ToolCall> calls() const { return m_calls; }
    // Every run() and start() is a batch of one; runTogether() is one batch of all its calls.
    QList<QList<ToolCall>> batches() const { return m_batches; }
    // What happened, in order: each call run, started, collected after its start, or released (a
    // real process still running would be stopped then).
    struct Step
    {
        enum Kind {
            Run,
            Start,
            Collect,
            Release,
        };
        Kind kind;
        ToolCall call;
    };
    QList<Step> steps() const { return m_steps; }
    void clearCalls();

    ToolResult run(const ToolCall &call) override;
    std::unique_ptr<StartedTool> start(const ToolCall &call) override;
    QList<ToolResult> runTogether(const QList<ToolCall> &calls) override;

private:
    struct Rule
    {
        QString program;
        QString word;
        ToolResult result;
        bool once = false;
    };

    ToolResult respond(const ToolCall &call);
    ToolResult scripted(const ToolCall &call);

    QList<Rule> m_rules;
    QList<ToolCall> m_calls;
    QList<QList<ToolCall>> m_batches;
    QList<Step> m_steps;
};

// A result of a tool that never started.
ToolResult notStartedResult();
// A result of a tool that crashed or ran out of time, with what it had printed.
ToolResult resultWith(ToolStatus status, const QString &output = QString());
// A tool that finished after printing `droppedBytes` more than a call keeps: `output` is what was kept.
ToolResult cutResult(const QString &output, qint64 droppedBytes = 1000);

Q_DECLARE_METATYPE(ToolResult)
