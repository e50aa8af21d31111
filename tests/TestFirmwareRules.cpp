// The pure rules of the firmware upgrades: PIB keys, regions, the archives' index in its layouts,
// names that must stay inside the unpacking folder, where the extractor is found, and the lines in
// which a tool says it failed.
#include "discovery/Device.h"
#include "maintenance/FirmwareRules.h"
#include "maintenance/UnpackFolder.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

// Needed for addColumn<RegionVerdict> and for comparing verdicts in QTEST.
Q_DECLARE_METATYPE(RegionVerdict)

class TestFirmwareRules : public QObject
{
    Q_OBJECT

private slots:
    void pibKeys_data();
    void pibKeys();
    void regions_data();
    void regions();
    void regionVerdicts_data();
    void regionVerdicts();
    void hfidReadings_data();
    void hfidReadings();
    void qcaReleaseList_data();
    void qcaReleaseList();
    void broadcomImageName_data();
    void broadcomImageName();
    void onlyTheNamesTakenAreChecked();
    void namesStayInside_data();
    void namesStayInside();
    void nlistFile_data();
    void nlistFile();
    void extractorBesideTheProgramFirst();
    void unpackFolderGoesWithReadOnlyParts();
    void restartWait_data();
    void restartWait();
    void failureLines_data();
    void failureLines();
};

namespace {

// Names with ".." stand for the ones the folder check refuses.
bool notClimbing(const QString &name)
{
    return !name.contains(QStringLiteral(".."));
}

} // namespace

// Rows show the key runs from after "_PIBv01" up to the first "." in a file name, or to the last
// "_AV" in a user HFID; text without either end gives the key to the end.
void TestFirmwareRules::pibKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fileName"); // false: a user HFID
    QTest::addColumn<QString>("key");
    QTest::newRow("file name") << "M1_PIBv01EU123.pib" << true << "EU123";
    QTest::newRow("user HFID") << "M1_PIBv01EU123_AV" << false << "EU123";
    QTest::newRow("file without .") << "M1_PIBv01EU123" << true << "EU123";
    QTest::newRow("file without _PIB") << "M1v01EU123.pib" << true << "123";
    // The only "." comes before "_PIB", so the key runs to the end and keeps ".pib".
    QTest::newRow(". before _PIB") << "v1.2_PIBv01EU.pib" << true << "EU.pib";
    QTest::newRow("HFID without _AV") << "M1_PIBv01EU123" << false << "EU123";
    // An "_AV" before "_PIB" does not end the key; only the last one does.
    QTest::newRow("HFID, last _AV") << "M1_AV_PIBv01EU1_AV" << false << "EU1";
    QTest::newRow("HFID without _PIB") << "M1v01EU123_AV" << false << "123";
    QTest::newRow("empty file name") << "" << true << "";
    QTest::newRow("empty HFID") << "" << false << "";
}

void TestFirmwareRules::pibKeys()
{
    QFETCH(QString, text);
    QFETCH(bool, fileName);
    QTEST(fileName ? pibKeyOfFileName(text) : pibKeyOfUserHfid(text), "key");
}

// The region is the letters at the end of an underscore segment that holds a version. Case is kept
// ("us"); text without such a segment gives "".
void TestFirmwareRules::regions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("region");
    QTest::newRow("image name") << "M2_FW101EU_20160301.ggl"
                                << "EU";
    QTest::newRow("other segment") << "X_A1B2C3CE_1"
                                   << "CE";
    QTest::newRow("no _") << "M2FW101EU.ggl"
                          << "";
    QTest::newRow("one _, lower-case fw") << "PX_fw101us"
                                          << "us";
    QTest::newRow("network HFID with region") << "hfid: Home_FW110CE_PX-B600_FW1.10b05_FWDate:Mar 01 2017"
                                              << "CE";
    // A network HFID without a region gives "0" instead of "", and regionVerdicts judges "0" as
    // CannotJudge.
    QTest::newRow("network HFID without") << "hfid: Home_PX-B600_FW1.10b05_FWDate:Mar 01 2017"
                                          << "0";
    QTest::newRow("short segment") << "A_FW1_B"
                                   << "";
}

