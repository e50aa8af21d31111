/*
 * Answers the toolkit's vendor management frames for the simulated adapters. answer checks the
 * EtherType, message version and vendor OUI, and finds the adapters the destination reaches. For
 * each one it lets the first matching "wire" fault refuse, delay, hang or bend the answer, and has
 * respond build the confirmation payload, which it wraps in a reply frame back to the sender.
 * Uploads persist between frames, keyed by adapter MAC: sessions for the newer chips and scratch
 * modules for the older ones, both cleared by a reset and applied through install. Changes mark
 * network.changed; refused writes leave notes.
 */
#include "WireResponder.h"

#include "Formats.h"
#include "LittleEndian.h"
#include "ToolkitImages.h"

#include <QDate>
#include <QLocale>

namespace {

const quint16 etherType = 0x88E1;
const QByteArray qualcommOui = QByteArray::fromHex("00B052");
const QByteArray broadcastAddress = QByteArray::fromHex("FFFFFFFFFFFF");
// Where the toolkit sends what only the adapter at the end of its cable should answer.
const QByteArray localManagementAddress = QByteArray::fromHex("00B052000001");
// The smallest Ethernet frame without its check sequence; shorter replies are padded with zeros.
const int minimumFrame = 60;

// Exactly the types that messageName names; frames of any other type get no answer. A
// confirmation's type is the request's with bit 0 set, so 0xA000 becomes 0xA001.
enum : quint16 {
    vsSwVer = 0xA000,
    vsRsDev = 0xA01C,
    vsWrMod = 0xA020,
    vsRdMod = 0xA024,
    vsModNvm = 0xA028,
    vsNwInfo = 0xA038,
    vsSetKey = 0xA050,
    vsFacDefaults = 0xA07C,
    vsModuleOperation = 0xA0B0,
};

// Module operations and modules of the newer chips.
enum : quint16 { readMemory = 0x00, readFlash = 0x01, startSession = 0x10, writeChunk = 0x11, closeSession = 0x12 };
// The most a newer chip returns per module read; recordChunk does the same for the older chips'
// reads.
const int moduleChunk = 1400;
// Modules of the older chips' scratch memory.
const quint8 nvmModule = 0x01;
const quint8 pibModule = 0x02;
const int recordChunk = 1024;

// The failure status; 0 is success.
const quint8 refused = 0x01;

bool isQualcomm(const Adapter &adapter)
{
    // Every adapter for which isBroadcom() is false counts, and only those answer.
    return !adapter.isBroadcom();
}

bool isNewerChip(const Adapter &adapter)
{
    return ToolkitImages::isChained(adapter.family);
}

// The adapters a frame reaches through the cable of a PC interface.
QList<int> recipients(const Network &network, const QString &interfaceMac, const QByteArray &destination)
{
    // The local address reaches only the adapters cabled to the interface, whatever network they
    // are in. Broadcast reaches everything the interface's network reaches. Any other address
    // reaches that one adapter if it is in reach, so an unknown MAC (index -1) reaches none.
    if (destination == localManagementAddress)
        return network.cabledTo(interfaceMac);
    const QList<int> reach = network.networkReach(interfaceMac);
    if (destination == broadcastAddress)
        return reach;
    const int index = network.indexOfMac(macText(destination));
    return reach.contains(index) ? QList<int> { index } : QList<int> {};
}

// The adapter a remote VS_SET_KEY is for; empty for the local form, which keys the adapter that answers.
QString remoteKeyTarget(quint16 type, const QByteArray &payload)
{
    // A payload byte 17 of 0x0F marks the local form. A payload too short to hold the target MAC
    // at 18 counts as local too.
    if (type != vsSetKey || payload.size() < 24 || readByte(payload, 17) == 0x0F)
        return QString();
    return macText(payload.mid(18, 6));
}

QByteArray firmwareOf(const Adapter &adapter)
{
    // The keys written here are the ones install reads back from a flashed image.
    FirmwareFile nvm(FirmwareFile::Nvm);
    nvm.setValue(QStringLiteral("model"), adapter.model);
    nvm.setValue(QStringLiteral("firmware"), adapter.firmware);
    nvm.setValue(QStringLiteral("date"), adapter.firmwareDate);
    return ToolkitImages::firmwareImage(nvm, adapter.family);
}

// "Nov 23 2016" as "20161123", the way version texts carry their build date.
QString compactDate(const QString &date)
{
    // simplified() merges double spaces, so "Nov  3 2016" gives "20161103". A text that does not
    // parse only loses its spaces: "2016 11 03" gives "20161103".
    const QDate parsed = QLocale::c().toDate(date.simplified(), QStringLiteral("MMM d yyyy"));
    return parsed.isValid() ? parsed.toString(QStringLiteral("yyyyMMdd")) : QString(date).remove(QLatin1Char(' '));
}

} // namespace

