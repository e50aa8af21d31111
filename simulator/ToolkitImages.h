#pragma once

#include "FirmwareFiles.h"
#include "Network.h"

#include <QByteArray>
#include <QString>

// The binary parameter (PIB) and firmware (NVM) images of the Qualcomm Atheros toolkit, as its
// programs read, check and write them. "qca plc" adapters are of the newer chips, whose images sit
// behind a chain of module headers; "qca amp" adapters are of the older ones: a bare PIB and an NVM
// behind the older header. Every header and image carries the toolkit's word checksum.
//
// The firmware module's contents are the simulator's own NVM text (model, firmware, date), so that a
// flashed image says which firmware the adapter runs afterwards.

// What a parameter block says about an adapter.
struct ParameterValues
{
    QString mac;
    QByteArray dak;
    QByteArray nmk;
    QString net; // the identification text (manufacturer HFID)
    QString mfg;
    QString userHfid;
};

namespace ToolkitImages {

// The newer chips' module ids of the firmware and the parameters.
const quint16 firmwareModule = 0x7001;
const quint16 parametersModule = 0x7002;

bool isChained(const QString &family);

// The size of the parameter block itself, as the adapters of the family have it.
int parameterBlockLength(const QString &family);

ParameterValues parameterValues(const Adapter &adapter);
// The PIB as the family's files hold it (and as the adapters give it back when read).
QByteArray parameterImage(const ParameterValues &values, const QString &family);
QByteArray firmwareImage(const FirmwareFile &nvm, const QString &family);

// Check the headers and checksums the way the toolkit does; false with a message when they are wrong.
bool readParameters(const QByteArray &image, const QString &family, ParameterValues *values, QString *error);
bool readFirmware(const QByteArray &image, const QString &family, FirmwareFile *nvm, QString *error);

} // namespace ToolkitImages
