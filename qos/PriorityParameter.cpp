#include "qos/PriorityParameter.h"

#include "base/Texts.h"
#include "tools/ToolNames.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString parameterName = QStringLiteral("connectionmgr_connection_data");
const QString valuePrefix = QStringLiteral("Values (hex): 0x");
const QString freeElement(priorityElementLength, QLatin1Char('f'));
constexpr int readTimeoutMs = 30000;
constexpr int writeTimeoutMs = 60000;

// The codes of the three lists, in list order, at characters 4-5 of an element.
const std::array<QString, qosLevelCount> priorityCodes {
    QStringLiteral("38"),
    QStringLiteral("58"),
    QStringLiteral("78"),
};

// The adapter's address starts at character 18 of an element.
constexpr int addressStart = 18;

QString elementAt(const QString &text, int position)
{
    return text.mid(position, priorityElementLength);
}

bool isWritableAddress(const QString &hexDigits)
{
    static const QRegularExpression sixPairs(QStringLiteral("\\A[0-9A-Fa-f]{12}\\z"));
    return sixPairs.match(hexDigits).hasMatch();
}

// Why a value line does not hold the whole parameter; empty when it does. `ended` tells whether a
// line break followed it: without one, the output may have stopped in the middle of the value.
QString valueProblem(const QString &value, bool ended)
{
    static const QRegularExpression hexDigits(QStringLiteral("\\A[0-9A-Fa-f]*\\z"));
    if (!ended)
        return Texts::tr("The value line has no line break at its end, so it may be cut short.");
    if (!hexDigits.match(value).hasMatch())
        return Texts::tr("The value holds characters that are not hexadecimal digits.");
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
    static const QRegularExpression pattern(QStringLiteral("0034..000100ffffff............ffffffffffffffffffff"));
    return pattern.match(element).hasMatch();
}

QString priorityElement(QosLevel level, const QString &address)
{
    return QStringLiteral("0034") + priorityCodes.at(level) + QStringLiteral("000100ffffff")
        + QString(address).remove(QLatin1Char(':')) + QString(20, QLatin1Char('f'));
}

std::optional<PriorityReading> readPriorityParameter(const QString &output)
{
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        const QString &line = lines.at(index);
        if (!line.startsWith(valuePrefix))
            continue;
        const QString value = line.mid(valuePrefix.size()).trimmed();
        PriorityReading reading;
        reading.problem = valueProblem(value, index + 1 < lines.size());
        if (reading.problem.isEmpty()) {
            reading.connectionData = value;
            reading.lists = priorityLists(value);
        }
        return reading;
    }
    return std::nullopt;
}

QosLists priorityLists(const QString &connectionData)
{
    QosLists lists;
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
    for (; position < connectionData.size(); position += priorityElementLength) {
        const QString element = elementAt(connectionData, position);
        if (isPriorityElement(element) || element == freeElement)
            break;
        kept += element;
    }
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
    result.value = written.leftJustified(2 + priorityParameterLength, QLatin1Char('f'));
    return result;
}

ToolCall priorityReadCall(const QString &interfaceAddress, const QString &deviceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("apfw_get_param"), parameterName, QStringLiteral("-m"), deviceAddress },
        readTimeoutMs);
}

ToolCall priorityWriteCall(const QString &interfaceAddress, const QString &value, const QString &deviceAddress)
{
    return toolCall(Tool::l2command,
        { interfaceAddress, QStringLiteral("set_param_array"), parameterName, value, QStringLiteral("-m"),
            deviceAddress },
        writeTimeoutMs);
}

bool isPriorityWriteDone(const QString &output)
{
    return output.contains(QStringLiteral("[set_param_array_common] Done."))
        && !output.contains(QStringLiteral("Error"));
}
