/*
 * Routes tool calls to a static process runner, or to the runner a test installed, which this file
 * neither owns nor deletes.
 */
#include "app/ToolRunner.h"

#include "app/ToolProcess.h"

namespace {

ToolRunner *replacement = nullptr;

} // namespace

ToolResult ProcessToolRunner::run(const ToolCall &call)
{
    return runTool(call);
}

QList<ToolResult> ProcessToolRunner::runTogether(const QList<ToolCall> &calls)
{
    return runToolsTogether(calls);
}

ToolRunner &toolRunner()
{
    static ProcessToolRunner processRunner;
    return replacement ? *replacement : processRunner;
}

void setToolRunner(ToolRunner *runner)
{
    replacement = runner;
}
