#pragma once

#include "Network.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One answer of a simulated adapter: a whole Ethernet frame, to be sent after delayMs.
struct WireAnswer
{
    QByteArray frame;
    int delayMs = 0;
};

// The simulated adapters' side of the HomePlug AV management messages (ethertype 0x88E1) that the
// Qualcomm Atheros toolkit sends: which adapters a request reaches through the cable of a PC
// interface, and what each of them answers. Qualcomm Atheros adapters answer the vendor-specific
// messages (OUI 00:B0:52) with their confirmation; Broadcom adapters ignore them. Faults staged for
// the tool "wire" (command: the message's name, argument: the answering adapter, or the adapter a
// remote key is for) delay, drop or refuse an answer, or confirm a key that is not taken.
//
// A write session or an upload to an adapter's scratch memory lasts from message to message, as in
// the adapter's memory; everything else is read from and written to the network each time.
class WireResponder
{
public:
    // The answers to one frame received on the cable of the PC interface interfaceMac.
    QList<WireAnswer> answer(Network &network, const QString &interfaceMac, const QByteArray &frame);

    // Why adapters refused writes since the last call, for whoever runs the simulator.
    QStringList takeNotes();

    // The toolkit's name of a request type ("VS_SW_VER"); empty for one the adapters do not serve.
    static QString messageName(quint16 requestType);

private:
    struct Request
    {
        quint16 type = 0;
        quint8 version = 0;
        QByteArray source;
        QByteArray payload;
    };
    struct ModuleSession
    {
        quint32 id = 0;
        QList<QPair<quint16, QByteArray>> modules; // module id, data written so far
        QList<QPair<quint32, quint32>> expected; // length and checksum of each
    };

    // The confirmation's payload; false when the adapter stays silent.
    bool respond(Network &network, int index, const QString &interfaceMac, const Request &request, QByteArray *out);
    QByteArray softwareVersion(const Adapter &adapter, const Request &request) const;
    QByteArray networkInformation(const Network &network, int index) const;
    bool moduleOperation(Network &network, int index, const Request &request, QByteArray *out);
    QByteArray readModule(const Adapter &adapter, quint8 module, const QByteArray &payload) const;
    QByteArray writeModule(const Adapter &adapter, const QByteArray &payload);
    QByteArray commitModules(Network &network, int index, quint8 modules);
    QByteArray setKey(Network &network, int index, const QString &interfaceMac, const QByteArray &payload) const;
    // The confirmation of a key under a fault that skips it: see the .cpp.
    static QByteArray confirmKeyBlindly(Network &network, const Request &request);
    // Installs a written PIB and/or firmware image; false with the reason when the adapter refuses.
    static bool install(Network &network, int index, const QByteArray &pib, const QByteArray &nvm, QString *why);

    QHash<QString, ModuleSession> m_sessions; // by adapter address
    QHash<QString, QMap<quint8, QByteArray>> m_scratch; // by adapter address, then module
    QStringList m_notes;
};
