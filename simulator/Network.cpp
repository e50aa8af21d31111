/*
 * Turns the simulated network to and from JSON and answers questions about it. fromJson validates
 * each adapter, fills in factory defaults for missing fields and rejects repeated addresses, then
 * reads links and faults. toJson writes the values back and leaves out overrides that are unset.
 * Adapters are found by normalized address, and two adapters share a network when they have the
 * same wiring and the same network membership key, which is derived from the password unless an
 * override is set.
 */
#include "Network.h"

#include "Formats.h"
#include "Keys.h"

#include <QCryptographicHash>
#include <QJsonArray>

namespace {

QString elementHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

bool readString(const QJsonObject &object, const char *key, QString *value, bool required, QString *error)
{
    // A missing key is an error only when it is required; an optional one leaves value as it was
    // and succeeds. A key that is present but not a string fails either way, even if optional.
    const QJsonValue field = object.value(QLatin1String(key));
    if (field.isUndefined()) {
        if (required)
            *error = QStringLiteral("lacks \"%1\"").arg(QLatin1String(key));
        return !required;
    }
    if (!field.isString()) {
        *error = QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key));
        return false;
    }
    *value = field.toString();
    return true;
}

bool adapterFromJson(const QJsonObject &object, Adapter *adapter, QString *error)
{
    Adapter a;
    QString mac;
    QString interfaceMac;
    QString nmk;
    // The first failing field stops the chain and leaves its message in error.
    if (!readString(object, "mac", &mac, true, error) || !readString(object, "family", &a.family, true, error)
        || !readString(object, "model", &a.model, true, error)
        || !readString(object, "firmware", &a.firmware, true, error)
        || !readString(object, "firmwareDate", &a.firmwareDate, true, error)
        || !readString(object, "interface", &interfaceMac, false, error)
        || !readString(object, "port", &a.port, false, error) || !readString(object, "wiring", &a.wiring, false, error)
        || !readString(object, "vendor", &a.vendor, false, error)
        || !readString(object, "region", &a.region, false, error)
        || !readString(object, "hfid", &a.hfidOverride, false, error)
        || !readString(object, "userHfid", &a.userHfid, false, error)
        || !readString(object, "factoryUserHfid", &a.factoryUserHfid, false, error)
        || !readString(object, "npw", &a.npw, false, error) || !readString(object, "nmk", &nmk, false, error)
        || !readString(object, "dpw", &a.dpw, false, error)
        || !readString(object, "connectionData", &a.connectionData, false, error))
        return false;
    a.mac = normalizedMac(mac);
    if (a.mac.isEmpty()) {
        *error = QStringLiteral("\"mac\" %1 is not a MAC address").arg(mac);
        return false;
    }
    if (!adapterFamilies().contains(a.family)) {
        *error = QStringLiteral("\"family\" must be one of %1").arg(adapterFamilies().join(QStringLiteral(", ")));
        return false;
    }
    if (!interfaceMac.isEmpty()) {
        a.interfaceMac = normalizedMac(interfaceMac);
        if (a.interfaceMac.isEmpty()) {
            *error = QStringLiteral("\"interface\" %1 is not a MAC address").arg(interfaceMac);
            return false;
        }
    }
    if (!nmk.isEmpty()) {
        a.nmkOverride = parseKeyText(nmk);
        if (a.nmkOverride.isEmpty()) {
            *error = QStringLiteral("\"nmk\" is not 16 hex pairs");
            return false;
        }
    }
    // The factory password is filled in only when "npw" is absent and no key was given; an
    // explicit empty "npw" stays empty.
    if (!object.contains(QStringLiteral("npw")) && nmk.isEmpty())
        a.npw = factoryNetworkPassword();
    // A port default applies only to a cabled adapter: mii0 for brcm and mii for the others.
    if (a.port.isEmpty() && a.isCabled())
        a.port = a.isBroadcom() ? QStringLiteral("mii0") : QStringLiteral("mii");
    if (a.wiring.isEmpty())
        a.wiring = QStringLiteral("home");
    if (a.vendor.isEmpty())
        a.vendor = QStringLiteral("Home");
    if (a.region.isEmpty())
        a.region = QStringLiteral("EU");
    // Runs after the region default, so an adapter with no region gets the EU user HFID.
    if (a.factoryUserHfid.isEmpty())
        a.factoryUserHfid = factoryUserHfid(a.family, a.model, a.region);
    // Only an absent key takes the factory value; "userHfid": "" keeps an empty user HFID.
    if (!object.contains(QStringLiteral("userHfid")))
        a.userHfid = a.factoryUserHfid;
    // The default device password depends on the normalized address, so any accepted form of the
    // same address gives the same password.
    if (a.dpw.isEmpty())
        a.dpw = devicePasswordForMac(a.mac);
    if (a.connectionData.isEmpty())
        a.connectionData = factoryConnectionData();
    *adapter = a;
    return true;
}