// An empty name tells answer to drop the frame.
QString WireResponder::messageName(quint16 requestType)
{
    switch (requestType) {
    case vsSwVer:
        return QStringLiteral("VS_SW_VER");
    case vsRsDev:
        return QStringLiteral("VS_RS_DEV");
    case vsWrMod:
        return QStringLiteral("VS_WR_MOD");
    case vsRdMod:
        return QStringLiteral("VS_RD_MOD");
    case vsModNvm:
        return QStringLiteral("VS_MOD_NVM");
    case vsNwInfo:
        return QStringLiteral("VS_NW_INFO");
    case vsSetKey:
        return QStringLiteral("VS_SET_KEY");
    case vsFacDefaults:
        return QStringLiteral("VS_FAC_DEFAULTS");
    case vsModuleOperation:
        return QStringLiteral("VS_MODULE_OPERATION");
    default:
        return QString();
    }
}

QStringList WireResponder::takeNotes()
{
    QStringList notes;
    // Swapping empties m_notes, so each note is handed out once.
    notes.swap(m_notes);
    return notes;
}

QList<WireAnswer> WireResponder::answer(Network &network, const QString &interfaceMac, const QByteArray &frame)
{
    // Frames shorter than 20 bytes, or whose EtherType (read big-endian at 12) differs, are
    // ignored.
    if (frame.size() < 20 || static_cast<quint8>(frame.at(12)) != etherType >> 8
        || static_cast<quint8>(frame.at(13)) != (etherType & 0xFF))
        return {};
    Request request;
    request.version = readByte(frame, 14);
    // The version is at 14, then the message type, little-endian, at 15 and 16.
    request.type = readLe16(frame, 15);
    request.source = frame.mid(6, 6);
    // Version 1 messages carry two fragment bytes before the vendor's OUI.
    const int ouiAt = request.version == 1 ? 19 : 17;
    if (request.version > 1 || frame.mid(ouiAt, 3) != qualcommOui || messageName(request.type).isEmpty())
        return {};
    // The payload runs to the end of the frame, padding included.
    request.payload = frame.mid(ouiAt + 3);

    QList<WireAnswer> answers;
    // Each reached adapter is answered on its own, with its own fault and reply frame.
    for (int index : recipients(network, interfaceMac, frame.left(6))) {
        const Adapter &adapter = network.adapters.at(index);
        if (!isQualcomm(adapter))
            continue;
        const QString mac = adapter.mac;
        // Matched as the tool "wire", with the message name and the answering adapter's MAC as
        // arguments.
        QStringList call { messageName(request.type), mac };
        // A key for another adapter names it too, so that a fault can pick the adapter it was for.
        if (const QString target = remoteKeyTarget(request.type, request.payload); !target.isEmpty())
            call << target;
        Fault *fault = nullptr;
        for (Fault &candidate : network.faults) {
            if (faultMatches(candidate, QStringLiteral("wire"), call)) {
                fault = &candidate;
                break;
            }
        }
        // A counted fault loses one use per adapter it answers for, and the network is marked
        // changed so that the count is saved.
        if (fault && fault->remaining > 0) {
            --fault->remaining;
            network.changed = true;
        }
        // A hanging adapter sends nothing.
        if (fault && fault->hang)
            continue;
        QByteArray payload;
        if (fault && fault->exitCode.value_or(0) != 0) {
            // Refused without doing anything: a failure status where every confirmation has its first.
            payload = QByteArray(1, static_cast<char>(refused));
        } else if (fault && fault->skipCommand && request.type == vsSetKey) {
            // skipCommand only matters for VS_SET_KEY; for other types the command runs as usual.
            payload = confirmKeyBlindly(network, request);
        } else if (!respond(network, index, interfaceMac, request, &payload)) {
            // When respond returns false, the adapter stays silent.
            continue;
        }
        // Addressed back to the requester, from the adapter's own MAC.
        QByteArray out = request.source + macBytes(mac);
        out.append(static_cast<char>(etherType >> 8)).append(static_cast<char>(etherType & 0xFF));
        out.append(static_cast<char>(request.version));
        writeLe16(&out, 15, static_cast<quint16>(request.type | 1));
        // The two fragment bytes that version 1 carries before the OUI, left zero.
        if (request.version == 1)
            out.append(QByteArray(2, '\0'));
        out += qualcommOui + payload;
        if (out.size() < minimumFrame)
            out.append(QByteArray(minimumFrame - out.size(), '\0'));
        // serve sends delayed frames after it has released the lock.
        answers << WireAnswer { out, fault ? fault->delayMs : 0 };
    }
    return answers;
}

