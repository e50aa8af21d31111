#pragma once

#include <QString>

// What one run of a simulated tool prints and returns.
struct ToolOutcome
{
    QString out;
    QString err;
    int exitCode = 0;
    QString afterNul; // printed on standard output after a NUL byte, when not empty

    // Malformed command lines: a message on standard error, nothing changed.
    static ToolOutcome badInput(const QString &tool, const QString &message)
    {
        ToolOutcome outcome;
        outcome.err = tool + QStringLiteral(": ") + message + QLatin1Char('\n');
        outcome.exitCode = 2;
        return outcome;
    }
};

// Exit codes: 0 done, 1 refused by the adapter or nothing answered, 2 bad command line or state file.
