/*
 * Writes and parses the toolkit's binary parameter and firmware images for two adapter families.
 * parameterImage lays an adapter's values at fixed offsets in a zero-filled block and seals it
 * with its length and word checksum; firmwareImage pads the NVM text to whole words. For "qca plc"
 * each image goes behind one chain module header. For any other family the PIB stays bare and the
 * NVM gets the older header. readParameters and readFirmware check these headers, lengths and
 * checksums before taking the fields back out.
 */
#include "ToolkitImages.h"

#include "Formats.h"
#include "Keys.h"
#include "LittleEndian.h"

namespace {

// Offsets in the parameter block, the same for both generations.
const int pibLengthAt = 4;
// The checksum is written last, over the block with this field still zero. Readers expect the
// checksum of the whole block, this field included, to come out 0.
const int pibChecksumAt = 8;
const int macAt = 12;
const int dakAt = 18;
const int mfgAt = 36;
const int nmkAt = 100;
const int usrAt = 116;
const int netAt = 180;
const int preferredNidAt = 248;
// Text fields take 64 bytes at 36, 116 and 180; the keys take 16 bytes at 18 and 100.
const int textLength = 64;
const int keyLength = 16;

// The newer chips' module header.
const int chainHeaderLength = 96;
// In the field at 28 it marks the last module. In the field at 32, which otherwise holds the
// previous header's offset, it marks the first.
const quint32 noHeader = 0xFFFFFFFF;
const quint32 imageFirmware = 0x0004;
const quint32 imagePib = 0x000F;

// The older chips' NVM header.
const int olderHeaderLength = 44;
const quint32 olderHeaderVersion = 0x60000000;

// Cut to 63 bytes of UTF-8 so that at least one NUL ends the field: "abc" becomes "abc" followed
// by 61 NULs.
QByteArray textField(const QString &text)
{
    // NUL-terminated within the field.
    return text.toUtf8().left(textLength - 1).leftJustified(textLength, '\0');
}

// A field with no NUL is read whole, all 64 bytes.
QString fieldText(const QByteArray &block, int at)
{
    const QByteArray field = block.mid(at, textLength);
    const int end = field.indexOf('\0');
    return QString::fromUtf8(end < 0 ? field : field.left(end));
}

// Padded to whole 4-byte words for the word checksum: 10 bytes become 12.
QByteArray padded(QByteArray bytes)
{
    while (bytes.size() % 4)
        bytes.append('\0');
    return bytes;
}

QByteArray chainHeader(quint32 imageType, quint16 moduleId, const QByteArray &image)
{
    // A chain of one module: both links say none, so it is first and last. The checksum is taken
    // last, over the still-zeroed field.
    QByteArray header(chainHeaderLength, '\0');
    writeLe16(&header, 0, 1); // major version
    writeLe16(&header, 2, 1); // minor version
    writeLe32(&header, 16, static_cast<quint32>(image.size()));
    writeLe32(&header, 20, wordChecksum(image));
    writeLe32(&header, 28, noHeader); // the last module
    writeLe32(&header, 32, noHeader); // and the first
    writeLe32(&header, 36, imageType);
    writeLe16(&header, 40, moduleId);
    writeLe32(&header, chainHeaderLength - 4, wordChecksum(header));
    return header;
}

// The module of the given type in a chain, checked as the toolkit checks it.
bool chainModule(const QByteArray &chain, quint32 wantedType, QByteArray *image, QString *error)
{
    int at = 0;
    // The first header must link back to nothing; each later one must hold the offset of the
    // header before it.
    quint32 previous = noHeader;
    while (at + chainHeaderLength <= chain.size()) {
        const QByteArray header = chain.mid(at, chainHeaderLength);
        if (readLe16(header, 0) != 1 || readLe16(header, 2) != 1) {
            *error = QStringLiteral("bad module header version");
            return false;
        }
        if (wordChecksum(header) != 0) {
            *error = QStringLiteral("bad module header checksum");
            return false;
        }
        if (readLe32(header, 32) != previous) {
            *error = QStringLiteral("bad module header link");
            return false;
        }
        const int length = static_cast<int>(readLe32(header, 16));
        const QByteArray module = chain.mid(at + chainHeaderLength, length);
        if (module.size() != length || wordChecksum(module, readLe32(header, 20)) != 0) {
            *error = QStringLiteral("bad image checksum");
            return false;
        }
        if (readLe32(header, 36) == wantedType) {
            *image = module;
            return true;
        }
        if (readLe32(header, 28) == noHeader)
            break;
        previous = static_cast<quint32>(at);
        // The next header follows its module directly: after a 1000-byte module at 0 it sits at
        // 1096 and links back to 0.
        at += chainHeaderLength + length;
    }
    *error = QStringLiteral("no such module in the image");
    return false;
}

} // namespace

