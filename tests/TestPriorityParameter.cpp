/*
 * Checks the priority parameter code from the tool's text to the tool's arguments. readPriorities
 * runs the scripted read and splits the value line into Medium, High and Highest lists.
 * composePriorityValue rebuilds the value to write from the text read and the three lists, and
 * priorityReadCall and priorityWriteCall build the tool calls. isPriorityWriteDone judges the
 * write tool's output. Values are hexadecimal text made of 50-digit elements; the helpers below
 * build such elements, and filled pads a value to 2600 digits, which is 52 elements.
 */
#include "chipmakers/ChipMakerBackend.h"
#include "qos/PriorityOperation.h"
#include "qos/PriorityParameter.h"

#include "helpers/LogCapture.h"
#include "helpers/ScriptedToolRunner.h"

#include <QtTest>

class TestPriorityParameter : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void composing_data();
    void composing();
    void toolCalls();
    void writeDone_data();
    void writeDone();
};

namespace {

// One whole element of 50 'f' digits; the composing rows treat it as a free place where the
// priority elements can start.
const QString freeElement(50, 'f');

// A priority element is 4 + 2 code digits + 12 + 12 address digits + 20 'f' digits, 50 in all. The
// rows show code 38 read as Medium, 58 as High and 78 as Highest; any other code is dropped.
// hexAddress goes in as given, without colons.
QString element(const QString &code, const QString &hexAddress)
{
    return "0034" + code + "000100ffffff" + hexAddress + QString(20, 'f');
}

// An element that is not a priority element: a connection of another kind.
QString other(int number)
{
    // Also 50 digits: 4, then the number in two digits, then 44 zeros, so other(7) starts with
    // 002107.
    return QStringLiteral("0021%1").arg(number, 2, 10, QLatin1Char('0')) + QString(44, '0');
}

// others(52) fills all 2600 digits with such elements and leaves no free place.
QString others(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += other(i);
    return text;
}

QString filled(const QString &text)
{
    // Pads on the right with 'f' to 2600 digits; leftJustified does not truncate by default, so
    // longer text stays whole.
    return text.leftJustified(2600, 'f');
}

// Turns a list into its address strings so lists compare as plain strings.
QStringList addresses(const DeviceList &devices)
{
    QStringList texts;
    for (const Device &device : devices)
        texts << device.address;
    return texts;
}

DeviceList devicesAt(const QStringList &addresses)
{
    DeviceList devices;
    for (const QString &address : addresses) {
        Device device;
        device.address = address; // as given, to see its letter case kept
        devices << device;
    }
    return devices;
}

// The forms without colons that go inside elements, matching the colon forms below.
const QString a = QStringLiteral("0a504c00a001");
const QString b = QStringLiteral("0a504c00a002");
const QString c = QStringLiteral("0a504c00a003");
const QString aAddress = QStringLiteral("0a:50:4c:00:a0:01");
const QString bAddress = QStringLiteral("0a:50:4c:00:a0:02");
const QString cAddress = QStringLiteral("0a:50:4c:00:a0:03");

} // namespace

