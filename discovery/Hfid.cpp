#include "discovery/Hfid.h"

#include "base/Texts.h"

namespace {

const QString firmwareDateTag = QStringLiteral("_FWDate");
const QString firmwareTag = QStringLiteral("_FW");

// The whole text when n is negative or not less than the length.
QString leftPart(const QString &text, int n)
{
    return n < 0 ? text : text.left(n);
}

// Empty beyond the end, the whole text for a negative position.
QString restFrom(const QString &text, int position)
{
    if (position < 0)
        return text;
    return position >= text.size() ? QString() : text.mid(position);
}

QString withoutDatePart(const QString &hfid)
{
    return leftPart(hfid, hfid.lastIndexOf(firmwareDateTag));
}

} // namespace

QString modelName(const Device &device)
{
    QString text = withoutDatePart(device.hfid);
    text = leftPart(text, text.lastIndexOf(firmwareTag));
    const int underscore = text.lastIndexOf(QLatin1Char('_'));
    return underscore < 0 ? text : restFrom(text, underscore + 1);
}

QString shownModelName(const Device &device)
{
    const QString model = modelName(device);
    return model.isEmpty() ? Texts::tr("unknown model") : model;
}

QString firmwareVersion(const Device &device)
{
    QString text = withoutDatePart(device.hfid);
    text = restFrom(text, text.lastIndexOf(firmwareTag) + firmwareTag.size());
    return leftPart(text, text.indexOf(QLatin1Char('b')));
}

QString statedFirmwareVersion(const Device &device)
{
    return withoutDatePart(device.hfid).contains(firmwareTag) ? firmwareVersion(device) : QString();
}

QString firmwareDate(const Device &device)
{
    // Skip "_FWDate" and the one separator after it; a date such as "Jan 12 2017" has 11 characters.
    const QString &hfid = device.hfid;
    return restFrom(hfid, hfid.lastIndexOf(firmwareDateTag) + firmwareDateTag.size() + 1).left(11);
}

bool isWifiModel(const Device &device)
{
    const QString model = modelName(device);
    return model.size() > 3 && model.at(3) == QLatin1Char('W');
}
