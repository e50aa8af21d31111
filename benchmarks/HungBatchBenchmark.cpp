// Prints how long a batch of hung calls holds the program: sixteen calls started together whose tools
// never end, each with a 300 ms time-out. The figure is the time from the first start until all are
// collected, divided by 300 ms: about 1 when every call is waited for only until its own deadline, 16
// when the waits add up.
#include "tools/ToolProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int hungCalls = 16;
constexpr int timeoutMs = 300;
constexpr int runs = 5;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTextStream out(stdout);

    QList<ToolCall> calls;
    for (int i = 0; i < hungCalls; ++i)
        calls << toolCall(QStringLiteral(TOOL_CHILD), { QStringLiteral("hang") }, timeoutMs);

    // The machine may be shared: several runs, and their median.
    QList<double> ratios;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QList<ToolResult> results = runToolsTogether(calls);
        const qint64 elapsed = timer.elapsed();
        const auto timedOut = std::count_if(results.cbegin(), results.cend(),
            [](const ToolResult &result) { return result.status == ToolStatus::TimedOut; });
        ratios << double(elapsed) / timeoutMs;
        out << QStringLiteral("run %1: %2 hung calls collected in %3 ms, ratio %4; timed out %5\n")
                   .arg(run + 1)
                   .arg(hungCalls)
                   .arg(elapsed)
                   .arg(ratios.last(), 0, 'f', 3)
                   .arg(timedOut);
        out.flush();
    }
    std::sort(ratios.begin(), ratios.end());
    out << QStringLiteral("%1 hung calls of %2 ms each, started together: collected after / %2 ms, median %3 "
                          "(target 1.1 or less; waits adding up: %1)\n")
               .arg(hungCalls)
               .arg(timeoutMs)
               .arg(ratios.at(ratios.size() / 2), 0, 'f', 3);
    return 0;
}