bool WireResponder::respond(
    Network &network, int index, const QString &interfaceMac, const Request &request, QByteArray *out)
{
    Adapter &adapter = network.adapters[index];
    switch (request.type) {
    case vsSwVer:
        *out = softwareVersion(adapter, request);
        return true;
    case vsNwInfo:
        // Only version 1 requests get network information.
        if (request.version != 1)
            return false;
        *out = networkInformation(network, index);
        return true;
    case vsModuleOperation:
        // Module operations work only on the newer chips; the older protocol's reads, writes and
        // commits work only on the older ones.
        return isNewerChip(adapter) && moduleOperation(network, index, request, out);
    case vsRdMod:
        if (isNewerChip(adapter))
            return false;
        *out = readModule(adapter, readByte(request.payload, 0), request.payload);
        return true;
    case vsWrMod:
        if (isNewerChip(adapter))
            return false;
        *out = writeModule(adapter, request.payload);
        return true;
    case vsModNvm:
        if (isNewerChip(adapter))
            return false;
        *out = commitModules(network, index, readByte(request.payload, 0));
        return true;
    case vsSetKey:
        *out = setKey(network, index, interfaceMac, request.payload);
        return true;
    case vsFacDefaults:
        // Factory settings are restored at once and saved like any other change.
        adapter.restoreFactorySettings();
        network.changed = true;
        *out = QByteArray(1, '\0');
        return true;
    case vsRsDev:
        // A restart forgets whatever was uploaded and not committed.
        m_sessions.remove(adapter.mac);
        m_scratch.remove(adapter.mac);
        *out = QByteArray(1, '\0');
        return true;
    default:
        return false;
    }
}

QByteArray WireResponder::softwareVersion(const Adapter &adapter, const Request &request) const
{
    const bool newer = isNewerChip(adapter);
    const QString chip = newer ? QStringLiteral("QCA7420") : QStringLiteral("AR7400");
    const QByteArray version = QStringLiteral("MAC-%1-%2-%3-%4")
                                   .arg(chip, adapter.firmware, compactDate(adapter.firmwareDate),
                                       newer ? QStringLiteral("CS") : QStringLiteral("FINAL"))
                                   .toLatin1()
                                   .left(63);
    // Status, device class and text length come first, then a 254-byte text area, three 4-byte
    // words and 24 bytes. The request's first four payload bytes come back in the third word.
    QByteArray out(3 + 254 + 4 + 4 + 4 + 24, '\0');
    // The device class; the newer chips also tell their strapping after the text, where the toolkit
    // looks for it to name the chip.
    out[1] = static_cast<char>(newer ? 0x20 : 0x04);
    // The length counts the terminating NUL, so a 26-character text gives 27. Cutting at 63 keeps
    // it within 64.
    out[2] = static_cast<char>(version.size() + 1);
    writeBytes(&out, 3, version);
    if (newer)
        writeLe32(&out, 3 + 65, 0x001CFCFC);
    writeLe32(&out, 3 + 254 + 8, readLe32(request.payload, 0)); // the cookie comes back
    return out;
}

