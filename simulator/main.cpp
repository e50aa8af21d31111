// plcsim: a simulated HomePlug AV network behind the chip makers' command-line tools. The file name
// it is started under picks the tool it acts as; see README.md.
#include "ToolRun.h"

#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    // No application object: nothing here needs an event loop, and every run of every tool would pay
    // for setting one up.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString tool = toolForProgramName(arguments.value(0));
    if (tool.isEmpty()) {
        std::fprintf(stderr,
            "plcsim: started as \"%s\"; copy or link me as l2command, plcinit, ampinit, plcrate, "
            "pcapdevs, mac2pw, hpavkey, modpib, amprate, amprule, plcrule or plcsim\n",
            qUtf8Printable(arguments.value(0)));
        return 2;
    }
    return runSimulatedTool(tool, arguments.mid(1));
}
