/*
 * Routes an operation's outcome to an information box or a report dialog.
 */
#include "ui/Prompter.h"

void Prompter::showOutcome(QWidget *parent, const Outcome &outcome)
{
    if (outcome.shown == Outcome::Shown::Box)
        inform(parent, outcome.text);
    else
        showReport(parent, outcome.text);
}