// connectionData is the text the reading must keep. It is an empty string when a value line was
// found but was not whole, and invalid when no value line counts at all.
void TestPriorityParameter::reading_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QVariant>("connectionData"); // invalid: no value line, which the problem names
    QTest::addColumn<QStringList>("medium");
    QTest::addColumn<QStringList>("high");
    QTest::addColumn<QStringList>("highest");
    QTest::addColumn<QString>("problem"); // empty: read whole

    // A line before the value line; rows with it and rows without it read the same way.
    const QString header = QStringLiteral("[apfw_get_param] connectionmgr_connection_data of 0A504C00A001\n");
    const QString allMedium = filled(element("38", a) + element("38", b));
    // 2600 digits: two Medium elements followed by 50 'f' elements.
    QTest::newRow("all Medium") << header + "Values (hex): 0x" + allMedium + "\n[apfw_get_param] Done.\n"
                                << QVariant(allMedium) << QStringList { aAddress, bAddress } << QStringList()
                                << QStringList() << QString();
    // Other elements are skipped wherever they sit, yet the kept text still holds them.
    const QString mixed = filled(other(1) + element("58", a) + other(2) + element("78", b) + element("38", c));
    QTest::newRow("each code to its list, others skipped")
        << "Values (hex): 0x" + mixed + "\n"
        << QVariant(mixed) << QStringList { cAddress } << QStringList { aAddress } << QStringList { bAddress }
        << QString();
    const QString unknownCode = filled(element("48", a) + element("58", b));
    QTest::newRow("unknown code dropped")
        << "Values (hex): 0x" + unknownCode + "\n"
        << QVariant(unknownCode) << QStringList() << QStringList { bAddress } << QStringList() << QString();
    // Upper-case digits are read, and the address comes back in lower case with colons:
    // 0A504C00A00F becomes 0a:50:4c:00:a0:0f.
    const QString upperCase = filled(element("78", "0A504C00A00F"));
    QTest::newRow("address rebuilt with colons")
        << "Values (hex): 0x" + upperCase + "\n"
        << QVariant(upperCase) << QStringList() << QStringList() << QStringList { "0a:50:4c:00:a0:0f" } << QString();
    QTest::newRow("white space after the digits")
        << "Values (hex): 0x" + allMedium + " \t\n"
        << QVariant(allMedium) << QStringList { aAddress, bAddress } << QStringList() << QStringList() << QString();
    // As with the trailing blanks above, the carriage return is not part of the value.
    QTest::newRow("carriage return") << "Values (hex): 0x" + allMedium + "\r\nDone.\r\n"
                                     << QVariant(allMedium) << QStringList { aAddress, bAddress } << QStringList()
                                     << QStringList() << QString();
    // A second value line is ignored; only the first line's Medium element is read.
    QTest::newRow("first value line only")
        << "Values (hex): 0x" + filled(element("38", a)) + "\nValues (hex): 0x" + filled(element("78", b)) + "\n"
        << QVariant(filled(element("38", a))) << QStringList { aAddress } << QStringList() << QStringList()
        << QString();
    QTest::newRow("tool error") << "[apfw_get_param] Error: no answer from 0A504C00A001\n"
                                << QVariant() << QStringList() << QStringList() << QStringList() << QString();
    // The marker must start the line. A single leading blank means no value line is found.
    QTest::newRow("value line indented") << " Values (hex): 0x" + allMedium + "\n"
                                         << QVariant() << QStringList() << QStringList() << QStringList() << QString();
    QTest::newRow("nothing printed") << QString() << QVariant() << QStringList() << QStringList() << QStringList()
                                     << QString();

    // Not whole: nothing is taken from the line, not even the priorities it shows.
    const QString noBreak = QStringLiteral("The value line has no line break at its end, so it may be cut short.");
    const QString notHex = QStringLiteral("The value holds characters that are not hexadecimal digits.");
    // The problem text for a value of the wrong size. The rows show both rules: a multiple of 50
    // digits and at least 2600.
    const auto size = [](int digits) {
        return QStringLiteral("The value holds %1 hexadecimal digits, not whole elements of 50 and at least the "
                              "parameter's 2600.")
            .arg(digits);
    };
    // 1730 digits is 34.6 elements, so the value is refused even though its first elements are
    // whole.
    QTest::newRow("cut short") << header + "Values (hex): 0x" + allMedium.left(1730) + "\n"
                               << QVariant(QString()) << QStringList() << QStringList() << QStringList() << size(1730);
    // 50 + 10 = 60 digits: one whole element and a 10-digit tail.
    const QString shortTail = element("58", a) + "0034380001";
    QTest::newRow("short last piece") << "Values (hex): 0x" + shortTail + "\n"
                                      << QVariant(QString()) << QStringList() << QStringList() << QStringList()
                                      << size(60);
    // 2550 digits is 51 whole elements, one short of the 2600 minimum.
    QTest::newRow("whole elements, one too few")
        << "Values (hex): 0x" + allMedium.left(2550) + "\n"
        << QVariant(QString()) << QStringList() << QStringList() << QStringList() << size(2550);
    // 2601 digits: one trailing digit breaks the multiple of 50.
    QTest::newRow("one digit too many") << "Values (hex): 0x" + allMedium + "f\n"
                                        << QVariant(QString()) << QStringList() << QStringList() << QStringList()
                                        << size(2601);
    // What a write leaves when the elements do not fit in the parameter's usual size.
    const QString longer = allMedium + element("58", a);
    // 2650 digits is 53 elements and passes, since only the lower bound limits the size; a also
    // appears in both Medium and High.
    QTest::newRow("longer, in whole elements") << "Values (hex): 0x" + longer + "\n"
                                               << QVariant(longer) << QStringList { aAddress, bAddress }
                                               << QStringList { aAddress } << QStringList() << QString();
    QTest::newRow("empty value") << "Values (hex): 0x\n"
                                 << QVariant(QString()) << QStringList() << QStringList() << QStringList() << size(0);
    // Without a final line break the value may have been cut off, so it is refused even with all
    // 2600 digits present.
    QTest::newRow("output ends in the value") << header + "Values (hex): 0x" + allMedium << QVariant(QString())
                                              << QStringList() << QStringList() << QStringList() << noBreak;
    // 2599 digits then 'g' make 2600 characters, so the size is right and the digit check names
    // the problem.
    QTest::newRow("not hexadecimal") << "Values (hex): 0x" + allMedium.left(2599) + "g\n"
                                     << QVariant(QString()) << QStringList() << QStringList() << QStringList()
                                     << notHex;
    // The blank counts as a non-hex character inside the value, not as the value's end.
    QTest::newRow("blank inside the value")
        << "Values (hex): 0x" + allMedium.left(1300) + " " + allMedium.mid(1300) + "\n"
        << QVariant(QString()) << QStringList() << QStringList() << QStringList() << notHex;
}