QJsonObject adapterToJson(const Adapter &a)
{
    QJsonObject object;
    object.insert(QStringLiteral("mac"), a.mac);
    object.insert(QStringLiteral("family"), a.family);
    // Interface and port are written only for a cabled adapter, and hfid and nmk only when set.
    // npw is always written, so reading the file back does not put the factory password over an
    // empty one.
    if (a.isCabled()) {
        object.insert(QStringLiteral("interface"), a.interfaceMac);
        object.insert(QStringLiteral("port"), a.port);
    }
    object.insert(QStringLiteral("wiring"), a.wiring);
    object.insert(QStringLiteral("vendor"), a.vendor);
    object.insert(QStringLiteral("model"), a.model);
    object.insert(QStringLiteral("firmware"), a.firmware);
    object.insert(QStringLiteral("firmwareDate"), a.firmwareDate);
    object.insert(QStringLiteral("region"), a.region);
    if (!a.hfidOverride.isEmpty())
        object.insert(QStringLiteral("hfid"), a.hfidOverride);
    object.insert(QStringLiteral("userHfid"), a.userHfid);
    object.insert(QStringLiteral("factoryUserHfid"), a.factoryUserHfid);
    object.insert(QStringLiteral("npw"), a.npw);
    if (!a.nmkOverride.isEmpty())
        object.insert(QStringLiteral("nmk"), keyText(a.nmkOverride));
    object.insert(QStringLiteral("dpw"), a.dpw);
    object.insert(QStringLiteral("connectionData"), a.connectionData);
    return object;
}

void appendUnique(QList<int> *list, int value)
{
    if (!list->contains(value))
        list->append(value);
}

} // namespace

QString Adapter::manufacturerHfid() const
{
    if (!hfidOverride.isEmpty())
        return hfidOverride;
    // For example, vendor Home, model X, firmware 1.10b05 and date D give
    // "Home_X_FW1.10b05_FWDate:D".
    return vendor + QLatin1Char('_') + model + QStringLiteral("_FW") + firmware + QStringLiteral("_FWDate:")
        + firmwareDate;
}

QByteArray Adapter::nmk() const
{
    // An override wins; otherwise the key comes from the password, an empty password included.
    return nmkOverride.isEmpty() ? networkMembershipKey(npw) : nmkOverride;
}

QByteArray Adapter::dak() const
{
    return deviceAccessKey(dpw);
}

QByteArray Adapter::networkId() const
{
    return networkIdentifier(nmk());
}

void Adapter::setNetworkMembershipKey(const QByteArray &key)
{
    // Setting the key the adapter already has, even one derived from its password, changes nothing
    // and keeps the password.
    if (key == nmk())
        return;
    // Any other key drops the password, since the password no longer matches the key.
    npw.clear();
    nmkOverride = key;
}

void Adapter::setNetworkPassword(const QString &password)
{
    npw = password;
    nmkOverride.clear();
}

// Resets the network password, user HFID and connection data; the device password, region and all
// other fields stay as they are.
void Adapter::restoreFactorySettings()
{
    setNetworkPassword(factoryNetworkPassword());
    userHfid = factoryUserHfid;
    connectionData = factoryConnectionData();
}

QStringList adapterFamilies()
{
    return { QStringLiteral("brcm"), QStringLiteral("qca plc"), QStringLiteral("qca amp") };
}

QString factoryUserHfid(const QString &family, const QString &model, const QString &region)
{
    // brcm adapters use the bare model name.
    if (family == QLatin1String("brcm"))
        return model;
    // The parameter block's name, which firmware releases key their PIB files by.
    const QString variant = family == QLatin1String("qca amp") ? QStringLiteral("A01") : QStringLiteral("P01");
    // For example, model X, region EU and family qca amp give X_PIBv01EUA01_AV.
    return model + QStringLiteral("_PIBv01") + region + variant + QStringLiteral("_AV");
}

QString factoryConnectionData()
{
    const QByteArray tail(10, '\xff');
    QString data;
    // The three elements are 25 bytes each, which gives 150 hex digits.
    data += elementHex(QByteArray::fromHex("0012000001000000000000000000000000") + QByteArray(8, '\xff'));
    data += elementHex(QByteArray::fromHex("00210101000064000000c8") + QByteArray(4, '\0') + tail);
    data += elementHex(QByteArray::fromHex("00400000020000ffff0000000000000000") + QByteArray(8, '\xff'));
    // Adding 50 'f' digits at a time from 150 reaches exactly 2600 digits, which is 1300 bytes.
    while (data.size() < 2600)
        data += QString(50, QLatin1Char('f'));
    return data;
}