void TestFirmwareRules::regions()
{
    QFETCH(QString, text);
    QTEST(firmwareRegion(text), "region");
}

// Equal regions are Same, EU and CE accept each other, any other two codes are refused, and "0",
// an empty image region or digits cannot be judged.
void TestFirmwareRules::regionVerdicts_data()
{
    QTest::addColumn<QString>("newRegion");
    QTest::addColumn<QString>("currentRegion");
    QTest::addColumn<RegionVerdict>("verdict");
    QTest::newRow("same") << "EU"
                          << "EU" << RegionVerdict::Same;
    QTest::newRow("EU on CE") << "EU"
                              << "CE" << RegionVerdict::Accepted;
    QTest::newRow("CE on EU") << "CE"
                              << "EU" << RegionVerdict::Accepted;
    QTest::newRow("EU on US") << "EU"
                              << "US" << RegionVerdict::Refused;
    QTest::newRow("US on CE") << "US"
                              << "CE" << RegionVerdict::Refused;
    QTest::newRow("network without code") << "EU"
                                          << "0" << RegionVerdict::CannotJudge;
    QTest::newRow("image without code") << ""
                                        << "US" << RegionVerdict::CannotJudge;
    QTest::newRow("digits") << "E1"
                            << "EU" << RegionVerdict::CannotJudge;
    // Two empty regions count as equal before the empty one could make the case CannotJudge.
    QTest::newRow("both empty") << ""
                                << "" << RegionVerdict::Same;
}

void TestFirmwareRules::regionVerdicts()
{
    QFETCH(QString, newRegion);
    QFETCH(QString, currentRegion);
    QTEST(regionVerdict(newRegion, currentRegion), "verdict");
}

// firstNetworkHfid keeps the first "hfid:" line, trimmed. reportedHfid gives a value only for a
// single complete line with a blank after the colon and text after it.
void TestFirmwareRules::hfidReadings_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("networkHfid");
    QTest::addColumn<QVariant>("deviceHfid"); // invalid: none
    // An adapter has one identification: two lines are not it.
    QTest::newRow("two adapters") << "hfid: A_FW110CE_X\nhfid: B_FW1_Y\n"
                                  << "hfid: A_FW110CE_X" << QVariant();
    QTest::newRow("nothing after the tag") << "hfid: \n"
                                           << "hfid:" << QVariant();
    QTest::newRow("one") << "  hfid:  M_FW1_FWDate:x \n"
                         << "hfid:  M_FW1_FWDate:x" << QVariant("M_FW1_FWDate:x");
    QTest::newRow("no blank after the colon") << "hfid:M_FW1"
                                              << "hfid:M_FW1" << QVariant();
    // The call ended by itself, but its line did not: the rest of the identification may be missing.
    QTest::newRow("line without its break") << "hfid: Home_PX-B600_FW1.11b01_FW"
                                            << "hfid: Home_PX-B600_FW1.11b01_FW" << QVariant();
    QTest::newRow("Windows line break") << "hfid: M_FW1\r\n"
                                        << "hfid: M_FW1" << QVariant("M_FW1");
    QTest::newRow("error") << "get_hfid() Error: no device answered."
                           << "" << QVariant();
    QTest::newRow("empty") << ""
                           << "" << QVariant();
}

// An invalid deviceHfid means reportedHfid must return nothing; otherwise its value must match.
void TestFirmwareRules::hfidReadings()
{
    QFETCH(QString, output);
    QFETCH(QVariant, deviceHfid);
    QTEST(firstNetworkHfid(output), "networkHfid");
    const std::optional<QString> reported = reportedHfid(output);
    QCOMPARE(reported.has_value(), deviceHfid.isValid());
    if (reported)
        QCOMPARE(*reported, deviceHfid.toString());
}

