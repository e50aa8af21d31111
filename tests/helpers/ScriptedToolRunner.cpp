#include "helpers/ScriptedToolRunner.h"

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
    m_rules << Rule { program, word, result, false };
}

void ScriptedToolRunner::answer(const QString &program, const QString &word, const QString &output)
{
    answer(program, word, finishedResult(output));
}

void ScriptedToolRunner::answerOnce(const QString &program, const QString &word, const ToolResult &result)
{
    m_rules << Rule { program, word, result, true };
}

void ScriptedToolRunner::clearCalls()
{
    m_calls.clear();
    m_batches.clear();
}

ToolResult ScriptedToolRunner::run(const ToolCall &call)
{
    m_batches << QList<ToolCall> { call };
    return respond(call);
}

QList<ToolResult> ScriptedToolRunner::runTogether(const QList<ToolCall> &calls)
{
    m_batches << calls;
    QList<ToolResult> results;
    for (const ToolCall &call : calls)
        results << respond(call);
    return results;
}

ToolResult ScriptedToolRunner::respond(const ToolCall &call)
{
    m_calls << call;
    const auto matches = [&call](const Rule &rule) {
        return rule.program == call.program && (rule.word.isEmpty() || call.arguments.contains(rule.word));
    };
    // Queued answers first, oldest first; then the latest standing rule.
    for (int i = 0; i < m_rules.size(); ++i) {
        if (m_rules.at(i).once && matches(m_rules.at(i)))
            return m_rules.takeAt(i).result;
    }
    for (int i = m_rules.size() - 1; i >= 0; --i) {
        if (!m_rules.at(i).once && matches(m_rules.at(i)))
            return m_rules.at(i).result;
    }
    return finishedResult(QString());
}

ToolResult notStartedResult()
{
    return ToolResult();
}
