#pragma once

#include "tools/ToolCall.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct Device;

// Release archives name their parameter blocks (PIB files) after the product variant they suit, and
// the adapter's user HFID carries the same key: "M1_PIBv01EU123.pib" and "M1_PIBv01EU123_AV" both give
// "EU123". Each key is cut out with QString::mid, so unexpected text gives a partial or empty key.
QString pibKeyOfFileName(const QString &fileName);
QString pibKeyOfUserHfid(const QString &userHfid);

// The two-character region in an identification text or image file name, read from the segment that
// runs from the first "_" to the next one: "M2_FW101EU_20160301.ggl" gives "EU", "X_A1B2C3CE_1" gives
// "CE"; no "_" gives the empty region.
QString firmwareRegion(const QString &text);

// Two letters, such as "EU": a region the region test can judge.
bool isRegionCode(const QString &region);

// Whether an image of region `newRegion` may be written where the network runs `currentRegion`.
enum class RegionVerdict {
    Same,
    Accepted, // EU and CE are interchangeable
    Refused, // two different codes
    CannotJudge, // one of them is not a code; the upgrade goes on
};
RegionVerdict regionVerdict(const QString &newRegion, const QString &currentRegion);

// The network's first HFID as "get_hfid manufacturer avln" prints it: from the first "hfid:" up to the
// next one (or the end), trimmed, prefix included. Empty without "hfid:".
QString firstNetworkHfid(const QString &output);

// The HFID an adapter reports after "get_hfid manufacturer -m": everything after "hfid: ", trimmed.
// Nothing when the output has no "hfid: ", when that is empty or runs over more than one line, or when
// its line has no line break: an output cut short may have lost the end of it.
std::optional<QString> reportedHfid(const QString &output);

// The "nlist" index at the top of an unpacked archive: its lines, or why there are none. Only a regular
// file of at most 1 MiB inside the folder is read.
struct Nlist
{
    enum State {
        Read,
        Missing,
        Unusable, // a link leading out, a pipe, a folder, too large, or unreadable
    };
    State state = Missing;
    QStringList lines;
};
Nlist readNlist(const QString &folder);

// Whether a name from an archive's index stays inside the folder it was unpacked into: relative, no
// "..", and no part of it a link that leads out or to nothing. A name that fails is treated as absent, so an archive
// cannot make the program modify or flash a file elsewhere.
bool staysInside(const QString &folder, const QString &name);
// Whether a name from an archive's index names a file a tool may be given: inside the folder (see
// staysInside), a regular file (a link to one inside will do), and readable.
bool isUsableEntry(const QString &folder, const QString &name);
using NameCheck = std::function<bool(const QString &name)>;

// A Qualcomm Atheros index: line 1 the firmware image, line 2 a count N, then N PIB names. The PIB is
// the first of them whose key is the device's; an empty device key matches none. A name taken that
// fails `usable` reads as empty; the names not taken are not checked.
struct QcaReleaseList
{
    QString nvmName;
    QString pibName; // empty when none matched
    QString rejected; // the first name that would have been taken and failed `usable`
};
QcaReleaseList readQcaReleaseList(const QStringList &lines, const QString &deviceKey, const NameCheck &usable);

// A Broadcom index in either layout. Count first: a count N, then N image names; the first whose region
// is the network's is taken. Name first (read only when the extractor succeeded): a name, a count M,
// an image name taken when M is positive; it wins over the first layout. Empty names and names that
// fail `usable` are never taken; only the (at most two) names that would be taken are checked.
struct BroadcomImageName
{
    QString name; // empty: nothing taken
    QString rejected; // a name that would have been taken and failed `usable`
};
BroadcomImageName readBroadcomImageName(
    const QStringList &lines, const QString &currentRegion, bool extractorSucceeded, const NameCheck &usable);

// The archive extractor: "unzip.exe" in the program's current directory, as an absolute path because
// the child starts in the unpacking folder; otherwise Info-ZIP's unzip from PATH, which takes the
// same arguments.
QString extractorProgram();
// Unpacks `archive` into `folder`; the password is left out of the log.
ToolCall extractorCall(const QString &program, const QString &password, const QString &archive, const QString &folder);

// How long an adapter needs after a flash before it takes a factory reset: the one cabled to the PC
// restarts sooner than one reached over the wiring.
int restartWaitMs(const Device &device);

// Whether `program` says in `line` that it failed: the line holds "Error", as the chip makers' tools
// put it, or it is a complaint that begins with the program's own name and a colon ("modpib: can't
// open x.pib: Permission denied", as Debian's toolkit programs complain), the name with or without
// ".exe". Any other line is only what the tool had to say.
bool isToolFailureLine(const QString &program, const QString &line);