// The QCA index: line one names the NVM, line two the count N, then N PIB names. The first PIB
// within N whose key equals the device's key is taken.
void TestFirmwareRules::qcaReleaseList_data()
{
    QTest::addColumn<QString>("nlist");
    QTest::addColumn<QString>("deviceKey");
    QTest::addColumn<QString>("nvm");
    QTest::addColumn<QString>("pib");
    QTest::addColumn<QString>("rejected");
    QTest::newRow("match") << "M.nvm\r\n2\r\nM_PIBv01USP01.pib\r\nM_PIBv01EUP01.pib\r\n"
                           << "EUP01"
                           << "M.nvm"
                           << "M_PIBv01EUP01.pib"
                           << "";
    QTest::newRow("first of several") << " M.nvm \n 3 \nA_PIBv01EUP01.pib\nB_PIBv01EUP01.pib\nC.pib\n"
                                      << "EUP01"
                                      << "M.nvm"
                                      << "A_PIBv01EUP01.pib"
                                      << "";
    // With N = 1 only the US PIB is read; the matching one after it is beyond the count.
    QTest::newRow("beyond the count") << "M.nvm\n1\nM_PIBv01USP01.pib\nM_PIBv01EUP01.pib\n"
                                      << "EUP01"
                                      << "M.nvm"
                                      << ""
                                      << "";
    QTest::newRow("N = 0") << "M.nvm\n0\nM_PIBv01EUP01.pib\n"
                           << "EUP01"
                           << "M.nvm"
                           << ""
                           << "";
    QTest::newRow("negative N") << "M.nvm\n-1\nM_PIBv01EUP01.pib\n"
                                << "EUP01"
                                << "M.nvm"
                                << ""
                                << "";
    QTest::newRow("N not a number") << "M.nvm\ntwo\nM_PIBv01EUP01.pib\n"
                                    << "EUP01"
                                    << "M.nvm"
                                    << ""
                                    << "";
    // A count beyond the list's length reads to its end.
    QTest::newRow("count larger than the list") << "M.nvm\n2147483647\nM_PIBv01EUP01.pib"
                                                << "EUP01"
                                                << "M.nvm"
                                                << "M_PIBv01EUP01.pib"
                                                << "";
    QTest::newRow("no match") << "M.nvm\n1\nM_PIBv01USP01.pib\n"
                              << "EUP01"
                              << "M.nvm"
                              << ""
                              << "";
    // The key of "../M_PIBv01EUP01.pib" is "EUP01.pib", since its first "." comes before _PIB. It
    // never matches, is never checked, and the next name is taken.
    QTest::newRow("leaving PIB") << "M.nvm\n2\n../M_PIBv01EUP01.pib\nM_PIBv01EUP01.pib\n"
                                 << "EUP01"
                                 << "M.nvm"
                                 << "M_PIBv01EUP01.pib"
                                 << "";
    // This name does match "EUP01", so it is checked, refused and reported; the match decides, so
    // the valid name after it is not taken.
    QTest::newRow("leaving PIB that matches") << "M.nvm\n2\nx/../M_PIBv01EUP01\nM_PIBv01EUP01.pib\n"
                                              << "EUP01"
                                              << "M.nvm"
                                              << ""
                                              << "x/../M_PIBv01EUP01";
    // A refused NVM name leaves nvm empty, but the PIB is still chosen.
    QTest::newRow("leaving NVM") << "../M.nvm\n1\nM_PIBv01EUP01.pib\n"
                                 << "EUP01"
                                 << ""
                                 << "M_PIBv01EUP01.pib"
                                 << "../M.nvm";
    QTest::newRow("no nlist") << ""
                              << "EUP01"
                              << ""
                              << ""
                              << "";
    // Names that give no key, and an adapter whose user identification gives none.
    QTest::newRow("no key matches nothing") << "M.nvm\n2\nC.pib\nM_PIBv01.pib\n"
                                            << ""
                                            << "M.nvm"
                                            << ""
                                            << "";
}

// Splitting on '\n' leaves a '\r' on lines ending in "\r\n"; the "match" row shows such names are
// still read.
void TestFirmwareRules::qcaReleaseList()
{
    QFETCH(QString, nlist);
    QFETCH(QString, deviceKey);
    const QcaReleaseList list = readQcaReleaseList(nlist.split('\n'), deviceKey, notClimbing);
    QTEST(list.nvmName, "nvm");
    QTEST(list.pibName, "pib");
    QTEST(list.rejected, "rejected");
}

