/*
 * Feeds text straight into the parsers that read external tools' reports: host interface records,
 * interface index listings, identity blocks, adapter discovery lines, link rate lines and peer
 * statistics. Each data row is a small report together with the fields it must yield, and many
 * rows pin down edges such as case sensitivity, empty fields made by two spaces, repeated keys,
 * and a megabyte without a line break. The last test compares the adapter and peer readings with
 * reference readings that QRegExp substitution makes from the same text, and checks the rate
 * applyPeerStatistics chooses against those parts. No widget is used, so the tests run without a
 * GUI.
 */
#include "discovery/BroadcomAdapters.h"
#include "discovery/HostInterfaces.h"
#include "discovery/IdentityBlocks.h"
#include "discovery/LinkRateReports.h"

#include "helpers/LogCapture.h"

#include <QtTest>

Q_DECLARE_METATYPE(HostInterfaceList)
Q_DECLARE_METATYPE(DeviceList)

// The readings of the tools' reports, fed with text.
class TestDiscoveryParsers : public QObject
{
    Q_OBJECT

private slots:
    void interfaceRecords();
    void pcapIndexes_data();
    void pcapIndexes();
    void identityBlocks_data();
    void identityBlocks();
    void unreadStations_data();
    void unreadStations();
    void broadcomAdapters_data();
    void broadcomAdapters();
    void linkRateLines_data();
    void linkRateLines();
    void peerStatistics_data();
    void peerStatistics();
    void sameReadingAsQRegExp_data();
    void sameReadingAsQRegExp();
};

// A key of 47 characters, 16 two-digit groups joined by 15 colons, used to show where NMK and DAK
// values are cut.
static const QString key47 = QStringLiteral("50:D3:E4:93:3F:85:5B:70:40:78:4D:F8:15:AA:8D:B7");

// A device linked over PLC with chip family "brcm", no hfid and an optional rate; the rate tests
// read the rate field back.
static Device remote(const QString &address, const QString &rate = QString())
{
    return Device(
        address, QStringLiteral("PLC"), QString(), rate, QStringLiteral("brcm"), QString(), QString(), QString());
}

// The expected records show that addresses and names are trimmed, that a record with an empty
// address is dropped, that an address longer than 17 characters (sit0's has 23) is dropped, and
// that the remaining order is kept.
void TestDiscoveryParsers::interfaceRecords()
{
    LogCapture log;
    const HostInterfaceList records = hostInterfaceRecords({
        { QStringLiteral("00:00:00:00:00:00"), QStringLiteral("lo") },
        { QStringLiteral(" 02:FC:00:00:00:01 "), QStringLiteral(" eth0 ") },
        { QString(), QStringLiteral("tun0") },
        { QStringLiteral("00:00:00:00:00:00:00:E0"), QStringLiteral("sit0") },
        { QStringLiteral("02:FC:00:00:00:02"), QStringLiteral("Wi-Fi 2") },
    });
    // A zero address has 17 characters too: it is kept, as the platform reports it.
    QCOMPARE(records,
        (HostInterfaceList { { QStringLiteral("00:00:00:00:00:00"), QStringLiteral("lo"), QString(), false },
            { QStringLiteral("02:FC:00:00:00:01"), QStringLiteral("eth0"), QString(), false },
            { QStringLiteral("02:FC:00:00:00:02"), QStringLiteral("Wi-Fi 2"), QString(), false } }));
    // The parser also logs the records, on a line starting with "allInterface : ".
    QVERIFY(log.lines().first().startsWith(QStringLiteral("allInterface : ")));
}

void TestDiscoveryParsers::pcapIndexes_data()
{
    // Each output line is an index followed by an address, and the index goes to the interface
    // whose address matches exactly.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("indexes");

    // A line is trimmed and split on single spaces, so a leading space does no harm, but two inner
    // spaces leave the address field empty and nothing matches.
    QTest::newRow("right-aligned numbers") << " 1 02:FC:00:00:00:01\n 2 02:FC:00:00:00:02\n10 02:FC:00:00:00:03\n"
                                           << QStringList { "1", "2", "10" };
    // Matching is case-sensitive: a lower-case address gives no index, and interface a stays
    // empty.
    QTest::newRow("lower-case address matches nothing") << " 1 02:fc:00:00:00:01\r\n 2 02:FC:00:00:00:02\r\n"
                                                        << QStringList { "", "2", "" };
    QTest::newRow("extra fields and blank lines") << "\n\n 3 02:FC:00:00:00:03 eth2\nnoise\n"
                                                  << QStringList { "", "", "3" };
    QTest::newRow("two spaces make an empty second field") << "1  02:FC:00:00:00:01" << QStringList { "", "", "" };
    QTest::newRow("empty output") << "" << QStringList { "", "", "" };
    // When two lines name the same address, the later index overwrites the earlier one.
    QTest::newRow("later line wins") << " 1 02:FC:00:00:00:01\n 4 02:FC:00:00:00:01" << QStringList { "4", "", "" };
}

