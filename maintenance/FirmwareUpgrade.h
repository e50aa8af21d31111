#pragma once

#include "backend/AdapterBackend.h"
#include "discovery/Device.h"
#include "discovery/HostInterface.h"

#include <functional>
#include <optional>

class ToolRunner;

// One firmware upgrade, as the user chose it.
struct FirmwareJob
{
    Device device;
    HostInterface linked;
    QString firmwarePath; // an archive, or for Broadcom also a ".ggl" image
    bool keepConfiguration = false;
    QString archivePassword;
    QString extractor; // the program that unpacks archives
};

// Tells whoever shows progress what is being done now ("Writing firmware…").
using StepNotice = std::function<void(const QString &what)>;

// What the tools of an upgrade did; afterFirmwareWrite() says what follows.
struct FirmwareWrite
{
    enum Kind {
        Written,
        Stopped, // nothing was written: no usable image, or something the write needs could not be had
        WrongRegion, // refused before anything was written
        WriteFailed,
    };
    Kind kind = WriteFailed;
    QString report; // Stopped and WriteFailed: the report's text
    std::optional<QString> newHfid; // Broadcom, Written: what the adapter reports now, when it said
    // Broadcom, Written, configuration kept: why the adapter's user HFID was not restored; empty when it was.
    QString identificationNotRestored;
};

// Qualcomm Atheros: unpacks the release into a private folder, picks the PIB whose key is the
// adapter's, writes the adapter's address and access key (and, when the configuration is kept, the
// network key it holds now, read again from the adapter) into it and flashes firmware and PIB. Nothing
// is flashed when the index names no readable file for each, when a key cannot be had, or when a step
// that writes into the PIB did not confirm it. The folder is gone when this returns. The adapter and its
// parameters are reached through `backend`; `runner` runs the extractor, which is no adapter tool.
FirmwareWrite qcaFirmwareUpgrade(
    AdapterBackend &backend, ToolRunner &runner, const FirmwareJob &job, const StepNotice &step);

// Broadcom: reads the network's region, takes the image itself or the one an archive lists for that
// region, refuses an image of another region, writes it and reads the adapter's new identification;
// when the configuration is kept, that identification becomes its user HFID. Nothing is written when
// the region cannot be read, or when an archive cannot be opened or its index names no readable image
// for the network: an archive is never written as the image. `runner` runs the extractor.
FirmwareWrite brcmFirmwareUpgrade(
    AdapterBackend &backend, ToolRunner &runner, const FirmwareJob &job, const StepNotice &step);
