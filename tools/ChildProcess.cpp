/*
 * Picks the kind of child: the spawn-based one on Linux unless tests asked for QProcess, and
 * QProcess everywhere else.
 */
#include "tools/ChildProcess.h"

#include "tools/QProcessChild.h"
#include "tools/SpawnedChild.h"

namespace {

bool qprocessForTests = false;

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::create(OutputSink sink)
{
#ifdef Q_OS_LINUX
    if (!qprocessForTests)
        return std::make_unique<SpawnedChild>(std::move(sink));
#endif
    return std::make_unique<QProcessChild>(std::move(sink));
}

void ChildProcess::useQProcessForTests(bool useQProcess)
{
    // Affects only children created afterwards.
    qprocessForTests = useQProcess;
}