void TestDiscoveryParsers::pcapIndexes()
{
    QFETCH(QString, output);
    QFETCH(QStringList, indexes);
    HostInterfaceList interfaces { { QStringLiteral("02:FC:00:00:00:01"), QStringLiteral("a"), QString(), false },
        { QStringLiteral("02:FC:00:00:00:02"), QStringLiteral("b"), QString(), false },
        { QStringLiteral("02:FC:00:00:00:03"), QStringLiteral("c"), QString(), false } };
    // Works in place; an interface that no line names keeps an empty pcapIndex.
    assignPcapIndexes(interfaces, output);
    QStringList assigned;
    for (const HostInterface &hostInterface : interfaces)
        assigned << hostInterface.pcapIndex;
    QCOMPARE(assigned, indexes);
}

void TestDiscoveryParsers::identityBlocks_data()
{
    // Each block holds key lines, a key and a space, then a value; only blocks that isUsable
    // accepts are compared, and the first of them is inspected field by field.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("macs"); // of the usable blocks
    QTest::addColumn<QString>("firstNet");
    QTest::addColumn<QString>("firstUsr");
    QTest::addColumn<QString>("firstNmk");
    QTest::addColumn<QString>("firstDak");

    // The block's lines are indented by two spaces, so keys are found after leading white space.
    const QString block = QStringLiteral("PIB 0-0 3456 bytes\n  MAC 00:B0:52:00:00:0A\n  DAK %1\n  NMK %1\n"
                                         "  NET PX-500_FW1.2_FWDate:Jan 02 2020\n  USR PX-500_PIBv01EU123_AV\n")
                              .arg(key47);
    // Replacing 0A with 0B changes only the MAC line, because no other text in the block contains
    // 0A; this gives a second, distinct block.
    QTest::newRow("two blocks") << block + "\n" + QString(block).replace("0A", "0B")
                                << QStringList { "00:B0:52:00:00:0A", "00:B0:52:00:00:0B" }
                                << "PX-500_FW1.2_FWDate:Jan 02 2020"
                                << "PX-500_PIBv01EU123_AV" << key47 << key47;
    // Both key values run past 47 characters, one through ":FF extra" and one through a tab, and
    // both are cut back to key47; with no USR line, usr stays empty.
    QTest::newRow("key cut at 47 characters")
        << "MAC 00:B0:52:00:00:0C\nNET N\nNMK " + key47 + ":FF extra\nDAK " + key47 + "\tmore"
        << QStringList { "00:B0:52:00:00:0C" } << "N"
        << "" << key47 << key47;
    // A tab between MAC and its value is not read as the key's separator, so the block has no
    // address and is not usable.
    QTest::newRow("tab after MAC is no key") << "MAC\t00:B0:52:00:00:0D\nNET N\n"
                                             << QStringList {} << ""
                                             << ""
                                             << ""
                                             << "";
    // A block with an address but no NET line is not usable.
    QTest::newRow("no NET line") << "PIB x\nMAC 00:B0:52:00:00:0E\nUSR u\n"
                                 << QStringList {} << ""
                                 << ""
                                 << ""
                                 << "";
    // Without a PIB line between them, both MAC lines and both NET lines fall in one block, and
    // the later value of each key wins.
    QTest::newRow("later line replaces") << "MAC 00:B0:52:00:00:01\nNET first\nNET second\nMAC 00:B0:52:00:00:0F"
                                         << QStringList { "00:B0:52:00:00:0F" } << "second"
                                         << ""
                                         << ""
                                         << "";
    // A new block starts only at a PIB preceded by white space, so "nPIB x" stays the NET value.
    QTest::newRow("PIB without white space before it does not split") << "MAC 00:B0:52:00:00:10\nNET nPIB x\n"
                                                                      << QStringList { "00:B0:52:00:00:10" } << "nPIB x"
                                                                      << ""
                                                                      << ""
                                                                      << "";
    // Keys are case-sensitive: "mac" is not MAC.
    QTest::newRow("lower-case key") << "mac 00:B0:52:00:00:11\nNET n\n"
                                    << QStringList {} << ""
                                    << ""
                                    << ""
                                    << "";
    QTest::newRow("empty output") << "" << QStringList {} << ""
                                  << ""
                                  << ""
                                  << "";
    // A single line of 1 << 20, that is 1048576, characters must yield no block.
    QTest::newRow("megabyte without a line break") << QString(1 << 20, QLatin1Char('M')) << QStringList {} << ""
                                                   << ""
                                                   << ""
                                                   << "";
}

