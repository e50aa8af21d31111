#include "maintenance/FirmwareRules.h"

#include "discovery/Device.h"
#include "tools/TimeOuts.h"
#include "tools/ToolVerdicts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QStandardPaths>

namespace {

const int keySkip = 7; // "_PIBv01" and the like

} // namespace

QString pibKeyOfFileName(const QString &fileName)
{
    const int pib = fileName.indexOf(QLatin1String("_PIB"));
    const int dot = fileName.indexOf(QLatin1Char('.'));
    return fileName.mid(pib, dot - pib).mid(keySkip);
}

QString pibKeyOfUserHfid(const QString &userHfid)
{
    const int pib = userHfid.indexOf(QLatin1String("_PIB"));
    const int av = userHfid.lastIndexOf(QLatin1String("_AV"));
    return userHfid.mid(pib, av - pib).mid(keySkip);
}

QString firmwareRegion(const QString &text)
{
    const int first = text.indexOf(QLatin1Char('_'));
    const int next = first < 0 ? -1 : text.indexOf(QLatin1Char('_'), first + 1);
    const QString segment = text.mid(first, next - first).trimmed();
    const bool firmwareSegment = segment.mid(1, 2).trimmed().toUpper() == QLatin1String("FW");
    return segment.mid(firmwareSegment ? 6 : 7, 2).trimmed();
}

bool isRegionCode(const QString &region)
{
    static const QRegExp code(QStringLiteral("[A-Za-z]{2}"));
    return code.exactMatch(region);
}

RegionVerdict regionVerdict(const QString &newRegion, const QString &currentRegion)
{
    if (newRegion == currentRegion)
        return RegionVerdict::Same;
    if (!isRegionCode(newRegion) || !isRegionCode(currentRegion))
        return RegionVerdict::CannotJudge;
    const auto is = [](const QString &region, const char *code) { return region == QLatin1String(code); };
    if ((is(newRegion, "EU") && is(currentRegion, "CE")) || (is(newRegion, "CE") && is(currentRegion, "EU")))
        return RegionVerdict::Accepted;
    return RegionVerdict::Refused;
}

QString firstNetworkHfid(const QString &output)
{
    static const QRegExp tag(QStringLiteral("hfid:"));
    const int first = tag.indexIn(output);
    if (first < 0)
        return QString();
    const int next = tag.indexIn(output, first + 1);
    return output.mid(first, next < 0 ? -1 : next - first).trimmed();
}

std::optional<QString> reportedHfid(const QString &output)
{
    const QString tag = QStringLiteral("hfid: ");
    const int at = output.indexOf(tag);
    if (at < 0)
        return std::nullopt;
    const QString rest = output.mid(at + tag.size());
    // Only a line that ended is whole: without its line break the output may have been cut inside it.
    if (!rest.contains(QLatin1Char('\n')))
        return std::nullopt;
    const QString hfid = rest.trimmed();
    // An adapter has one identification, on one line: more is not it, and nothing is none.
    if (hfid.isEmpty() || hfid.contains(QLatin1Char('\n')) || hfid.contains(QLatin1Char('\r')))
        return std::nullopt;
    return hfid;
}

Nlist readNlist(const QString &folder)
{
    // The index is an archive's file like any other: it may be a link leading out, a device or a pipe
    // that never ends, or far too large.
    const QString name = QStringLiteral("nlist");
    const qint64 largest = 1024 * 1024;
    const QFileInfo info(QDir(folder).filePath(name));
    Nlist nlist;
    if (!info.exists() && !info.isSymLink())
        return nlist;
    nlist.state = Nlist::Unusable;
    if (!staysInside(folder, name) || !info.isFile() || info.size() > largest)
        return nlist;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return nlist;
    nlist.state = Nlist::Read;
    // A "\r" before the "\n" stays with its line; readers trim it away.
    nlist.lines = QString::fromUtf8(file.read(largest)).split(QLatin1Char('\n'));
    return nlist;
}

