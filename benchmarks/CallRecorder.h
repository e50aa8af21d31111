#pragma once

#include "tools/ToolRunner.h"

#include <QList>
#include <QStringList>

// The process runner, writing down the calls it starts, phase by phase, for the spawn floor: a call
// waited for alone is a phase, so is a batch started together, and so are calls started one after
// another without waiting (the first collection ends the phase).
class CallRecorder : public ProcessToolRunner
{
public:
    ToolResult run(const ToolCall &call) override;
    std::unique_ptr<StartedTool> start(const ToolCall &call) override;
    QList<ToolResult> runTogether(const QList<ToolCall> &calls) override;

    int phaseCount() const { return m_phases.size(); }
    int callCount() const;
    // One line per call: the phase number, the program's path and its arguments, separated by tabs.
    QByteArray calls() const;
    void clear() { m_phases.clear(); }

private:
    void record(const ToolCall &call);
    void closePhase() { m_open = false; }

    QList<QList<QStringList>> m_phases;
    bool m_open = false; // the last phase takes further started calls
    friend class RecordedStart;
};

// Runs the spawn floor on the calls CallRecorder gives, handed on its standard input, and returns its
// milliseconds; -1 when it failed.
double spawnFloorMs(const QByteArray &calls);