bool Network::fromJson(const QJsonObject &object, Network *network, QString *error)
{
    Network result;
    // A missing or non-array "adapters", "links" or "faults" reads as empty.
    const QJsonArray adapters = object.value(QStringLiteral("adapters")).toArray();
    for (int i = 0; i < adapters.size(); ++i) {
        Adapter adapter;
        QString problem;
        // Errors name the adapter by its 1-based place in the array.
        if (!adapterFromJson(adapters.at(i).toObject(), &adapter, &problem)) {
            *error = QStringLiteral("adapter %1 %2").arg(i + 1).arg(problem);
            return false;
        }
        // Addresses are compared after normalization, so the same address written in two forms
        // counts as a repeat.
        if (result.indexOfMac(adapter.mac) >= 0) {
            *error = QStringLiteral("adapter %1 repeats the address %2").arg(i + 1).arg(adapter.mac);
            return false;
        }
        result.adapters << adapter;
    }
    const QJsonArray links = object.value(QStringLiteral("links")).toArray();
    for (const QJsonValue &value : links) {
        const QJsonObject link = value.toObject();
        Link l { normalizedMac(link.value(QStringLiteral("from")).toString()),
            normalizedMac(link.value(QStringLiteral("to")).toString()), link.value(QStringLiteral("rate")).toInt(-1) };
        if (l.from.isEmpty() || l.to.isEmpty() || l.rate < 0) {
            *error = QStringLiteral("a link needs \"from\", \"to\" and a \"rate\"");
            return false;
        }
        result.links << l;
    }
    const QJsonArray faults = object.value(QStringLiteral("faults")).toArray();
    for (const QJsonValue &value : faults) {
        Fault fault;
        if (!faultFromJson(value.toObject(), &fault, error))
            return false;
        result.faults << fault;
    }
    *network = result;
    return true;
}

QJsonObject Network::toJson() const
{
    QJsonArray adapterArray;
    for (const Adapter &adapter : adapters)
        adapterArray << adapterToJson(adapter);
    QJsonArray linkArray;
    for (const Link &link : links) {
        linkArray << QJsonObject { { QStringLiteral("from"), link.from }, { QStringLiteral("to"), link.to },
            { QStringLiteral("rate"), link.rate } };
    }
    QJsonArray faultArray;
    for (const Fault &fault : faults)
        faultArray << faultToJson(fault);
    return QJsonObject { { QStringLiteral("adapters"), adapterArray }, { QStringLiteral("links"), linkArray },
        { QStringLiteral("faults"), faultArray } };
}

int Network::indexOfMac(const QString &mac) const
{
    // Lookups accept any address form; one that does not parse matches nothing.
    const QString wanted = normalizedMac(mac);
    if (wanted.isEmpty())
        return -1;
    for (int i = 0; i < adapters.size(); ++i) {
        if (adapters.at(i).mac == wanted)
            return i;
    }
    return -1;
}

QList<int> Network::cabledTo(const QString &interfaceMac) const
{
    QList<int> result;
    const QString wanted = normalizedMac(interfaceMac);
    for (int i = 0; i < adapters.size(); ++i) {
        if (!wanted.isEmpty() && adapters.at(i).interfaceMac == wanted)
            result << i;
    }
    return result;
}

QList<int> Network::membersOf(int index) const
{
    QList<int> result;
    const Adapter &adapter = adapters.at(index);
    const QByteArray nmk = adapter.nmk();
    for (int i = 0; i < adapters.size(); ++i) {
        // The adapter at index is itself included.
        if (adapters.at(i).wiring == adapter.wiring && adapters.at(i).nmk() == nmk)
            result << i;
    }
    return result;
}

// Collects the cabled adapters and every adapter sharing a network with any of them, each once, in
// first-seen order.
QList<int> Network::networkReach(const QString &interfaceMac) const
{
    QList<int> result;
    for (int cabled : cabledTo(interfaceMac)) {
        appendUnique(&result, cabled);
        for (int member : membersOf(cabled))
            appendUnique(&result, member);
    }
    return result;
}

// Unlike networkReach, keys are ignored here: every adapter on the same wiring as a cabled one is
// included.
QList<int> Network::wiringReach(const QString &interfaceMac) const
{
    QList<int> result;
    for (int cabled : cabledTo(interfaceMac)) {
        for (int i = 0; i < adapters.size(); ++i) {
            if (adapters.at(i).wiring == adapters.at(cabled).wiring)
                appendUnique(&result, i);
        }
    }
    return result;
}

int Network::rate(const QString &from, const QString &to) const
{
    for (const Link &link : links) {
        // Links are directional and compared as stored, so a rate from A to B says nothing about B
        // to A.
        if (link.from == from && link.to == to)
            return link.rate;
    }
    // A link nobody wrote down still has a plausible, stable rate.
    const QByteArray digest = QCryptographicHash::hash((from + to).toLatin1(), QCryptographicHash::Sha256);
    // The first digest byte modulo 240, plus 60, gives a rate from 60 to 299; a byte of 255 gives
    // 75.
    return 60 + static_cast<unsigned char>(digest.at(0)) % 240;
}

// Updates the adapter and every link end that named the old address; mac is used exactly as given.
void Network::changeAddress(int index, const QString &mac)
{
    const QString old = adapters.at(index).mac;
    adapters[index].mac = mac;
    for (Link &link : links) {
        if (link.from == old)
            link.from = mac;
        if (link.to == old)
            link.to = mac;
    }
}