// Two layouts. Count first: the count, then names, of which the first for the network's region is
// taken. Name first: a model line, the count M, then names; the first is taken whatever its
// region.
void TestFirmwareRules::broadcomImageName_data()
{
    QTest::addColumn<QString>("nlist");
    QTest::addColumn<QString>("currentRegion");
    QTest::addColumn<bool>("extracted");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("rejected");
    QTest::newRow("count first, first of the region") << "3\nM_FW101US_1.ggl\nM_FW101EU_1.ggl\nN_FW101EU_1.ggl\n"
                                                      << "EU" << true << "M_FW101EU_1.ggl"
                                                      << "";
    QTest::newRow("count first, no region") << "2\nM_FW101US_1.ggl\nM_FW101EU_1.ggl\n"
                                            << "0" << true << ""
                                            << "";
    QTest::newRow("count first, extractor failed") << "1\r\nM_FW101EU_1.ggl\r\n"
                                                   << "EU" << false << "M_FW101EU_1.ggl"
                                                   << "";
    // A US image on an EU network is still taken here; region rules are not applied in this
    // layout.
    QTest::newRow("name first") << "PX-B600\n1\nM_FW101US_1.ggl\n"
                                << "EU" << true << "M_FW101US_1.ggl"
                                << "";
    // When the extractor failed, a name-first index gives nothing, while a count-first one still
    // gives its image.
    QTest::newRow("name first, extractor failed") << "PX-B600\n1\nM_FW101US_1.ggl\n"
                                                  << "EU" << false << ""
                                                  << "";
    QTest::newRow("name first, M = 0") << "PX-B600\n0\nM_FW101US_1.ggl\n"
                                       << "EU" << true << ""
                                       << "";
    // A second line that is a number makes the index name first, even when the first line is a
    // number too.
    QTest::newRow("name first wins") << "1\n5\nM_FW101US_1.ggl\n"
                                     << "US" << true << "M_FW101US_1.ggl"
                                     << "";
    QTest::newRow("leaving name") << "PX-B600\n1\n../M_FW101EU_1.ggl\n"
                                  << "EU" << true << ""
                                  << "../M_FW101EU_1.ggl";
    // The empty name is skipped, and the EU image does not match the empty region, so nothing is
    // taken.
    QTest::newRow("empty name never taken") << "2\n\nM_FW101EU_1.ggl\n"
                                            << "" << true << ""
                                            << "";
    QTest::newRow("no nlist") << ""
                              << "EU" << true << ""
                              << "";
}

void TestFirmwareRules::broadcomImageName()
{
    QFETCH(QString, nlist);
    QFETCH(QString, currentRegion);
    QFETCH(bool, extracted);
    const BroadcomImageName image = readBroadcomImageName(nlist.split('\n'), currentRegion, extracted, notClimbing);
    QTEST(image.name, "taken");
    QTEST(image.rejected, "rejected");
}

// Each check asks the file system; an index of many names must not cost a check per name.
void TestFirmwareRules::onlyTheNamesTakenAreChecked()
{
    QStringList lines { "M.nvm", "100000" };
    for (int i = 0; i < 99999; ++i)
        lines << QStringLiteral("M_PIBv01US%1.pib").arg(i);
    lines << "M_PIBv01EUP01.pib";
    QStringList checked;
    const NameCheck recording = [&checked](const QString &name) {
        checked << name;
        return true;
    };
    QCOMPARE(readQcaReleaseList(lines, "EUP01", recording).pibName, QStringLiteral("M_PIBv01EUP01.pib"));
    QCOMPARE(checked, (QStringList { "M.nvm", "M_PIBv01EUP01.pib" }));

    checked.clear();
    QStringList images { "100000" };
    for (int i = 0; i < 99999; ++i)
        images << QStringLiteral("M_FW101US_%1.ggl").arg(i);
    images << "M_FW101EU_1.ggl";
    QCOMPARE(readBroadcomImageName(images, "EU", true, recording).name, QStringLiteral("M_FW101EU_1.ggl"));
    QCOMPARE(checked, QStringList { "M_FW101EU_1.ggl" });
}

