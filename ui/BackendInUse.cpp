#include "ui/BackendInUse.h"

#include "chipmakers/ChipMakerBackend.h"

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
