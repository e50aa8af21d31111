// plcsim: a simulated HomePlug AV network behind the chip makers' command-line tools. The file name
// it is started under picks the tool it acts as; see README.md.
#include "ToolRun.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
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
