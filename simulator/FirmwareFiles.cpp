/*
 * Reads, edits and writes the simulator's firmware text files: a magic first line chosen by Kind,
 * then key=value lines. read opens a path and hands the bytes to parse. parse checks the magic
 * line, collects the pairs into a fresh FirmwareFile, and copies it into the caller's object only
 * once every required key has a non-empty value. Fields keep their insertion order in a list, so
 * bytes writes them back in the order they were first set, and write commits that text through
 * QSaveFile.
 */
#include "FirmwareFiles.h"

#include <QFile>
#include <QSaveFile>

FirmwareFile::FirmwareFile(Kind kind)
    : m_kind(kind)
{ }

QString FirmwareFile::magic(Kind kind)
{
    switch (kind) {
    case Image:
        return QStringLiteral("PLCSIM-GGL 1");
    case Nvm:
        return QStringLiteral("PLCSIM-NVM 1");
    case Pib:
        return QStringLiteral("PLCSIM-PIB 1");
    }
    return QString();
}

// Only these keys are checked by parse; region, when present, is kept like any other key.
QStringList FirmwareFile::requiredKeys(Kind kind)
{
    switch (kind) {
    case Image:
        return { QStringLiteral("model"), QStringLiteral("firmware"), QStringLiteral("date") };
    case Nvm:
        return { QStringLiteral("model"), QStringLiteral("firmware"), QStringLiteral("date") };
    case Pib:
        return { QStringLiteral("model"), QStringLiteral("mac"), QStringLiteral("dak"), QStringLiteral("nmk"),
            QStringLiteral("userHfid") };
    }
    return {};
}

QString FirmwareFile::value(const QString &key) const
{
    for (const auto &field : m_fields) {
        if (field.first == key)
            return field.second;
    }
    return QString();
}

// An existing key gets its value replaced in place and keeps its position; a new key goes to the
// end, so a key never appears twice.
void FirmwareFile::setValue(const QString &key, const QString &value)
{
    for (auto &field : m_fields) {
        if (field.first == key) {
            field.second = value;
            return;
        }
    }
    m_fields.append(qMakePair(key, value));
}

bool FirmwareFile::read(const QString &path, Kind kind, FirmwareFile *file, QString *error)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    return parse(input.readAll(), path, kind, file, error);
}

bool FirmwareFile::parse(const QByteArray &bytes, const QString &name, Kind kind, FirmwareFile *file, QString *error)
{
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // Only the first line is compared, after trimming, so a trailing carriage return or spaces
    // still pass; the message names the kind by the first word of its magic line.
    if (lines.first().trimmed() != magic(kind)) {
        *error = QStringLiteral("%1 is not a %2 file").arg(name, magic(kind).section(QLatin1Char(' '), 0, 0));
        return false;
    }
    FirmwareFile result(kind);
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            *error = QStringLiteral("%1 line %2 is not key=value").arg(name).arg(i + 1);
            return false;
        }
        // A key repeated later in the file overwrites the earlier value.
        result.setValue(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    for (const QString &key : requiredKeys(kind)) {
        if (result.value(key).isEmpty()) {
            *error = QStringLiteral("%1 lacks %2").arg(name, key);
            return false;
        }
    }
    *file = result;
    return true;
}

QByteArray FirmwareFile::bytes() const
{
    QString text = magic(m_kind) + QLatin1Char('\n');
    for (const auto &field : m_fields)
        text += field.first + QLatin1Char('=') + field.second + QLatin1Char('\n');
    return text.toUtf8();
}

bool FirmwareFile::write(const QString &path, QString *error) const
{
    QSaveFile output(path);
    if (!output.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    output.write(bytes());
    // commit is where the new contents replace the old file; if it fails, the previous file is
    // left as it was.
    if (!output.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}