void TestDiscoveryParsers::identityBlocks()
{
    QFETCH(QString, output);
    QFETCH(QStringList, macs);
    QList<IdentityBlock> usable;
    for (const IdentityBlock &block : parseIdentityBlocks(output)) {
        if (block.isUsable())
            usable << block;
    }
    QStringList found;
    for (const IdentityBlock &block : usable)
        found << block.mac;
    QCOMPARE(found, macs);
    // The field columns only make sense when at least one block is usable.
    if (usable.isEmpty())
        return;
    QTEST(usable.first().net, "firstNet");
    QTEST(usable.first().usr, "firstUsr");
    QTEST(usable.first().nmk, "firstNmk");
    QTEST(usable.first().dak, "firstDak");
}

// A station known by its address alone is only one that says why its identity is missing: a block the
// identity tools print without an identification stays nothing.
void TestDiscoveryParsers::unreadStations_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("unread"); // address and why, of each unread station

    const QString read = QStringLiteral("PIB 0-0 3456 bytes\n  MAC 00:B0:52:00:00:0A\n  NET N\n");
    // unreadIdentityBlock writes a block for a station that could not be read; the line break
    // inside its reason comes back as one space.
    QTest::newRow("after a read station")
        << read + unreadIdentityBlock("00:B0:52:00:00:0B", "plctool: Read timeout\nor network error")
        << QStringList { "00:B0:52:00:00:0B", "plctool: Read timeout or network error" };
    // A block missing its identification but giving no reason is not unread, and neither is a
    // reason without an address.
    QTest::newRow("no identification, no reason") << "PIB x\nMAC 00:B0:52:00:00:0E\nUSR u\n" << QStringList();
    QTest::newRow("a reason without an address") << "\tPIB unread\n\tERR plctool: Read timeout\n" << QStringList();
    // A NET line after the reason means the station was read after all.
    QTest::newRow("read after all") << unreadIdentityBlock("00:B0:52:00:00:0C", "x") + "\tNET N\n" << QStringList();
}

void TestDiscoveryParsers::unreadStations()
{
    QFETCH(QString, output);
    QStringList unread;
    for (const IdentityBlock &block : parseIdentityBlocks(output)) {
        if (block.isUnread())
            unread << block.mac << block.unread;
    }
    QTEST(unread, "unread");
}

