#pragma once

#include "base/Texts.h"

#include <QString>

// What an operation on adapters did, and the text that tells the user. Every operation ends with one,
// and the prompter shows it (Prompter::showOutcome).
struct Outcome
{
    // A message box that waits for OK (the success box, short notices), or a report dialog whose text
    // can be read at leisure and copied (what went wrong, in the tools' words).
    enum class Shown {
        Box,
        Report,
    };

    bool succeeded = false;
    QString text; // "==== SUCCESS ====", or a report under "==== ERROR ====" that says why
    Shown shown = Shown::Report;
};

// The texts every operation on adapters ends with: the success box, or a report under the error heading.
inline QString successText()
{
    return Texts::tr("==== SUCCESS ====");
}

inline QString errorReport(const QString &body)
{
    return Texts::tr("==== ERROR ====") + QLatin1Char('\n') + body;
}

inline Outcome boxOutcome(bool succeeded, const QString &text)
{
    return { succeeded, text, Outcome::Shown::Box };
}

inline Outcome reportOutcome(bool succeeded, const QString &text)
{
    return { succeeded, text, Outcome::Shown::Report };
}

// The success box.
inline Outcome successOutcome()
{
    return boxOutcome(true, successText());
}

// A failure's report: the error heading, then `body`.
inline Outcome errorOutcome(const QString &body)
{
    return reportOutcome(false, errorReport(body));
}