QByteArray WireResponder::networkInformation(const Network &network, int index) const
{
    const Adapter &self = network.adapters.at(index);
    const QList<int> members = network.membersOf(index);
    // The first member of the network in the state file coordinates it; stations are numbered in
    // that order.
    const int coordinator = members.first();
    // Stations are numbered from 1 in membership order: for members 4, 7 and 9, adapter 7 is 2 and
    // the coordinator 4 is 1.
    const auto tei = [&](int member) { return static_cast<char>(members.indexOf(member) + 1); };

    QByteArray stations;
    for (int member : members) {
        if (member == index)
            continue;
        const Adapter &peer = network.adapters.at(member);
        // 24 bytes per other member: MAC at 0, number at 6, the cabled interface's MAC at 10 when
        // there is one, the rate towards it at 16 and the rate from it at 20.
        QByteArray station(24, '\0');
        writeBytes(&station, 0, macBytes(peer.mac));
        station[6] = tei(member);
        if (peer.isCabled())
            writeBytes(&station, 10, macBytes(peer.interfaceMac));
        writeLe16(&station, 16, static_cast<quint16>(network.rate(self.mac, peer.mac)));
        writeLe16(&station, 20, static_cast<quint16>(network.rate(peer.mac, self.mac)));
        stations += station;
    }
    QByteArray avln(32, '\0');
    writeBytes(&avln, 0, self.networkId());
    // Taken from the first byte of the network id and brought into 1 to 15: a byte of 32 gives 32
    // % 15 + 1 = 3.
    avln[9] = static_cast<char>(static_cast<quint8>(self.networkId().at(0)) % 15 + 1); // short network id
    avln[10] = tei(index);
    avln[15] = static_cast<char>(coordinator == index ? 2 : 0); // CCo or station
    writeBytes(&avln, 16, macBytes(network.adapters.at(coordinator).mac));
    avln[22] = tei(coordinator);
    // The count of other stations, with this adapter left out.
    avln[26] = static_cast<char>(members.size() - 1);
    const QByteArray data = QByteArray(1, '\0') + QByteArray(1, '\x01') + avln + stations;

    QByteArray out(4, '\0'); // sub-version, reserved, data length
    // The data length: with two other stations it is 2 + 32 + 48 = 82.
    writeLe16(&out, 2, static_cast<quint16>(data.size()));
    return out + data;
}

bool WireResponder::moduleOperation(Network &network, int index, const Request &request, QByteArray *out)
{
    const Adapter &adapter = network.adapters.at(index);
    const QByteArray &in = request.payload;
    const quint16 operation = readLe16(in, 5);
    // Status, error code, reserved, one operation, then the operation's own header as it came.
    QByteArray confirm(9, '\0');
    confirm[8] = 1;
    switch (operation) {
    case readMemory:
    case readFlash: {
        const quint16 module = readLe16(in, 13);
        // Module id at 13, requested length at 17, offset at 19.
        const quint32 offset = readLe32(in, 19);
        QByteArray image;
        // The image is rebuilt from the adapter on every read, so successive chunks come from its
        // current state.
        if (module == ToolkitImages::parametersModule)
            image = ToolkitImages::parameterImage(ToolkitImages::parameterValues(adapter), adapter.family);
        else if (module == ToolkitImages::firmwareModule)
            image = firmwareOf(adapter);
        else
            return false;
        const QByteArray chunk = image.mid(static_cast<int>(offset), qMin<int>(readLe16(in, 17), moduleChunk));
        confirm += in.mid(5, 18);
        // The echoed length is overwritten with what was sent: asking for 1400 at offset 16000 of
        // the 16448-byte chained PIB gives 448.
        writeLe16(&confirm, 9 + 12, static_cast<quint16>(chunk.size()));
        *out = confirm + chunk;
        return true;
    }
    case startSession: {
        ModuleSession session;
        // Session id at 13, module count at 17, then 12 bytes per module from 18: the id, the
        // declared length at +4 and the checksum at +8.
        session.id = readLe32(in, 13);
        const int count = readByte(in, 17);
        QByteArray statuses;
        for (int i = 0; i < count; ++i) {
            const int at = 18 + i * 12;
            session.modules << qMakePair(readLe16(in, at), QByteArray());
            session.expected << qMakePair(readLe32(in, at + 4), readLe32(in, at + 8));
            statuses += QByteArray(4, '\0');
        }
        // Replaces any session the adapter had, dropping what that session had received.
        m_sessions.insert(adapter.mac, session);
        confirm += in.mid(5, 13);
        *out = confirm + statuses;
        return true;
    }
    case writeChunk: {
        confirm += in.mid(5, 23);
        const auto session = m_sessions.find(adapter.mac);
        // The byte at 17 is the module's position in the session, not its id.
        const int module = readByte(in, 17);
        if (session == m_sessions.end() || session->id != readLe32(in, 13) || module >= session->modules.size()) {
            // A missing session, another id, or a position past the list is refused; the echo is
            // kept and nothing is written.
            confirm[0] = static_cast<char>(refused);
        } else {
            QByteArray &data = session->modules[module].second;
            const int offset = static_cast<int>(readLe32(in, 24));
            // Data starts at 28; its length is at 22 and it is placed at the offset given at 24.
            writeBytes(&data, offset, in.mid(28, readLe16(in, 22)));
        }
        *out = confirm;
        return true;
    }
    case closeSession: {
        confirm += in.mid(5, 16);
        // The session is taken out whatever happens next, so a refused close needs a new session.
        // With no session, the default one has no modules and fails.
        const ModuleSession session = m_sessions.take(adapter.mac);
        QByteArray pib;
        QByteArray nvm;
        bool complete = session.id == readLe32(in, 13) && !session.modules.isEmpty();
        for (int i = 0; complete && i < session.modules.size(); ++i) {
            const QByteArray &data = session.modules.at(i).second;
            complete = static_cast<quint32>(data.size()) == session.expected.at(i).first
                && wordChecksum(data) == session.expected.at(i).second;
            (session.modules.at(i).first == ToolkitImages::parametersModule ? pib : nvm) = data;
        }
        QString why;
        if (!complete)
            why = QStringLiteral("the modules written do not match the session's lengths and checksums");
        const bool installed = complete && install(network, index, pib, nvm, &why);
        if (!installed)
            m_notes << adapter.mac + QStringLiteral(" refused the write: ") + why;
        confirm[0] = static_cast<char>(installed ? 0 : refused);
        confirm.append(static_cast<char>(session.modules.size()));
        *out = confirm + QByteArray(4 * session.modules.size(), '\0');
        return true;
    }
    default:
        return false;
    }
}