bool staysInside(const QString &folder, const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('/'))
        || name.startsWith(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
    if (name.split(QRegExp(QStringLiteral("[/\\\\]"))).contains(QStringLiteral("..")))
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const auto inside = [&root](const QFileInfo &info) {
        const QString canonical = info.canonicalFilePath();
        return canonical == root || canonical.startsWith(root + QLatin1Char('/'));
    };
    // Each part of the name in turn: a link must lead to something that exists inside. A dangling one
    // would have a write create the file, or the folder, wherever it points.
    QString path = folder;
    for (const QString &part : QDir::fromNativeSeparators(name).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        if (info.isSymLink() && !(info.exists() && inside(info)))
            return false;
        // Nothing below a missing part exists, so nothing there can lead out.
        if (!info.exists())
            return true;
    }
    return inside(QFileInfo(path));
}

bool isUsableEntry(const QString &folder, const QString &name)
{
    if (!staysInside(folder, name))
        return false;
    const QFileInfo info(QDir(folder).filePath(name));
    return info.isFile() && info.isReadable();
}

namespace {

int countOn(const QStringList &lines, int index)
{
    bool number = false;
    const int count = lines.value(index).trimmed().toInt(&number, 10);
    return number ? count : 0;
}

QString nameOn(const QStringList &lines, int index)
{
    return lines.value(index).trimmed();
}

} // namespace

// Only a name that will be used is checked: each check asks the file system, and an index may list
// many thousands of names.
QcaReleaseList readQcaReleaseList(const QStringList &lines, const QString &deviceKey, const NameCheck &usable)
{
    QcaReleaseList list;
    const auto take = [&usable, &list](const QString &name, QString &taken) {
        if (name.isEmpty())
            return;
        if (usable(name))
            taken = name;
        else if (list.rejected.isEmpty())
            list.rejected = name;
    };
    take(nameOn(lines, 0), list.nvmName);
    // Lines past the end read as empty; counting them all would match nothing new.
    // No key is no match: a PIB whose name gives no key is nobody's, and an adapter whose identification
    // was not read has none.
    const int count = deviceKey.isEmpty() ? 0 : std::min(countOn(lines, 1), int(lines.size()) - 2);
    for (int i = 0; i < count; ++i) {
        const QString name = nameOn(lines, 2 + i);
        if (pibKeyOfFileName(name) == deviceKey) {
            take(name, list.pibName);
            break;
        }
    }
    return list;
}

BroadcomImageName readBroadcomImageName(
    const QStringList &lines, const QString &currentRegion, bool extractorSucceeded, const NameCheck &usable)
{
    BroadcomImageName image;
    const auto take = [&usable, &image](const QString &name) {
        if (name.isEmpty())
            return;
        if (usable(name))
            image.name = name;
        else
            image.rejected = name;
    };
    const int count = std::min(countOn(lines, 0), int(lines.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        const QString name = nameOn(lines, i);
        if (!name.isEmpty() && firmwareRegion(name) == currentRegion) {
            take(name);
            break;
        }
    }
    if (extractorSucceeded && countOn(lines, 1) > 0)
        take(nameOn(lines, 2));
    return image;
}

QString extractorProgram()
{
    const QString beside = QDir::current().absoluteFilePath(QStringLiteral("unzip.exe"));
    if (QFileInfo(beside).isFile())
        return beside;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    return onPath.isEmpty() ? beside : onPath;
}

ToolCall extractorCall(const QString &program, const QString &password, const QString &archive, const QString &folder)
{
    ToolCall call = toolCall(program, { QStringLiteral("-P"), password, archive }, TimeOut::extractMs, { 1 });
    call.workingDirectory = folder;
    // Info-ZIP says why it could not open an archive on standard error.
    call.readsErrorOutput = true;
    return call;
}

int restartWaitMs(const Device &device)
{
    return isQcaLocalAdapter(device) ? 5000 : 12000;
}

bool isToolFailureLine(const QString &program, const QString &line)
{
    if (!namesNoError(line))
        return true;
    QString name = QFileInfo(program).fileName();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    if (name.isEmpty())
        return false;
    const QString text = line.trimmed();
    return text.startsWith(name + QLatin1Char(':'), Qt::CaseInsensitive)
        || text.startsWith(name + QLatin1String(".exe:"), Qt::CaseInsensitive);
}