namespace ToolkitImages {

bool isChained(const QString &family)
{
    return family == QLatin1String("qca plc");
}

int parameterBlockLength(const QString &family)
{
    // Every family but "qca amp", "qca plc" included, has the 16352-byte block.
    return family == QLatin1String("qca amp") ? 21384 : 16352;
}

ParameterValues parameterValues(const Adapter &adapter)
{
    ParameterValues values;
    values.mac = adapter.mac;
    values.dak = adapter.dak();
    values.nmk = adapter.nmk();
    values.net = adapter.manufacturerHfid();
    values.mfg = adapter.vendor + QLatin1Char(' ') + adapter.model + QStringLiteral(" HomePlug AV adapter");
    values.userHfid = adapter.userHfid;
    return values;
}

QByteArray parameterImage(const ParameterValues &values, const QString &family)
{
    const int length = parameterBlockLength(family);
    QByteArray block(length, '\0');
    writeLe16(&block, pibLengthAt, static_cast<quint16>(length));
    writeBytes(&block, macAt, macBytes(values.mac));
    // Keys are cut or NUL-padded to exactly 16 bytes.
    writeBytes(&block, dakAt, values.dak.leftJustified(keyLength, '\0', true));
    writeBytes(&block, mfgAt, textField(values.mfg));
    writeBytes(&block, nmkAt, values.nmk.leftJustified(keyLength, '\0', true));
    writeBytes(&block, usrAt, textField(values.userHfid));
    writeBytes(&block, netAt, textField(values.net));
    // The preferred network id is derived from the NMK, not taken from the values.
    writeBytes(&block, preferredNidAt, networkIdentifier(values.nmk));
    writeLe32(&block, pibChecksumAt, wordChecksum(block));
    if (!isChained(family))
        return block;
    return chainHeader(imagePib, ToolkitImages::parametersModule, block) + block;
}

QByteArray firmwareImage(const FirmwareFile &nvm, const QString &family)
{
    const QByteArray image = padded(nvm.bytes());
    if (isChained(family))
        return chainHeader(imageFirmware, ToolkitImages::firmwareModule, image) + image;
    QByteArray header(olderHeaderLength, '\0');
    writeLe32(&header, 0, olderHeaderVersion);
    writeLe32(&header, 12, static_cast<quint32>(image.size()));
    writeLe32(&header, 16, wordChecksum(image));
    header[25] = static_cast<char>(imageFirmware);
    writeLe32(&header, 36, 0); // the last module
    writeLe32(&header, olderHeaderLength - 4, wordChecksum(header));
    return header + image;
}

bool readParameters(const QByteArray &image, const QString &family, ParameterValues *values, QString *error)
{
    QByteArray block;
    if (isChained(family)) {
        if (!chainModule(image, imagePib, &block, error))
            return false;
    } else {
        // The older PIB carries its own length at 4 and bytes after it are ignored. A length below
        // 255, a truncated block or a nonzero checksum is refused.
        const int length = readLe16(image, pibLengthAt);
        block = image.left(length);
        if (length < preferredNidAt + 7 || block.size() != length || wordChecksum(block) != 0) {
            *error = QStringLiteral("bad PIB length or checksum");
            return false;
        }
    }
    // Needed for the chained form too, since nothing else bounds its module length.
    if (block.size() < preferredNidAt + 7) {
        *error = QStringLiteral("the PIB is too short");
        return false;
    }
    ParameterValues result;
    result.mac = macText(block.mid(macAt, 6));
    result.dak = block.mid(dakAt, keyLength);
    result.nmk = block.mid(nmkAt, keyLength);
    result.mfg = fieldText(block, mfgAt);
    result.userHfid = fieldText(block, usrAt);
    result.net = fieldText(block, netAt);
    *values = result;
    return true;
}

bool readFirmware(const QByteArray &image, const QString &family, FirmwareFile *nvm, QString *error)
{
    QByteArray module;
    if (isChained(family)) {
        if (!chainModule(image, imageFirmware, &module, error))
            return false;
    } else {
        const QByteArray header = image.left(olderHeaderLength);
        const int length = static_cast<int>(readLe32(header, 12));
        module = image.mid(olderHeaderLength, length);
        if (readLe32(header, 0) != olderHeaderVersion || wordChecksum(header) != 0 || module.size() != length
            || wordChecksum(module, readLe32(header, 16)) != 0) {
            *error = QStringLiteral("bad NVM header or checksum");
            return false;
        }
    }
    // The padding NULs from padded() are cut off at the first NUL before the text is parsed, so
    // NVM text cannot carry a NUL of its own.
    const int end = module.indexOf('\0');
    return FirmwareFile::parse(
        end < 0 ? module : module.left(end), QStringLiteral("the firmware"), FirmwareFile::Nvm, nvm, error);
}

} // namespace ToolkitImages
