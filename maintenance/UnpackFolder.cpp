#include "maintenance/UnpackFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// An archive may hold folders without write permission; nothing inside them could be removed then.
// Links are left alone: changing one would change whatever it points to.
// Each folder is opened up before it is listed, since a folder without permissions cannot be listed.
void makeFoldersWritable(const QFileInfo &folder)
{
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(folder.filePath(), folder.permissions() | owner);
    const QFileInfoList inside = QDir(folder.filePath())
                                     .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : inside) {
        if (!entry.isSymLink())
            makeFoldersWritable(entry);
    }
}

} // namespace

UnpackFolder::UnpackFolder()
    : m_folder(QDir::tempPath() + QStringLiteral("/orvane-firmware-XXXXXX"))
{ }

UnpackFolder::~UnpackFolder()
{
    if (m_folder.isValid())
        makeFoldersWritable(QFileInfo(m_folder.path()));
}