QByteArray WireResponder::readModule(const Adapter &adapter, quint8 module, const QByteArray &payload) const
{
    QByteArray image;
    if (module == pibModule)
        image = ToolkitImages::parameterImage(ToolkitImages::parameterValues(adapter), adapter.family);
    else if (module == nvmModule)
        image = firmwareOf(adapter);
    QByteArray out(16, '\0');
    // An unknown module gets a refusal with only the bare 16-byte header.
    if (image.isEmpty()) {
        out[0] = static_cast<char>(refused);
        return out;
    }
    const quint32 offset = readLe32(payload, 4);
    // The length at 2 is capped at 1024 and the offset is at 4. The reply header gives the module,
    // length, offset and the chunk's checksum.
    const QByteArray chunk = image.mid(static_cast<int>(offset), qMin<int>(readLe16(payload, 2), recordChunk));
    out[4] = static_cast<char>(module);
    writeLe16(&out, 6, static_cast<quint16>(chunk.size()));
    writeLe32(&out, 8, offset);
    writeLe32(&out, 12, wordChecksum(chunk));
    return out + chunk;
}

QByteArray WireResponder::writeModule(const Adapter &adapter, const QByteArray &payload)
{
    const quint8 module = readByte(payload, 0);
    const quint16 length = readLe16(payload, 2);
    const quint32 offset = readLe32(payload, 4);
    const QByteArray chunk = payload.mid(12, length);
    QByteArray out(9, '\0');
    out[1] = static_cast<char>(module);
    writeLe16(&out, 3, length);
    writeLe32(&out, 5, offset);
    // Refused for another module, for data shorter than the length at 2, or for a checksum other
    // than the one at 8. Data starts at 12.
    if ((module != pibModule && module != nvmModule) || chunk.size() != length
        || wordChecksum(chunk) != readLe32(payload, 8)) {
        out[0] = static_cast<char>(refused);
        return out;
    }
    QByteArray &scratch = m_scratch[adapter.mac][module];
    // Offset 0 starts the module over, so a new upload drops the old one; later chunks land at
    // their own offsets.
    if (offset == 0)
        scratch.clear();
    writeBytes(&scratch, static_cast<int>(offset), chunk);
    return out;
}

QByteArray WireResponder::commitModules(Network &network, int index, quint8 modules)
{
    // Taken out even when the commit fails, so a failed commit needs a new upload; modules not
    // selected are dropped as well.
    const QMap<quint8, QByteArray> scratch = m_scratch.take(network.adapters.at(index).mac);
    // A bit mask of module numbers: 3 commits both, 2 only the PIB, 1 only the firmware.
    const QByteArray pib = modules & pibModule ? scratch.value(pibModule) : QByteArray();
    const QByteArray nvm = modules & nvmModule ? scratch.value(nvmModule) : QByteArray();
    QString why;
    QByteArray out(2, '\0');
    out[1] = static_cast<char>(modules);
    if (pib.isEmpty() && nvm.isEmpty())
        why = QStringLiteral("nothing was uploaded");
    if (!why.isEmpty() || !install(network, index, pib, nvm, &why)) {
        out[0] = static_cast<char>(refused);
        m_notes << network.adapters.at(index).mac + QStringLiteral(" refused the write: ") + why;
    }
    return out;
}

