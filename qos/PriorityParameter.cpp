/*
 * Parses and composes the hexadecimal text of the adapter's priority parameter, and builds the
 * l2command calls that read and write it. A read value is checked by valueProblem and split into
 * 50-digit elements. Elements that match the priority pattern are sorted into lists by their code.
 * composePriorityValue keeps the leading elements up to the first priority or free element,
 * appends new elements for the lists, and pads the value with 'f' to the full length.
 */
#include "qos/PriorityParameter.h"

#include "base/Texts.h"
#include "tools/TimeOuts.h"
#include "tools/ToolNames.h"
#include "tools/ToolVerdicts.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString parameterName = QStringLiteral("connectionmgr_connection_data");
// A free element is 50 'f' digits, the text of 25 bytes of 0xff.
const QString freeElement(priorityElementLength, QLatin1Char('f'));

// The codes of the three lists, in list order, at characters 4-5 of an element.
const std::array<QString, qosLevelCount> priorityCodes {
    QStringLiteral("38"),
    QStringLiteral("58"),
    QStringLiteral("78"),
};

// The adapter's address starts at character 18 of an element.
constexpr int addressStart = 18;

// Near the end of a text whose length is not a multiple of 50, mid gives a shorter piece. Such a
// piece matches neither the priority pattern nor freeElement.
QString elementAt(const QString &text, int position)
{
    return text.mid(position, priorityElementLength);
}

bool isWritableAddress(const QString &hexDigits)
{
    // Twelve hex digits, anchored at both ends: "AA:BB:CC:DD:EE:FF" with its colons removed
    // passes, and anything longer or shorter fails.
    static const QRegularExpression sixPairs(QStringLiteral("\\A[0-9A-Fa-f]{12}\\z"));
    return sixPairs.match(hexDigits).hasMatch();
}

// Why a value is not the whole parameter; empty when it is.
QString valueProblem(const QString &value)
{
    static const QRegularExpression hexDigits(QStringLiteral("\\A[0-9A-Fa-f]*\\z"));
    if (!hexDigits.match(value).hasMatch())
        return Texts::tr("The value holds characters that are not hexadecimal digits.");
    // For example, 2650 digits (53 elements) pass, while 2599 or 2610 digits fail.
    if (value.size() < priorityParameterLength || value.size() % priorityElementLength != 0)
        return Texts::tr("The value holds %1 hexadecimal digits, not whole elements of %2 and at least the "
                         "parameter's %3.")
            .arg(value.size())
            .arg(priorityElementLength)
            .arg(priorityParameterLength);
    return QString();
}

} // namespace

bool isPriorityElement(const QString &element)
{
    // The pattern is exactly 50 characters long, so a match on a 50-character piece covers the
    // whole piece; its "." positions accept any code and any address.
    static const QRegularExpression pattern(QStringLiteral("0034..000100ffffff............ffffffffffffffffffff"));
    return pattern.match(element).hasMatch();
}

QString priorityElement(QosLevel level, const QString &address)
{
    return QStringLiteral("0034") + priorityCodes.at(level) + QStringLiteral("000100ffffff")
        + QString(address).remove(QLatin1Char(':')) + QString(20, QLatin1Char('f'));
}

PriorityReading priorityReading(const QString &value)
{
    PriorityReading reading;
    reading.problem = valueProblem(value);
    if (reading.problem.isEmpty()) {
        reading.connectionData = value;
        reading.lists = priorityLists(value);
    }
    return reading;
}

QosLists priorityLists(const QString &connectionData)
{
    QosLists lists;
    // Each 50-digit step is one element. In "003458000100ffffff" + "AABBCCDDEEFF" + twenty 'f',
    // the code "58" at characters 4-5 puts AA:BB:CC:DD:EE:FF into lists[1].
    for (int position = 0; position < connectionData.size(); position += priorityElementLength) {
        const QString element = elementAt(connectionData, position);
        if (!isPriorityElement(element))
            continue;
        QStringList pairs;
        for (int pair = 0; pair < 6; ++pair)
            pairs << element.mid(addressStart + 2 * pair, 2);
        const auto code = std::find(priorityCodes.cbegin(), priorityCodes.cend(), element.mid(4, 2));
        if (code != priorityCodes.cend())
            lists[code - priorityCodes.cbegin()] << Device(pairs.join(QLatin1Char(':')), {}, {}, {}, {}, {}, {}, {});
    }
    return lists;
}

PriorityValue composePriorityValue(const QString &connectionData, const QosLists &lists)
{
    PriorityValue result;
    if (connectionData.isEmpty())
        return result;

    QString kept;
    int position = 0;
    // Everything before the first priority or free element is kept as it stands.
    for (; position < connectionData.size(); position += priorityElementLength) {
        const QString element = elementAt(connectionData, position);
        if (isPriorityElement(element) || element == freeElement)
            break;
        kept += element;
    }
    // Reaching the end means that no element may be overwritten, so no value is composed.
    if (position >= connectionData.size()) {
        result.place = PriorityPlace::NoFreePlace;
        return result;
    }

    QString elements;
    for (int level = 0; level < qosLevelCount; ++level) {
        for (const Device &device : lists.at(level)) {
            if (isWritableAddress(QString(device.address).remove(QLatin1Char(':'))))
                elements += priorityElement(QosLevel(level), device.address);
        }
    }
    result.place = PriorityPlace::Found;
    const QString written = QStringLiteral("0x") + kept + elements;
    // leftJustified pads but never truncates. Three kept elements (150 digits) and two new ones
    // (100 digits) give "0x" and 250 digits, padded with 2350 'f' to 2602 characters.
    result.value = written.leftJustified(2 + priorityParameterLength, QLatin1Char('f'));
    return result;
}

ToolCall priorityReadCall(const QString &interfaceAddress, const QString &deviceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("apfw_get_param"), parameterName, QStringLiteral("-m"), deviceAddress },
        TimeOut::adapterRequestMs);
}

ToolCall priorityWriteCall(const QString &interfaceAddress, const QString &value, const QString &deviceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("set_param_array"), parameterName, value, QStringLiteral("-m"),
            deviceAddress },
        TimeOut::priorityWriteMs);
}

bool isPriorityWriteDone(const QString &output)
{
    return output.contains(QStringLiteral("[set_param_array_common] Done.")) && namesNoError(output);
}
