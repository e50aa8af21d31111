#include "chipmakers/ChipMakerBackend.h"

#include "tools/ToolRunner.h"

// The chip makers' backend: secrets, factory reset and firmware.

AdapterValue ChipMakerBackend::devicePassword(const Device &)
{
    return {};
}
AdapterValue ChipMakerBackend::accessKey(const QString &)
{
    return {};
}
AdapterValue ChipMakerBackend::networkKey(const HostInterface &, const Device &)
{
    return {};
}
AdapterReply ChipMakerBackend::factoryReset(const HostInterface &, const Device &)
{
    return {};
}
AdapterReply ChipMakerBackend::writeParameter(ParameterField, const QString &, const QString &)
{
    return {};
}
AdapterReply ChipMakerBackend::flash(const HostInterface &, const Device &, const FlashImages &)
{
    return {};
}
AdapterValue ChipMakerBackend::networkIdentification(const HostInterface &)
{
    return {};
}
AdapterReply ChipMakerBackend::writeImage(const HostInterface &, const Device &, const QString &, const QStringList &)
{
    return {};
}
AdapterValue ChipMakerBackend::deviceIdentification(const HostInterface &, const Device &)
{
    return {};
}
AdapterReply ChipMakerBackend::setUserIdentification(const HostInterface &, const Device &, const QString &)
{
    return {};
}
