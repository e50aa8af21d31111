/*
 * Builds adapter records and compares them field by field. The address is lower-cased on the way
 * in, so records made from one MAC in different letter cases hold the same address and can compare
 * equal.
 */
#include "discovery/Device.h"

Device::Device(const QString &address, const QString &linkedInterface, const QString &hfid, const QString &rate,
    const QString &chipFamily, const QString &userHfid, const QString &nmk, const QString &dak)
    : address(address.toLower())
    , linkedInterface(linkedInterface)
    , hfid(hfid)
    , rate(rate)
    , chipFamily(chipFamily)
    , userHfid(userHfid)
    , nmk(nmk)
    , dak(dak)
{ }

bool Device::operator==(const Device &other) const
{
    return address == other.address && linkedInterface == other.linkedInterface && hfid == other.hfid
        && rate == other.rate && chipFamily == other.chipFamily && userHfid == other.userHfid && nmk == other.nmk
        && dak == other.dak;
}
