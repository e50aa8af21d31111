#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Firmware files of the simulated adapters: text, a magic first line, then "key=value" lines.
//   Broadcom image (.ggl):           PLCSIM-GGL 1, keys model, firmware, date, region
//   Qualcomm Atheros image (NVM):    PLCSIM-NVM 1, keys model, firmware, date
//   Qualcomm Atheros parameters:     PLCSIM-PIB 1, keys model, region, mac, dak, nmk, userHfid
class FirmwareFile
{
public:
    enum Kind { Image, Nvm, Pib };

    explicit FirmwareFile(Kind kind);

    static QString magic(Kind kind);
    static QStringList requiredKeys(Kind kind);

    Kind kind() const { return m_kind; }
    QString value(const QString &key) const;
    void setValue(const QString &key, const QString &value);

    // Fails with a message when the file is missing, of another kind or lacks a required key.
    static bool read(const QString &path, Kind kind, FirmwareFile *file, QString *error);
    // The same from the file's contents; `name` says which file in messages.
    static bool parse(const QByteArray &bytes, const QString &name, Kind kind, FirmwareFile *file, QString *error);
    bool write(const QString &path, QString *error) const;
    QByteArray bytes() const;

private:
    Kind m_kind;
    QList<QPair<QString, QString>> m_fields;
};
