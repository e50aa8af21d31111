/*
 * Hands out the backend in use (the chip makers' backend unless setAdapterBackend put another in
 * place) and shows each notice it has taken.
 */
#include "ui/BackendInUse.h"

#include "chipmakers/ChipMakerBackend.h"
#include "ui/Prompter.h"

namespace {

AdapterBackend *replacement = nullptr;

} // namespace

AdapterBackend &adapterBackend()
{
    static ChipMakerBackend chipMakers;
    return replacement ? *replacement : chipMakers;
}

void setAdapterBackend(AdapterBackend *backend)
{
    replacement = backend;
}

void showBackendNotices(QWidget *parent)
{
    for (const QString &notice : adapterBackend().takeNotices())
        prompter().inform(parent, notice);
}
