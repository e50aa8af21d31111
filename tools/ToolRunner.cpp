/*
 * Routes each ToolRunner call to the ToolProcess runners and picks the runner in use: a process
 * runner made on first use, unless setToolRunner has put another in place.
 */
#include "tools/ToolRunner.h"

#include "tools/ToolProcess.h"

namespace {

ToolRunner *replacement = nullptr;

class StartedProcess : public StartedTool
{
public:
    // Starts the child at once; if the handle is never collected, its ToolProcess destructor stops
    // the child.
    explicit StartedProcess(const ToolCall &call) { m_process.start(call); }
    ToolResult finish() override { return m_process.finish(); }

private:
    ToolProcess m_process;
};

} // namespace

ToolResult ProcessToolRunner::run(const ToolCall &call)
{
    return runTool(call);
}

std::unique_ptr<StartedTool> ProcessToolRunner::start(const ToolCall &call)
{
    return std::make_unique<StartedProcess>(call);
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