void TestDiscoveryParsers::broadcomAdapters_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("found");
    // Each adapter is written as address|port|hfid; the expected addresses are lower-cased.
    QTest::addColumn<QStringList>("adapters"); // address|port|hfid

    QTest::newRow("local and remote")
        << "discover_list() device 00:B0:52:00:00:01 at mii0 interface 1 hfid: PX-500_FW1.0_FWDate:Jan 12 2017\n"
           "discover_list() device 00:B0:52:00:00:02 at PLC interface 1 hfid: PX-W510_FW2.1b3_FWDate:Feb 01 2018\n"
           "discover_list() Done.\n"
        << true
        << QStringList { "00:b0:52:00:00:01|mii0|PX-500_FW1.0_FWDate:Jan 12 2017",
               "00:b0:52:00:00:02|PLC|PX-W510_FW2.1b3_FWDate:Feb 01 2018" };
    // A line without an hfid tag still gives an adapter, with an empty hfid, and trailing carriage
    // returns are dropped.
    QTest::newRow("without hfid") << "discover_list() device 00:B0:52:00:00:03 at SDR interface 2\r\n"
                                     "discover_list() Done.\r\n"
                                  << true << QStringList { "00:b0:52:00:00:03|SDR|" };
    QTest::newRow("space before at") << "discover_list() device 00:B0:52:00:00:04  at mii1 interface 1 hfid: X" << true
                                     << QStringList { "00:b0:52:00:00:04|mii1|X" };
    // The parser splits at the last " at " and the last " interface", so the address field
    // swallows the text before them, lower-cased, and the hfid is empty because its tag lies
    // before the last interface.
    QTest::newRow("greedy: the last at and interface win")
        << "discover_list() device 00:B0:52:00:00:05 at PLC interface 1 hfid: made at home interface x\n"
           "discover_list() Done."
        << true << QStringList { "00:b0:52:00:00:05 at plc interface 1 hfid: made|home|" };
    QTest::newRow("no adapter line") << "discover_list() Nodes not found.\ndiscover_list() Done.\n"
                                     << false << QStringList {};
    QTest::newRow("error") << "discover_list() Error.\n" << false << QStringList {};
    // A line without an interface tag is neither detected nor parsed.
    QTest::newRow("adapter line without interface") << "discover_list() device 00:B0:52:00:00:06 at PLC\n"
                                                    << false << QStringList {};
    // Detection reaches across lines and reports an adapter here, while parsing yields none, which
    // is why the found flag and the list are checked separately.
    QTest::newRow("tags on later lines") << "discover_list() device 00:B0:52:00:00:07\n"
                                            "discover_list() x at y interface z\n"
                                         << true << QStringList {};
    QTest::newRow("empty") << "" << false << QStringList {};
    QTest::newRow("megabyte without a line break")
        << "discover_list() device " + QString(1 << 20, QLatin1Char('a')) << false << QStringList {};
}

void TestDiscoveryParsers::broadcomAdapters()
{
    QFETCH(QString, report);
    QTEST(hasBroadcomAdapter(report), "found");
    QStringList adapters;
    for (const Device &device : parseBroadcomAdapters(report)) {
        // Every parsed adapter carries chip family "brcm" and no rate, user HFID or NMK.
        QCOMPARE(device.chipFamily, QStringLiteral("brcm"));
        QVERIFY(device.rate.isEmpty() && device.userHfid.isEmpty() && device.nmk.isEmpty());
        adapters << device.address + "|" + device.linkedInterface + "|" + device.hfid;
    }
    QTEST(adapters, "adapters");
}

void TestDiscoveryParsers::linkRateLines_data()
{
    // Fields are counted from 1 on a line split at single spaces; a device whose address matches
    // field 2 or 3 gets the value of field 5 as its rate.
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("rates");

    // The station in field 2 is an adapter that the device list does not hold.
    const QString line = QStringLiteral("TX 00:B0:52:00:00:FF %1 rate %2 Mbps\n");
    const QString second = QStringLiteral("00:B0:52:00:00:02");
    // The greater number is kept in either order: 045 then 120, and 120 then 045, both end at 120.
    QTest::newRow("045 then 120") << line.arg(second, "045") + line.arg(second, "120") << QStringList { "", "120", "" };
    QTest::newRow("120 then 045") << line.arg(second, "120") + line.arg(second, "045") << QStringList { "", "120", "" };
    // The kept value is the text as printed, leading zeros included.
    QTest::newRow("first value kept as printed") << line.arg(second, "007") << QStringList { "", "007", "" };
    // A non-numeric value stays until a strictly greater number arrives: 0 does not replace
    // "fast", 3 does, and a blank line in between changes nothing.
    QTest::newRow("not a number stays until a greater one") << line.arg(second, "fast") + line.arg(second, "0") + "\n"
            + line.arg(second, "3") << QStringList { "", "3", "" };
    QTest::newRow("station in field 2") << "RX 00:B0:52:00:00:03 00:B0:52:00:00:FF x 77\n"
                                        << QStringList { "", "", "77" };
    // When both station fields name held devices, both get the rate.
    QTest::newRow("every matching device") << "TX 00:B0:52:00:00:01 00:B0:52:00:00:02 x 50\n"
                                           << QStringList { "50", "50", "" };
    // A line with four fields sets no rate.
    QTest::newRow("fewer than five fields") << "TX 00:B0:52:00:00:FF 00:B0:52:00:00:02 5\n"
                                            << QStringList { "", "", "" };
    // The leading empty field shifts the others: field 3 is device 2 and field 5 is 5, so device 2
    // gets 5.
    QTest::newRow("two spaces make an empty field") << "TX  00:B0:52:00:00:02 x 5 6\n" << QStringList { "", "5", "" };
}