// The read goes through ChipMakerBackend with the scripted runner answering apfw_get_param. An
// invalid connectionData means the reading keeps nothing and its problem begins with
// "l2command.exe printed ". Otherwise the kept text, each list and the problem must match the row.
void TestPriorityParameter::reading()
{
    QFETCH(QString, output);
    QFETCH(QVariant, connectionData);
    LogCapture quiet;
    ScriptedToolRunner tools;
    tools.answer("l2command.exe", "apfw_get_param", output);
    ChipMakerBackend backend(&tools);
    Device local;
    local.address = aAddress;
    const PriorityReading reading
        = readPriorities(backend, HostInterface("02:0E:0E:00:0A:01", "eth0", "1", true), local);
    if (!connectionData.isValid()) {
        QVERIFY2(reading.problem.startsWith("l2command.exe printed "), qPrintable(reading.problem));
        QVERIFY(reading.connectionData.isEmpty());
        return;
    }
    QCOMPARE(reading.connectionData, connectionData.toString());
    QTEST(addresses(reading.lists[qosMedium]), "medium");
    QTEST(addresses(reading.lists[qosHigh]), "high");
    QTEST(addresses(reading.lists[qosHighest]), "highest");
    QTEST(reading.problem, "problem");
}

// place is a PriorityPlace as int. written is empty when no value is due.
void TestPriorityParameter::composing_data()
{
    QTest::addColumn<QString>("connectionData");
    QTest::addColumn<QStringList>("medium");
    QTest::addColumn<QStringList>("high");
    QTest::addColumn<QStringList>("highest");
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("written"); // without "0x"

    const int found = int(PriorityPlace::Found);
    // The lists are written Medium, High, Highest, each in its own order, replacing the priority
    // element read. An address absent from the read value, ending a004, is written too.
    QTest::newRow("Medium, High, Highest in list order")
        << filled(element("38", c)) << QStringList { bAddress, aAddress } << QStringList { cAddress }
        << QStringList { "0a:50:4c:00:a0:04" } << found
        << filled(element("38", b) + element("38", a) + element("58", c) + element("78", "0a504c00a004"));
    // Elements before the first priority element stay where they are.
    QTest::newRow("leading elements kept in place")
        << filled(other(1) + other(2) + element("38", a)) << QStringList() << QStringList() << QStringList { bAddress }
        << found << filled(other(1) + other(2) + element("78", b));
    QTest::newRow("unknown code replaced")
        << filled(other(1) + element("48", a)) << QStringList() << QStringList { aAddress } << QStringList() << found
        << filled(other(1) + element("58", a));
    // Everything from the first priority element on is replaced. The later other(2) and b's
    // Highest element vanish, and only c's Medium element and padding follow other(1).
    QTest::newRow("nothing behind the first priority element kept")
        << filled(other(1) + element("38", a) + other(2) + element("78", b)) << QStringList { cAddress }
        << QStringList() << QStringList() << found << filled(other(1) + element("38", c));
    // 50 + 50 + 50 + 2450 = 2600 digits. The free element is where the priorities start, so
    // other(2) and everything after it are dropped.
    QTest::newRow("nothing behind the first free element kept")
        << other(1) + freeElement + other(2) + filled(element("38", a)).left(2450) << QStringList() << QStringList()
        << QStringList() << found << filled(other(1));
    // With all three lists empty, the priority elements are removed and padding takes their place.
    QTest::newRow("every device under Low") << filled(other(1) + element("38", a) + element("58", b)) << QStringList()
                                            << QStringList() << QStringList() << found << filled(other(1));
    QTest::newRow("address case kept") << filled(QString()) << QStringList() << QStringList()
                                       << QStringList { "0A:50:4C:00:A0:0F" } << found
                                       << filled(element("78", "0A504C00A00F"));
    // Only the six-pair colon form with hexadecimal digits is taken. The short, hyphenated and
    // non-hex addresses are skipped, so a alone is written.
    QTest::newRow("malformed address left out")
        << filled(QString()) << QStringList { "0a:50:4c", aAddress, "0a-50-4c-00-a0-02", "0a:50:4c:00:a0:0g" }
        << QStringList() << QStringList() << found << filled(element("38", a));
    // The tool refuses a value of the wrong size; it is still what the lists ask for.
    QTest::newRow("elements that do not fit")
        << others(51) + freeElement << QStringList { aAddress, bAddress } << QStringList() << QStringList() << found
        << others(51) + element("38", a) + element("38", b);
    // Empty text read gives NothingRead and no value.
    QTest::newRow("nothing read") << QString() << QStringList { aAddress } << QStringList() << QStringList()
                                  << int(PriorityPlace::NothingRead) << QString();
    // 52 other elements fill 2600 digits with neither a free element nor a priority element.
    QTest::newRow("no free place") << others(52) << QStringList { aAddress } << QStringList() << QStringList()
                                   << int(PriorityPlace::NoFreePlace) << QString();
    // 60 digits: other(1) and ten 'f' digits, which are too few to form a free element of 50.
    QTest::newRow("short last piece is no free place") << other(1) + "ffffffffff" << QStringList() << QStringList()
                                                       << QStringList() << int(PriorityPlace::NoFreePlace) << QString();
}

