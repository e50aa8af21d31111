/*
 * Wraps the process runner so that each call it starts is written down, grouped into phases that
 * the spawn floor replays. A phase stays open only from an unwaited start until the first
 * collection of any started call; run and runTogether close it around themselves. spawnFloorMs
 * feeds the recorded lines to the floor program and reads back one number.
 */
#include "CallRecorder.h"

#include "tools/ToolProcess.h"

#include <QProcess>

class RecordedStart : public StartedTool
{
public:
    RecordedStart(std::unique_ptr<StartedTool> tool, CallRecorder &recorder)
        : m_tool(std::move(tool))
        , m_recorder(recorder)
    { }
    // Any collection ends the phase: start A, start B, finish A, start C gives phases {A, B} and
    // {C}.
    ToolResult finish() override
    {
        m_recorder.closePhase();
        return m_tool->finish();
    }

private:
    std::unique_ptr<StartedTool> m_tool;
    CallRecorder &m_recorder;
};

void CallRecorder::record(const ToolCall &call)
{
    // A closed phase means this call begins a new one; the caller decides through m_open whether
    // later calls join it.
    if (!m_open)
        m_phases.append(QList<QStringList>());
    m_phases.last().append(QStringList(resolveToolProgram(call.program)) + call.arguments);
}

ToolResult CallRecorder::run(const ToolCall &call)
{
    closePhase();
    record(call);
    return ProcessToolRunner::run(call);
}

std::unique_ptr<StartedTool> CallRecorder::start(const ToolCall &call)
{
    record(call);
    m_open = true;
    return std::make_unique<RecordedStart>(ProcessToolRunner::start(call), *this);
}

QList<ToolResult> CallRecorder::runTogether(const QList<ToolCall> &calls)
{
    closePhase();
    for (const ToolCall &call : calls) {
        record(call);
        // Keeping the phase open between the calls puts the whole batch into one phase.
        m_open = true;
    }
    closePhase();
    return ProcessToolRunner::runTogether(calls);
}

int CallRecorder::callCount() const
{
    int count = 0;
    for (const QList<QStringList> &phase : m_phases)
        count += phase.size();
    return count;
}

QByteArray CallRecorder::calls() const
{
    QByteArray lines;
    for (int phase = 0; phase < m_phases.size(); ++phase) {
        for (const QStringList &call : m_phases.at(phase))
            lines += (QString::number(phase) + QLatin1Char('\t') + call.join(QLatin1Char('\t'))).toUtf8() + '\n';
    }
    return lines;
}

double spawnFloorMs(const QByteArray &calls)
{
    // The calls hold the network and device passwords of the tools' arguments: they go through a pipe,
    // never a file.
    QProcess floor;
    floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    floor.start(QStringLiteral(SPAWN_FLOOR), QStringList());
    floor.write(calls);
    floor.closeWriteChannel();
    // Waits up to ten minutes; a timeout, a nonzero exit or output that is not one number all give
    // -1.
    if (!floor.waitForFinished(600000) || floor.exitCode() != 0)
        return -1;
    bool ok = false;
    const double ms = floor.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1;
}
