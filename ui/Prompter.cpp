#include "ui/Prompter.h"

#include "ui/DialogPrompter.h"

namespace {

Prompter *replacement = nullptr;

} // namespace

void Prompter::showOutcome(QWidget *parent, const Outcome &outcome)
{
    if (outcome.shown == Outcome::Shown::Box)
        inform(parent, outcome.text);
    else
        showReport(parent, outcome.text);
}

Prompter &prompter()
{
    static DialogPrompter dialogs;
    return replacement ? *replacement : dialogs;
}

void setPrompter(Prompter *prompter)
{
    replacement = prompter;
}
