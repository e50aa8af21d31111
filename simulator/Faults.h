#pragma once

#include "ToolOutcome.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>

// A staged failure: the state file lists them under "faults"; the first that matches a call applies.
struct Fault
{
    QString tool; // tool name without ".exe"; empty: every tool
    QString command; // command word (see commandWord); empty: every command
    QString argument; // an argument the call must carry; empty: any
    int delayMs = 0; // wait before doing anything
    bool hang = false; // never answer; the caller has to kill the process
    bool crash = false; // after printing, die by a signal as a crashing tool does
    bool skipCommand = false; // print and exit as told without touching the network
    std::optional<int> exitCode;
    std::optional<QString> output; // replaces standard output
    QString append; // added to standard output
    QString afterNul; // bytes after a NUL at the end of standard output
    bool stderrOnly = false; // everything goes to standard error
    int remaining = -1; // applies this many more times; -1: always
};

// The word a fault's "command" is compared with: the second argument of l2command, the action
// option of the identity programs ("-I", "-T" or "-D"), the first argument of the other tools.
QString commandWord(const QString &tool, const QStringList &arguments);

bool faultMatches(const Fault &fault, const QString &tool, const QStringList &arguments);

QJsonObject faultToJson(const Fault &fault);
bool faultFromJson(const QJsonObject &object, Fault *fault, QString *error);

// Rewrites what the tool printed as the fault says.
void applyFault(const Fault &fault, ToolOutcome *outcome);