// The addresses go into devices as given. The expected value gains the 0x prefix unless no value
// is due.
void TestPriorityParameter::composing()
{
    QFETCH(QString, connectionData);
    QFETCH(QStringList, medium);
    QFETCH(QStringList, high);
    QFETCH(QStringList, highest);
    QFETCH(QString, written);
    const PriorityValue value
        = composePriorityValue(connectionData, QosLists { devicesAt(medium), devicesAt(high), devicesAt(highest) });
    QTEST(int(value.place), "place");
    QCOMPARE(value.value, written.isEmpty() ? QString() : "0x" + written);
}

// The read call passes the interface address, the command, the parameter name and the device
// address after -m, and may run 30 s. The write call passes the prefixed value as a plain
// argument, hides none and may run 60 s.
void TestPriorityParameter::toolCalls()
{
    const QString value = "0x" + filled(QString());
    QCOMPARE(priorityReadCall("02:0E:0E:00:0A:01", aAddress).arguments,
        (QStringList { "02:0E:0E:00:0A:01", "apfw_get_param", "connectionmgr_connection_data", "-m", aAddress }));
    QCOMPARE(priorityReadCall(QString(), aAddress).timeoutMs, 30000);
    const ToolCall write = priorityWriteCall(QString(), value, aAddress);
    QCOMPARE(write.program, QStringLiteral("l2command.exe"));
    QCOMPARE(write.arguments,
        (QStringList { QString(), "set_param_array", "connectionmgr_connection_data", value, "-m", aAddress }));
    QCOMPARE(write.timeoutMs, 60000);
    QVERIFY(write.hiddenArguments.isEmpty());
}

// Judging by the rows, a write counts as done only with a "[set_param_array_common] Done." line
// and no "[set_param_array_common] Error" line. Prefix and case must match, so a lower-case
// "error" is no error.
void TestPriorityParameter::writeDone_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("done");
    QTest::newRow("done") << "[set_param_array_common] written\n[set_param_array_common] Done.\n" << true;
    QTest::newRow("done and an error")
        << "[set_param_array_common] Error: 1300 bytes expected\n[set_param_array_common] Done.\n"
        << false;
    QTest::newRow("error only") << "[set_param_array_common] Error: no answer\n" << false;
    QTest::newRow("lower-case done") << "[set_param_array_common] done.\n" << false;
    QTest::newRow("another tool's done") << "[set_param_array] Done.\n" << false;
    QTest::newRow("lower-case error is no error")
        << "[set_param_array_common] error count 0\n[set_param_array_common] Done.\n"
        << true;
    QTest::newRow("empty") << QString() << false;
}

void TestPriorityParameter::writeDone()
{
    QFETCH(QString, output);
    QTEST(isPriorityWriteDone(output), "done");
}

QTEST_GUILESS_MAIN(TestPriorityParameter)
#include "TestPriorityParameter.moc"
