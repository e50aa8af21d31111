#pragma once

#include "helpers/LogCapture.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// What an end-to-end test runs against: the simulator staged under the eleven tool names as the
// program stages it, its files in a private folder (read them with SimulatedNetwork.h), and the log
// captured test by test. The staged tools are removed when it goes.
class StagedSimulator
{
public:
    StagedSimulator() = default;
    ~StagedSimulator();
    StagedSimulator(const StagedSimulator &) = delete;
    StagedSimulator &operator=(const StagedSimulator &) = delete;

    // For initTestCase(): false when the folder could not be made or the tools were not staged.
    bool stage();
    // For init(): the call log emptied, the log captured afresh.
    void startTest();
    // For cleanup(): the capture ended; false when a window was left open.
    bool endTest();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // What the program logged since startTest().
    const LogCapture &log() const { return *m_log; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<LogCapture> m_log;
    bool m_staged = false;
};