void TestDiscoveryParsers::linkRateLines()
{
    QFETCH(QString, report);
    // The devices hold lower-case addresses while the lines print upper case, so matching ignores
    // case.
    DeviceList devices { remote(QStringLiteral("00:b0:52:00:00:01")), remote(QStringLiteral("00:b0:52:00:00:02")),
        remote(QStringLiteral("00:b0:52:00:00:03")) };
    applyLinkRateLines(devices, report);
    QStringList rates;
    for (const Device &device : devices)
        rates << device.rate;
    QTEST(rates, "rates");
}

void TestDiscoveryParsers::peerStatistics_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("rates");

    // Each Peer Mac block gives a transmit and a receive rate; the named device takes the greater
    // as a number, and the receive text when they are equal, as in 0120 against 120.
    const QString block = QStringLiteral("Peer Mac: %1\n\tTx phy rate: %2 Mbps\n\tRx phy rate: %3 Mbps\n");
    QTest::newRow("transmit greater") << block.arg("00:B0:52:00:00:02", "300", "280") << QStringList { "", "300" };
    QTest::newRow("equal takes receive text")
        << block.arg("00:B0:52:00:00:02", "0120", "120") << QStringList { "", "120" };
    QTest::newRow("receive greater") << block.arg("00:B0:52:00:00:02", "100", "280") << QStringList { "", "280" };
    // An unknown peer leaves every device as it was, so device 2 keeps its 99.
    QTest::newRow("unknown peer") << block.arg("00:B0:52:00:00:09", "300", "280") << QStringList { "", "99" };
    // A later block for the same peer replaces the earlier rate even when it is lower, and the
    // lower-case address in it still matches.
    QTest::newRow("later block replaces")
        << block.arg("00:B0:52:00:00:02", "300", "1") + "\r\n" + block.arg("00:b0:52:00:00:02", "50", "40")
        << QStringList { "", "50" };
    // A block without a receive line is ignored, and the old rate stays.
    QTest::newRow("no receive line") << "Peer Mac: 00:B0:52:00:00:02\n\tTx phy rate: 300\n" << QStringList { "", "99" };
    QTest::newRow("empty transmit line, a later one counts")
        << "Peer Mac: 00:B0:52:00:00:02\n\tTx phy rate: \n\tTx phy rate: 300\n\tRx phy rate: 280\n"
        << QStringList { "", "300" };
    // Text before the first Peer Mac is not a block; 7 against 8 gives 8.
    QTest::newRow("header before the first peer")
        << "apcm_nw_stats()\n" + block.arg("00:B0:52:00:00:01", "7", "8") << QStringList { "8", "99" };
}

void TestDiscoveryParsers::peerStatistics()
{
    QFETCH(QString, report);
    DeviceList devices { remote(QStringLiteral("00:b0:52:00:00:01")),
        remote(QStringLiteral("00:b0:52:00:00:02"), QStringLiteral("99")) };
    LogCapture log;
    applyPeerStatistics(devices, report);
    QStringList rates;
    for (const Device &device : devices)
        rates << device.rate;
    QTEST(rates, "rates");
    // The log holds a line per peer and adapter, in report order.
    QStringList logged;
    // Each parsed block logs one line per device, whatever the match, with the device address and
    // the block's peer address lower-cased and simplified.
    for (const QStringList &parts : peerStatisticsParts(report)) {
        for (const Device &device : devices)
            logged << device.address + QLatin1Char(' ') + parts.at(0).toLower().simplified();
    }
    QCOMPARE(log.text(), logged.join(QLatin1Char('\n')));
}

