#include "discovery/DeviceNaming.h"

std::optional<QString> nameToStore(const QString &typed, const QString &current, const QString &modelName)
{
    if (typed == current)
        return std::nullopt;
    if (typed.isEmpty() || typed == modelName)
        return QString();
    return typed;
}