// Inside: the name, with its links resolved, stays within the folder. Usable: besides, it is an
// existing regular file.
void TestFirmwareRules::namesStayInside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("usable"); // a file a tool may be given
    QTest::newRow("file") << "image.ggl" << true << true;
    // Inside but not usable: the file does not exist.
    QTest::newRow("missing file in a folder") << "sub/new.pib" << true << false;
    QTest::newRow("folder") << "sub" << true << false;
    QTest::newRow("pipe") << "pipe.ggl" << true << false;
    QTest::newRow("parent") << "../x" << false << false;
    QTest::newRow("parent inside the name") << "sub/../../x" << false << false;
    // Backslashes count as separators, so this climbs out like "sub/../../x".
    QTest::newRow("backslash parent") << "sub\\..\\..\\x" << false << false;
    QTest::newRow("absolute") << "/etc/passwd" << false << false;
    QTest::newRow("drive") << "C:/x.pib" << false << false;
    QTest::newRow("link out") << "out.pib" << false << false;
    QTest::newRow("folder link out") << "outfolder/x.pib" << false << false;
    QTest::newRow("dangling link") << "dangling.pib" << false << false;
    QTest::newRow("dangling folder link") << "gone/x.pib" << false << false;
    QTest::newRow("link inside") << "in.pib" << true << true;
    // The link stays inside, but "x.pib" does not exist in "sub".
    QTest::newRow("folder link inside") << "insub/x.pib" << true << false;
    QTest::newRow("empty") << "" << false << false;
}

// Builds a folder with a file, a subfolder, links leading out, dangling links and links inside,
// all next to a second temporary folder.
void TestFirmwareRules::namesStayInside()
{
    QFETCH(QString, name);
    QTemporaryDir outside;
    QTemporaryDir unpacked;
    QDir folder(unpacked.path());
    QVERIFY(folder.mkdir("sub"));
    QFile(folder.filePath("image.ggl")).open(QIODevice::WriteOnly);
    QFile(outside.filePath("target.pib")).open(QIODevice::WriteOnly);
    QVERIFY(QFile::link(outside.filePath("target.pib"), folder.filePath("out.pib")));
    QVERIFY(QFile::link(outside.path(), folder.filePath("outfolder")));
    QVERIFY(QFile::link(outside.filePath("missing.pib"), folder.filePath("dangling.pib")));
    QVERIFY(QFile::link(outside.filePath("missing"), folder.filePath("gone")));
    QVERIFY(QFile::link(folder.filePath("image.ggl"), folder.filePath("in.pib")));
    QVERIFY(QFile::link(folder.filePath("sub"), folder.filePath("insub")));
#ifdef Q_OS_UNIX
    // Without named pipes, "pipe.ggl" does not exist, which gives the same expected results.
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("pipe.ggl")).constData(), 0600), 0);
#endif
    QTEST(staysInside(unpacked.path(), name), "inside");
    QTEST(isUsableEntry(unpacked.path(), name), "usable");
}

// Lines are split on '\n', so the index's final break leaves an empty last line.
void TestFirmwareRules::nlistFile_data()
{
    QTest::addColumn<QString>("kind"); // what "nlist" is in the unpacked folder
    QTest::addColumn<int>("state"); // Nlist::State
    QTest::addColumn<QStringList>("lines");
    const QStringList lines { "M.nvm", "0", "" };
    QTest::newRow("file") << "file" << int(Nlist::Read) << lines;
    QTest::newRow("link inside") << "link inside" << int(Nlist::Read) << lines;
    QTest::newRow("link out") << "link out" << int(Nlist::Unusable) << QStringList();
    QTest::newRow("dangling link") << "dangling link" << int(Nlist::Unusable) << QStringList();
    QTest::newRow("folder") << "folder" << int(Nlist::Unusable) << QStringList();
    QTest::newRow("pipe") << "pipe" << int(Nlist::Unusable) << QStringList();
    // 8 bytes of index plus 1 MiB - 8 bytes of 'x' make exactly 1 MiB, which is still read.
    QTest::newRow("1 MiB") << "1 MiB" << int(Nlist::Read)
                           << QStringList { "M.nvm", "0", QString(1024 * 1024 - 8, 'x') };
    QTest::newRow("over 1 MiB") << "over 1 MiB" << int(Nlist::Unusable) << QStringList();
    QTest::newRow("missing") << "missing" << int(Nlist::Missing) << QStringList();
}

