#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh, private folder under the temporary directory that a firmware release is unpacked into. It
// goes with everything in it, also the folders that the archive made read-only.
class UnpackFolder
{
public:
    UnpackFolder();
    ~UnpackFolder();
    UnpackFolder(const UnpackFolder &) = delete;
    UnpackFolder &operator=(const UnpackFolder &) = delete;

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }
    QString errorString() const { return m_folder.errorString(); }

private:
    QTemporaryDir m_folder;
};
