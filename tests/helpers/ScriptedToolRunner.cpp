/*
 * Each run, start or runTogether records its batch and its steps, then answers every call through
 * respond. respond looks up the script and logs the call and its outcome. Answers come from rules:
 * answerOnce rules are consumed oldest first, then the latest standing answer rule applies, and
 * otherwise a finished result with empty output.
 */
#include "helpers/ScriptedToolRunner.h"

#include "tools/ToolProcess.h"

#include <QDebug>

ScriptedToolRunner::ScriptedToolRunner()
{
    setToolRunner(this);
}

ScriptedToolRunner::~ScriptedToolRunner()
{
    setToolRunner(nullptr);
}

void ScriptedToolRunner::answer(const QString &program, const QString &word, const ToolResult &result)
{
    // A later standing rule for the same program and word hides this one, because the lookup runs
    // from the newest.
    m_rules << Rule { program, word, result, false };
}

void ScriptedToolRunner::answer(const QString &program, const QString &word, const QString &output)
{
    answer(program, word, finishedResult(output));
}

void ScriptedToolRunner::answerOnce(const QString &program, const QString &word, const ToolResult &result)
{
    // A once rule is removed from the list when it answers.
    m_rules << Rule { program, word, result, true };
}

namespace {

// A scripted call answers when it starts; collecting it only records that it was collected.
class ScriptedStartedTool : public StartedTool
{
public:
    // It holds a reference to the runner's step list, so it must not outlive the runner.
    ScriptedStartedTool(const ToolCall &call, const ToolResult &result, QList<ScriptedToolRunner::Step> &steps)
        : m_call(call)
        , m_result(result)
        , m_steps(steps)
    { }
    ~ScriptedStartedTool() override
    {
        // Release is recorded when the handle is destroyed, after Collect if finish was called, so
        // tests can check that each started call is let go.
        m_steps << ScriptedToolRunner::Step { ScriptedToolRunner::Step::Release, m_call };
    }
    ToolResult finish() override
    {
        m_steps << ScriptedToolRunner::Step { ScriptedToolRunner::Step::Collect, m_call };
        return m_result;
    }

private:
    ToolCall m_call;
    ToolResult m_result;
    QList<ScriptedToolRunner::Step> &m_steps;
};

} // namespace

void ScriptedToolRunner::clearCalls()
{
    m_calls.clear();
    m_batches.clear();
    m_steps.clear();
}

ToolResult ScriptedToolRunner::run(const ToolCall &call)
{
    // A single run counts as a batch of one, so m_batches has one entry per hand-over.
    m_batches << QList<ToolCall> { call };
    m_steps << Step { Step::Run, call };
    return respond(call);
}

std::unique_ptr<StartedTool> ScriptedToolRunner::start(const ToolCall &call)
{
    m_batches << QList<ToolCall> { call };
    m_steps << Step { Step::Start, call };
    // respond runs now, so the call is recorded and logged when it starts, not when it is
    // collected.
    return std::make_unique<ScriptedStartedTool>(call, respond(call), m_steps);
}

QList<ToolResult> ScriptedToolRunner::runTogether(const QList<ToolCall> &calls)
{
    m_batches << calls;
    // Every Run step of the batch is recorded before any of them is answered.
    for (const ToolCall &call : calls)
        m_steps << Step { Step::Run, call };
    QList<ToolResult> results;
    for (const ToolCall &call : calls)
        results << respond(call);
    return results;
}

ToolResult ScriptedToolRunner::respond(const ToolCall &call)
{
    const ToolResult result = scripted(call);
    // The log reads as the process runner's would.
    qDebug().noquote() << emittingLine(call.program, call.arguments, call.hiddenArguments, call.secrets);
    logToolOutcome(call, result);
    return result;
}

ToolResult ScriptedToolRunner::scripted(const ToolCall &call)
{
    m_calls << call;
    const auto matches = [&call](const Rule &rule) {
        // An empty word matches any call to the program; otherwise the word must equal one whole
        // argument.
        return rule.program == call.program && (rule.word.isEmpty() || call.arguments.contains(rule.word));
    };
    // Queued answers first, oldest first; then the latest standing rule.
    for (int i = 0; i < m_rules.size(); ++i) {
        // takeAt consumes the rule, so two queued answers for the same call are given in turn.
        if (m_rules.at(i).once && matches(m_rules.at(i)))
            return m_rules.takeAt(i).result;
    }
    // The newest standing rule wins.
    for (int i = m_rules.size() - 1; i >= 0; --i) {
        if (!m_rules.at(i).once && matches(m_rules.at(i)))
            return m_rules.at(i).result;
    }
    // An unmatched call still finishes, with empty output.
    return finishedResult(QString());
}

ToolResult notStartedResult()
{
    return ToolResult();
}

ToolResult resultWith(ToolStatus status, const QString &output)
{
    ToolResult result;
    result.status = status;
    result.output = output;
    return result;
}

ToolResult cutResult(const QString &output, qint64 droppedBytes)
{
    ToolResult result = finishedResult(output);
    // droppedBytes marks the output as cut short.
    result.droppedBytes = droppedBytes;
    return result;
}