void TestFirmwareRules::nlistFile()
{
    QFETCH(QString, kind);
    QTemporaryDir outside;
    QTemporaryDir unpacked;
    const QString nlist = QDir(unpacked.path()).filePath("nlist");
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QByteArray index = "M.nvm\n0\n";
    if (kind == "file") {
        QVERIFY(write(nlist, index));
    } else if (kind == "link inside") {
        QVERIFY(write(unpacked.filePath("list.txt"), index));
        QVERIFY(QFile::link(unpacked.filePath("list.txt"), nlist));
    } else if (kind == "link out") {
        QVERIFY(write(outside.filePath("list.txt"), index));
        QVERIFY(QFile::link(outside.filePath("list.txt"), nlist));
    } else if (kind == "dangling link") {
        QVERIFY(QFile::link(outside.filePath("missing.txt"), nlist));
    } else if (kind == "folder") {
        QVERIFY(QDir(unpacked.path()).mkdir("nlist"));
    } else if (kind == "pipe") {
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(nlist).constData(), 0600), 0);
#else
        QSKIP("no named pipes here");
#endif
    } else if (kind.endsWith("MiB")) {
        // index.size() is 8; "over" adds the one byte that passes the 1 MiB limit.
        QVERIFY(write(nlist, index + QByteArray(1024 * 1024 - index.size() + kind.startsWith("over"), 'x')));
    }
    const Nlist read = readNlist(unpacked.path());
    QTEST(int(read.state), "state");
    QTEST(read.lines, "lines");
}

// With the current folder moved to a new temporary one, the extractor is found on PATH or expected
// as unzip.exe there. Once that file exists, it wins over PATH.
void TestFirmwareRules::extractorBesideTheProgramFirst()
{
    QTemporaryDir programFolder;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(programFolder.path()));
    const QString onPath = QStandardPaths::findExecutable("unzip");
    QCOMPARE(extractorProgram(), onPath.isEmpty() ? programFolder.filePath("unzip.exe") : onPath);
    QFile beside(programFolder.filePath("unzip.exe"));
    QVERIFY(beside.open(QIODevice::WriteOnly));
    // Absolute: the child starts in the unpacking folder, where "./unzip.exe" would not be found.
    QCOMPARE(extractorProgram(), QFileInfo(beside).absoluteFilePath());
    // Restored so later tests do not run in a deleted folder.
    QVERIFY(QDir::setCurrent(previous));

    const ToolCall call = extractorCall("/bin/unzip", "pw", "/a.zip", "/t");
    QCOMPARE(call.arguments, (QStringList { "-P", "pw", "/a.zip" }));
    // Position 1, the password, is marked as hidden.
    QCOMPARE(call.hiddenArguments, QList<int> { 1 });
    QCOMPARE(call.workingDirectory, QStringLiteral("/t"));
}

void TestFirmwareRules::restartWait_data()
{
    QTest::addColumn<QString>("linkedInterface");
    QTest::addColumn<int>("ms");
    // Only the exact "mii" gets the shorter wait; every other value, case included, waits 12000
    // ms.
    QTest::newRow("cabled") << "mii" << 5000;
    QTest::newRow("remote") << "PLC" << 12000;
    // Only exactly "mii" is the cabled adapter; the Broadcom ports are not.
    QTest::newRow("mii0") << "mii0" << 12000;
    QTest::newRow("mii1") << "mii1" << 12000;
    QTest::newRow("upper case") << "MII" << 12000;
}

void TestFirmwareRules::restartWait()
{
    Device device;
    QFETCH(QString, linkedInterface);
    device.linkedInterface = linkedInterface;
    QTEST(restartWaitMs(device), "ms");
}