// The reports' patterns are QRegExp patterns; the readings walk the text instead. On the lines tools
// print, both must read the same.
static DeviceList adaptersReadWithQRegExp(const QString &report)
{
    DeviceList adapters;
    // detection finds where an adapter line begins; capture turns a piece into tab-separated
    // groups for the address, the port and the optional hfid value.
    QRegExp detection(QStringLiteral("discover_list\\(\\) device .* at .* interface .*"));
    const QRegExp capture(QStringLiteral("discover_list\\(\\) device (.*) at (.*) interface .*(hfid: (.*))?"));
    int start = detection.indexIn(report);
    // Each piece runs from an adapter line to the next "discover_list()"; starting the search at
    // start + 10 skips the current line's own 15-character prefix.
    int end = report.indexOf(QStringLiteral("discover_list()"), start + 10);
    while (start >= 0) {
        QString piece = report.mid(start, end < 0 ? -1 : end - start).trimmed();
        // Text outside the match stays in the piece, so a piece is used only when the split gives
        // at least three parts.
        const QStringList parts = piece.replace(capture, QStringLiteral("\\1\t\\2\t\\4")).split('\t');
        if (parts.size() >= 3)
            adapters << Device(parts.at(0).trimmed(), parts.at(1), parts.at(2), {}, "brcm", {}, {}, {});
        // The search resumes at the next tool line; once none is left, start becomes -1 and the
        // loop ends.
        start = end < 0 ? -1 : detection.indexIn(report, end);
        end = report.indexOf(QStringLiteral("discover_list()"), start + 10);
    }
    return adapters;
}

static QList<QStringList> peerPartsReadWithQRegExp(const QString &report)
{
    QList<QStringList> read;
    // Each value runs up to the first white space, and the transmit and receive lines must each
    // begin with a line break and a tab, in that order.
    const QRegExp statistics(
        QStringLiteral("Peer Mac: ([^\\s]*).*\n\tTx phy rate: ([^\\s]*).*\n\tRx phy rate: ([^\\s]*).*"));
    int start = report.indexOf(QStringLiteral("Peer Mac: "));
    // "Peer Mac: " has 10 characters, so start + 10 is just past the tag, and the next tag ends
    // the block.
    int end = report.indexOf(QStringLiteral("Peer Mac: "), start + 10);
    while (start >= 0) {
        QString block = report.mid(start, end < 0 ? -1 : end - start).trimmed();
        const QStringList parts = block.replace(statistics, QStringLiteral("\\1\t\\2\t\\3")).split('\t');
        if (parts.size() >= 3)
            read << parts;
        start = end < 0 ? -1 : report.indexOf(QStringLiteral("Peer Mac: "), end);
        end = report.indexOf(QStringLiteral("Peer Mac: "), start + 10);
    }
    return read;
}

