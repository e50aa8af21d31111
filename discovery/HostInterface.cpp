/*
 * Returns a copy of the first linked interface, or a default record with empty fields.
 */
#include "discovery/HostInterface.h"

HostInterface pickLinkedInterface(const HostInterfaceList &interfaceTab)
{
    for (const HostInterface &hostInterface : interfaceTab) {
        if (hostInterface.linked)
            return hostInterface;
    }
    return {};
}