QByteArray WireResponder::setKey(
    Network &network, int index, const QString &interfaceMac, const QByteArray &payload) const
{
    const QByteArray nmk = payload.mid(1, 16);
    // The NMK takes bytes 1 to 16 and the form byte is at 17. A payload too short for the key is
    // refused.
    const bool remote = readByte(payload, 17) != 0x0F;
    QByteArray out(1, '\0');
    if (nmk.size() != 16) {
        out[0] = static_cast<char>(refused);
        return out;
    }
    int target = index;
    if (remote) {
        // The key goes over the wiring, encrypted with the remote adapter's access key: it reaches
        // an adapter of another network too, and only one whose key it is accepts it.
        target = network.indexOfMac(macText(payload.mid(18, 6)));
        // wiringReach, not network membership, decides who hears the key, and the access key at 24
        // must equal the target's.
        if (target < 0 || !network.wiringReach(interfaceMac).contains(target)
            || network.adapters.at(target).dak() != payload.mid(24, 16)) {
            out[0] = static_cast<char>(refused);
            return out;
        }
    }
    network.adapters[target].setNetworkMembershipKey(nmk);
    network.changed = true;
    return out;
}

QByteArray WireResponder::confirmKeyBlindly(Network &network, const Request &request)
{
    // What real adapters do with a key whose access key is not the adapter's: the local adapter
    // confirms having sent it, and the adapter it was for reads another key out of it, so it leaves
    // its network without joining the one the key was for. A local key is only confirmed.
    const int target = network.indexOfMac(remoteKeyTarget(request.type, request.payload));
    if (target >= 0) {
        QByteArray misread = request.payload.mid(1, 16);
        // Every bit is inverted, so the adapter surely ends up with a key other than the one sent.
        for (char &byte : misread)
            byte = static_cast<char>(~byte);
        network.adapters[target].setNetworkMembershipKey(misread);
        network.changed = true;
    }
    return QByteArray(1, '\0');
}

bool WireResponder::install(Network &network, int index, const QByteArray &pib, const QByteArray &nvm, QString *why)
{
    Adapter &adapter = network.adapters[index];
    ParameterValues values;
    FirmwareFile firmware(FirmwareFile::Nvm);
    // Both images are checked before anything changes, so a bad firmware also keeps a good PIB
    // from being applied.
    if (!pib.isEmpty() && !ToolkitImages::readParameters(pib, adapter.family, &values, why))
        return false;
    if (!nvm.isEmpty() && !ToolkitImages::readFirmware(nvm, adapter.family, &firmware, why))
        return false;
    if (!nvm.isEmpty() && firmware.value(QStringLiteral("model")) != adapter.model) {
        *why = QStringLiteral("the firmware is for another model");
        return false;
    }
    if (!pib.isEmpty()) {
        // A PIB with someone else's access key would lock the adapter away for good.
        if (values.dak != adapter.dak() || values.mac.isEmpty()
            || (values.mac != adapter.mac && network.indexOfMac(values.mac) >= 0)) {
            *why = QStringLiteral("the PIB belongs to another adapter");
            return false;
        }
    }
    if (!nvm.isEmpty()) {
        adapter.firmware = firmware.value(QStringLiteral("firmware"));
        adapter.firmwareDate = firmware.value(QStringLiteral("date"));
        // A new firmware drops any HFID override.
        adapter.hfidOverride.clear();
    }
    if (!pib.isEmpty()) {
        adapter.userHfid = values.userHfid;
        // The PIB's user HFID becomes the factory one too; its manufacturer HFID and access key
        // are not applied.
        adapter.factoryUserHfid = values.userHfid;
        adapter.setNetworkMembershipKey(values.nmk);
        // The address changes last, after every other field of the PIB is in place.
        if (values.mac != adapter.mac)
            network.changeAddress(index, values.mac);
    }
    network.changed = true;
    return true;
}
