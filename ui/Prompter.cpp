#include "ui/Prompter.h"

#include "ui/DialogPrompter.h"

namespace {

Prompter *replacement = nullptr;

} // namespace

Prompter &prompter()
{
    static DialogPrompter dialogs;
    return replacement ? *replacement : dialogs;
}

void setPrompter(Prompter *prompter)
{
    replacement = prompter;
}