void TestDiscoveryParsers::sameReadingAsQRegExp_data()
{
    QTest::addColumn<QString>("report");
    // The rows hold text on which the two readings could part, from real report lines to hfid
    // values that repeat the at, interface and hfid tags.
    QTest::newRow("adapters with and without hfid")
        << "discover_list() device 0A:50:4C:00:10:01 at mii0 interface 1 hfid: Home_PX-B600_FW1.10b05_FWDate:Mar 01 "
           "2017\r\ndiscover_list() device 0A:50:4C:00:10:02  at PLC interface 1\r\n"
           "discover_list() device 0A:50:4C:00:10:03 at SDR interface 2 hfid: \r\ndiscover_list() Done.\r\n";
    QTest::newRow("hfid with spaces and colons")
        << "header\ndiscover_list() device 00:b0:52:00:00:01 at mii1 interface 1 hfid: A B: C_FW1_FWDate:Jan 12 2017\n";
    QTest::newRow("tags inside the hfid")
        << "discover_list() device 00:B0:52:00:00:05 at PLC interface 1 hfid: made at home interface x hfid: y\n";
    QTest::newRow("hfid tag twice") << "discover_list() device A at mii0 interface 1 hfid: X hfid: Y\n";
    QTest::newRow("interface tag inside the hfid")
        << "discover_list() device A at mii0 interface 1 hfid: X interface 3 hfid: Y";
    QTest::newRow("hfid tag on a line of its own") << "discover_list() device A at mii0 interface 1 hfid: X\nZ hfid: Y";
    QTest::newRow("nothing found") << "discover_list() Nodes not found.\ndiscover_list() Done.";
    // The last peer block has no receive line, so only two blocks are read.
    QTest::newRow("peers")
        << "apcm_nw_stats()\nPeer Mac: 0A:50:4C:00:10:02\n\tTx phy rate: 433 Mbps\n\tRx phy rate: 401 "
           "Mbps\nPeer Mac: 0A:50:4C:00:20:03 \n\tTx phy rate: 172\n\tRx phy rate: 187\n"
           "Peer Mac: 0A:50:4C:00:30:04\n\tTx phy rate: 96 Mbps\napcm_nw_stats() Done.\n";

    // Damaged peer blocks, most of them found by mutating real reports until the two readings parted.
    const QString peer = QStringLiteral("Peer Mac: 0A:50:4C:00:10:02");
    QTest::newRow("peer: carriage returns") << peer + "\r\n\tTx phy rate: 433\r\n\tRx phy rate: 401\r\n";
    QTest::newRow("peer: tab missing") << peer + "\nTx phy rate: 433\n\tRx phy rate: 401\n";
    QTest::newRow("peer: lines without the leading line break") << peer + "\tTx phy rate: 433\tRx phy rate: 401";
    QTest::newRow("peer: empty values") << "Peer Mac: \n\tTx phy rate: \n\tRx phy rate: 401\n";
    QTest::newRow("peer: empty receive value at the end") << peer + "\n\tTx phy rate: 433\n\tRx phy rate: \n";
    QTest::newRow("peer: extra spaces") << "Peer Mac:  0A:50:4C:00:10:02\n\tTx phy rate:  433\n\tRx phy rate: 401";
    QTest::newRow("peer: truncated") << peer + "\n\tTx phy rate: 433 Mbps\n\tRx phy ra";
    QTest::newRow("peer: transmit after receive") << peer + "\n\tRx phy rate: 401\n\tTx phy rate: 433\n";
    QTest::newRow("peer: transmit line twice") << peer + "\n\tTx phy rate: 433\n\tTx phy rate: 7\n\tRx phy rate: 401";
    QTest::newRow("peer: transmit line twice, the first empty")
        << peer + "\n\tTx phy rate: \n\tTx phy rate: 433\n\tRx phy rate: 401";
    QTest::newRow("peer: receive line twice, the first empty")
        << peer + "\n\tTx phy rate: 433\n\tRx phy rate: \n\tRx phy rate: 401";
    QTest::newRow("peer: empty pair, then a full pair")
        << peer + "\n\tTx phy rate: \n\tRx phy rate: 9\n\tTx phy rate: 433\n\tRx phy rate: 401";
    QTest::newRow("peer: transmit value only after the last receive line")
        << peer + "\n\tTx phy rate: \n\tRx phy rate: \n\tTx phy rate: 433";
    QTest::newRow("peer: one-character transmit value right before the receive line")
        << peer + "\n\tTx phy rate: \n\tTx phy rate: 4\n\tRx phy rate: 401";
    QTest::newRow("peer: carriage return as the first transmit value")
        << peer + "\n\tTx phy rate: \r\n\tTx phy rate: 433\r\n\tRx phy rate: 401\r\n";
    QTest::newRow("peer: unicode spaces end a value")
        << peer + "\n\tTx phy rate: \u2028\n\tRx phy rate: 4\u00a001\n\tRx phy rate: 7";
    QTest::newRow("peer: tag right after the tag") << "Peer Mac: Peer Mac: 0A\n\tTx phy rate: 1\n\tRx phy rate: 2";
    QTest::newRow("peer: repeated blocks") << peer + "\n\tTx phy rate: 1\n\tRx phy rate: 2\n" + peer
            + "\n\tTx phy rate: \n\tTx phy rate: 3\n\tRx phy rate: 2\n";
}

void TestDiscoveryParsers::sameReadingAsQRegExp()
{
    QFETCH(QString, report);
    // The adapter readings must agree device for device.
    QCOMPARE(parseBroadcomAdapters(report), adaptersReadWithQRegExp(report));

    const QList<QStringList> peers = peerPartsReadWithQRegExp(report);
    QCOMPARE(peerStatisticsParts(report), peers);
    DeviceList devices;
    // The devices are built from the reference parts, one for each block.
    for (const QStringList &parts : peers)
        devices << remote(parts.at(0));
    LogCapture quiet;
    applyPeerStatistics(devices, report);
    // A device ends with the rates of the last block that names it.
    for (const Device &device : devices) {
        QStringList rates;
        for (const QStringList &parts : peers) {
            if (parts.at(0).toLower().simplified() == device.address.simplified())
                rates = parts;
        }
        // Example: parts 433 and 401 give 433; toInt turns a non-numeric value into 0, so the
        // receive text wins in that case.
        QCOMPARE(device.rate, rates.at(1).toInt() > rates.at(2).toInt() ? rates.at(1) : rates.at(2));
    }
}

// The test needs only a core application, with no widget.
QTEST_GUILESS_MAIN(TestDiscoveryParsers)
#include "TestDiscoveryParsers.moc"
