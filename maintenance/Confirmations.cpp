/*
 * Composes the confirmation texts for adapter steps that cannot be undone. Each question is
 * translated on its own and followed, after a blank line, by a line that names the adapter through
 * adapterInQuestion. The firmware question uses its own layout instead and places the adapter
 * inside its middle sentence.
 */
#include "maintenance/Confirmations.h"

#include "base/Texts.h"

#include <QFileInfo>

namespace {

QString withAdapter(const QString &question, const QString &shownName, const QString &address)
{
    return question + QStringLiteral("\n\n") + Texts::tr("Adapter: %1").arg(adapterInQuestion(shownName, address));
}

} // namespace

QString adapterInQuestion(const QString &shownName, const QString &address)
{
    // Both values go into one arg call, so a "%2" typed into the shown name is not replaced by the
    // address.
    return Texts::tr("%1 (%2)").arg(shownName, address);
}

QString factoryResetQuestion(const QString &shownName, const QString &address)
{
    return withAdapter(Texts::tr("Do you want to reset all settings to the factory defaults?"), shownName, address);
}

QString keyChangePrompt(const QString &shownName, const QString &address)
{
    return withAdapter(Texts::tr("Enter Password"), shownName, address);
}

QString firmwareWriteQuestion(
    const QString &shownName, const QString &address, const QString &currentFirmware, const QString &filePath)
{
    // Only the file name is shown: for "C:/fw/adapter.nvm" the question names "adapter.nvm".
    const QString fileName = QFileInfo(filePath).fileName();
    const QString adapter = adapterInQuestion(shownName, address);
    const QString what = currentFirmware.isEmpty()
        ? Texts::tr("The upgrade writes \"%1\" to %2, whose current firmware is unknown.").arg(fileName, adapter)
        : Texts::tr("The upgrade writes \"%1\" to %2, which runs firmware %3 now.")
              .arg(fileName, adapter, currentFirmware);
    return Texts::tr("Keep current configuration?") + QStringLiteral("\n\n") + what + QLatin1Char('\n')
        + Texts::tr("Yes keeps the adapter's settings, No resets them to the factory defaults after the write, "
                    "Cancel writes nothing.");
}