// A failure is a line containing "Error" in that case, or one that starts, after blanks, with the
// program's file name (".exe" optional) and a colon.
void TestFirmwareRules::failureLines_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("failure");
    // The program is given as a path with ".exe"; its file name without the extension is what
    // lines are matched against.
    const QString staged = "/tmp/Orvane/modpib.exe";
    QTest::newRow("Error") << staged << "Error: wrong PIB checksum" << true;
    QTest::newRow("Error inside") << staged << "PIB 0-0: Error (0x12)" << true;
    QTest::newRow("error in lower case") << staged << "checksum 0x2c1f0a3e, 0 errors" << false;
    QTest::newRow("complaint") << staged << "modpib: can't open x.pib: Permission denied" << true;
    QTest::newRow("complaint with .exe") << staged << "modpib.exe: x.pib is not a PIB" << true;
    QTest::newRow("toolkit program") << "modpib"
                                     << "modpib: function can't open x.pib: No such file or directory" << true;
    QTest::newRow("indented complaint") << staged << "  modpib: x" << true;
    QTest::newRow("name without a colon") << staged << "modpib 0.3 (plc-utils)" << false;
    QTest::newRow("longer name") << staged << "modpibx: x" << false;
    QTest::newRow("another program") << staged << "plctool: can't open" << false;
    QTest::newRow("name later in the line") << staged << "see modpib: its manual" << false;
    QTest::newRow("file name first") << staged << "M_PIBv01EU1.pib: checksum updated" << false;
    QTest::newRow("empty line") << staged << "" << false;
}

void TestFirmwareRules::failureLines()
{
    QFETCH(QString, program);
    QFETCH(QString, line);
    QTEST(isToolFailureLine(program, line), "failure");
}

// An archive may unpack a folder without write permission. Root removes it all the same, so under
// root the test runs again as an ordinary user, for whom the fault shows.
void TestFirmwareRules::unpackFolderGoesWithReadOnlyParts()
{
#ifdef Q_OS_UNIX
    // Set in the child so that it runs the test itself instead of starting another child.
    const char *asUser = "ORVANE_TEST_AS_USER";
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty(asUser)) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty())
            QSKIP("as root this needs setpriv (util-linux) to run as an ordinary user");
        // Every folder above the test program must be searchable by others, or user 65534 cannot
        // start it.
        for (QFileInfo step(QCoreApplication::applicationFilePath()); !step.isRoot(); step = QFileInfo(step.path())) {
            if (!step.permission(QFileDevice::ExeOther))
                QSKIP("an ordinary user cannot run this test from where it was built");
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(asUser, "1");
        // The child's temporary folders go to /tmp, where the ordinary user can write.
        environment.insert("TMPDIR", "/tmp");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setWorkingDirectory("/tmp");
        // Runs only this test function again, without groups, as uid and gid 65534.
        child.start(setpriv,
            { "--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
                "unpackFolderGoesWithReadOnlyParts" });
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAll().constData());
        return;
    }
#endif
    QTemporaryDir outside;
    QVERIFY(QDir(outside.path()).mkdir("kept"));
    const QString kept = outside.filePath("kept");
    // Read and search for the owner but no write, so nothing inside can be removed until write
    // permission comes back.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    QVERIFY(QFile::setPermissions(kept, readOnly));
    QString path;
    {
        // The folder is removed when it goes out of scope, together with its read-only folders
        // inside.
        UnpackFolder folder;
        QVERIFY(folder.isValid());
        path = folder.path();
        QVERIFY(QDir(path).mkpath("firmware/pib"));
        QFile file(path + "/firmware/pib/M_PIBv01EUP01.pib");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A link inside the folder that leads out, to a folder the cleanup must not touch.
        QVERIFY(QFile::link(kept, path + "/firmware/link"));
        QVERIFY(QFile::setPermissions(path + "/firmware/pib", readOnly));
        QVERIFY(QFile::setPermissions(path + "/firmware", readOnly));
    }
    QVERIFY(!QFileInfo::exists(path));
    // A link inside led out: what it points to keeps its permissions.
    QCOMPARE(
        QFileInfo(kept).permissions() & (QFileDevice::WriteOwner | QFileDevice::ReadOwner), QFileDevice::ReadOwner);
    // Write permission is given back so that QTemporaryDir can remove "kept".
    QVERIFY(QFile::setPermissions(kept, readOnly | QFileDevice::WriteOwner));
}

// Runs without a GUI; no part of these rules needs windows.
QTEST_GUILESS_MAIN(TestFirmwareRules)
#include "TestFirmwareRules.moc"
