#pragma once

#include "discovery/Device.h"
#include "discovery/HostInterface.h"

#include <QString>

// Everything the diagnostic report tells, gathered before it is written.
struct DiagnosticFacts
{
    QString version;
    QString buildDate; // as the compiler stamps it, "Jan 12 2017"
    QString buildTime; // "17:40:58"
    bool simulated = false; // the simulator answered the tool calls: no adapter is real
    QString productName;
    QString kernelVersion;
    QString cpuArchitecture;
    QString hostName;
    QString userName; // USERNAME, or USER where that is empty (Linux sets only USER)
    QString interfaceAddress; // the linked PC interface's MAC, or empty
    QString deviceAddress; // the local adapter's MAC, or empty
    int deviceCount = 0;
    QString deviceHfid; // the local adapter's identification text, or empty
    QString tools; // which tools served the calls when not the bundled ones, or empty
};

// The program, the build and the PC as they are now; the network parts from the last scan.
DiagnosticFacts diagnosticFacts(const HostInterfaceList &interfaces, const DeviceList &devices, const Device &local);

// The report's text; it ends with a line break.
QString diagnosticReport(const DiagnosticFacts &facts);
