/*
 * The simulator is staged once per test case, then each test is bracketed. startTest() empties the
 * call log and opens a fresh log capture, and endTest() closes it; log() needs startTest() first.
 */
#include "helpers/StagedSimulator.h"

#include "tools/Staging.h"
#include "helpers/SimulatedNetwork.h"

#include <QApplication>
#include <QFileInfo>

StagedSimulator::~StagedSimulator()
{
    if (m_staged)
        removeStagedTools();
}

bool StagedSimulator::stage()
{
    if (!m_dir.isValid())
        return false;
    useSimulatorFilesIn(m_dir.path());
    stageTools();
    // Set before the check below, so the destructor removes the staged tools even when the check
    // fails.
    m_staged = true;
    return QFileInfo(stagedToolPath(QStringLiteral("l2command.exe"))).isExecutable();
}

void StagedSimulator::startTest()
{
    forgetSimulatedCalls();
    m_log = std::make_unique<LogCapture>();
}

bool StagedSimulator::endTest()
{
    m_log.reset();
    return QApplication::topLevelWidgets().isEmpty();
}
