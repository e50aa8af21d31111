/*
 * diagnosticFacts() gathers the program, build, PC and last-scan values into a DiagnosticFacts.
 * diagnosticReport() then renders those values alone as the fixed-form text and reads nothing
 * else.
 */
#include "toolkit/DiagnosticReport.h"

#include "base/BuildTime.h"
#include "base/Texts.h"
#include "base/Version.h"
#include "toolkit/ToolChoice.h"
#include "toolkit/ToolsInUse.h"

#include <QProcessEnvironment>
#include <QSysInfo>

DiagnosticFacts diagnosticFacts(const HostInterfaceList &interfaces, const DeviceList &devices, const Device &local)
{
    DiagnosticFacts facts;
    facts.version = programVersion();
    facts.buildDate = buildDate();
    facts.buildTime = buildTime();
    // The QSysInfo values are read at each call, so they describe the machine the program runs on
    // at that moment.
    facts.productName = QSysInfo::prettyProductName();
    facts.kernelVersion = QSysInfo::kernelVersion();
    facts.cpuArchitecture = QSysInfo::currentCpuArchitecture();
    facts.hostName = QSysInfo::machineHostName();
    // When true, the report gains a line saying the network is simulated.
    facts.simulated = simulatorServes();
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    facts.userName = environment.value(QStringLiteral("USERNAME"));
    if (facts.userName.isEmpty())
        facts.userName = environment.value(QStringLiteral("USER"));
    facts.interfaceAddress = pickLinkedInterface(interfaces).address;
    facts.deviceAddress = local.address;
    facts.deviceCount = devices.size();
    facts.deviceHfid = local.hfid;
    // Left empty for the bundled tools, which drops the report's Tools line; otherwise it holds
    // the source's display name, such as "Debian toolkit (plc-utils)".
    if (toolSourceInUse() != ToolSource::Bundled)
        facts.tools = toolSourceName(toolSourceInUse());
    return facts;
}

// Lines whose value is empty still appear, with nothing after the colon. Only the simulated line
// and the Tools line are left out when they do not apply.
QString diagnosticReport(const DiagnosticFacts &facts)
{
    // Each value goes in unchanged, one placeholder at a time, so a "%1" inside a value stays text.
    return QStringLiteral("Orvane PLC Utility: %1\nBuild time: %2 %3\n")
               .arg(facts.version, facts.buildDate, facts.buildTime)
        + (facts.simulated ? QStringLiteral("Network: simulated (the built-in simulator, no real adapter)\n")
                           : QString())
        + QStringLiteral("\n")
        + QStringLiteral("OS: %1\nVersion: %2\nCPU architecture: %3\nComputer name: %4\nUsername: %5\n\n")
              .arg(facts.productName, facts.kernelVersion, facts.cpuArchitecture, facts.hostName, facts.userName)
        + QStringLiteral("Attached interface MAC: %1\n").arg(facts.interfaceAddress)
        + QStringLiteral("Attached device MAC: %1\n").arg(facts.deviceAddress)
        + QStringLiteral("Number of devices: %1\n").arg(facts.deviceCount)
        + QStringLiteral("User HFID: %1\n").arg(facts.deviceHfid)
        + (facts.tools.isEmpty() ? QString() : QStringLiteral("Tools: %1\n").arg(facts.tools));
}
