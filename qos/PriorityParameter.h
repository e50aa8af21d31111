#pragma once

#include "discovery/Device.h"
#include "tools/ToolCall.h"

#include <QString>

#include <array>

// A Broadcom local adapter keeps the priorities of the network in its parameter
// "connectionmgr_connection_data": 1300 bytes in elements of 25. A priority element names an adapter
// by its address and carries a priority code; an element of all 0xff bytes is free.

// The three priority lists handed between the read, the dialog and the write. Only the addresses
// matter. An adapter in none of them has the lowest priority, which has no code of its own.
enum QosLevel {
    qosMedium = 0,
    qosHigh = 1,
    qosHighest = 2,
};
constexpr int qosLevelCount = 3;
using QosLists = std::array<DeviceList, qosLevelCount>;

// One element as hexadecimal text, and the whole written value without its "0x".
constexpr int priorityElementLength = 50;
constexpr int priorityParameterLength = 2600;

// Whether a 50-character piece of the parameter text is a priority element, whatever its code.
bool isPriorityElement(const QString &element);

// The element that gives `address` (its ":" removed, its letter case kept) the priority `level`.
QString priorityElement(QosLevel level, const QString &address);

// What a read gave: the parameter text and the lists it holds, or, when it is not the whole parameter,
// why not.
struct PriorityReading
{
    QString connectionData; // hexadecimal, without "0x"
    QosLists lists;
    QString problem; // empty when the parameter was read whole; then nothing else is set
};

// The reading of a value an adapter gave, as hexadecimal text without "0x". The parameter is whole only
// in whole elements of hexadecimal digits, at least 2600 of them: the write writes that many, more only
// when the elements do not fit, so a shorter value was cut short or is laid out in a way this program
// does not know.
PriorityReading priorityReading(const QString &value);

// The lists that the priority elements of a parameter text give; elements with an unknown code count
// for no list.
QosLists priorityLists(const QString &connectionData);

// Where the new priority elements go when the parameter read last is written back.
enum class PriorityPlace {
    Found, // at the first priority or free element
    NothingRead, // no parameter has been read
    NoFreePlace, // the parameter has neither a priority element nor a free one
};

struct PriorityValue
{
    PriorityPlace place = PriorityPlace::NothingRead;
    QString value; // "0x" and 2600 digits (more only when the elements do not fit); empty unless Found
};

// The value to write: the elements of `connectionData` before its first priority or free element,
// unchanged, then the priority elements of the lists (Medium, High, Highest), then free filler. The
// elements behind that place are not kept. An address that is not six hexadecimal pairs is left out,
// since its element would shift every element behind it.
PriorityValue composePriorityValue(const QString &connectionData, const QosLists &lists);

// The tool calls, through the PC interface `interfaceAddress`, to the adapter at `deviceAddress`.
ToolCall priorityReadCall(const QString &interfaceAddress, const QString &deviceAddress);
ToolCall priorityWriteCall(const QString &interfaceAddress, const QString &value, const QString &deviceAddress);

// A write succeeded when the tool said it was done and reported no error anywhere.
bool isPriorityWriteDone(const QString &output);
