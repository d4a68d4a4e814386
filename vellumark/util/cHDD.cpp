/*
 * Finds the selected disk's serial number. Each call lists the fixed disks anew, takes the one at
 * the current drive index and reads its sysfs attribute; the device node is asked only if that
 * file cannot be opened and no substitute root is set. Both routes end in trimmed text.
 */
#include "vellumark/util/cHDD.h"

#include <fcntl.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/runtime/Errors.h"
#include "platform/runtime/Options.h"
#include "platform/runtime/Windows1252.h"
#include "vellumark/util/VL_REGISTRY_Detail.h"

namespace vellumark {

namespace {

QString cutAtZero(const QString& text)
{
    const qsizetype zero = text.indexOf(QChar(0));
    return zero >= 0 ? text.left(zero) : text;
}

// The fixed disks under <root>/block, in name order: entries backed by a
// device, leaving out optical and removable drives.
QStringList fixedDisks(const QString& root)
{
    QStringList disks;
    const QDir block(root + QStringLiteral("/block"));
    const QStringList names = block.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (name.startsWith(QStringLiteral("sr")) || !QFile::exists(block.filePath(name + QStringLiteral("/device"))))
            continue;
        QFile removable(block.filePath(name + QStringLiteral("/removable")));
        // A disk whose "removable" file cannot be opened counts as fixed.
        if (removable.open(QIODevice::ReadOnly) && removable.read(1) == "1")
            continue;
        disks << name;
    }
    return disks;
}

QString serialFromDevice(const QString& name)
{
    const QByteArray node = QFile::encodeName(QStringLiteral("/dev/") + name);
    const int fd = ::open(node.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray identify(512, '\0');
    const int rc = ::ioctl(fd, HDIO_GET_IDENTITY, identify.data());
    ::close(fd);
    return rc == 0 ? cHDD::serialFromIdentify(identify) : QString();
}

} // namespace

QString cHDD::GetSerialNumber() const
{
    return plat::guard(QString(), [&] {
        const auto sysfsOption = plat::option(QStringLiteral("VIDLARK_SYSFS_ROOT"));
        const QString root = sysfsOption ? *sysfsOption : QStringLiteral("/sys");
        const QStringList disks = fixedDisks(root);
        // The index is a position in the present list, so adding or removing a disk can make the
        // same number mean another one.
        if (m_currentDrive >= disks.size())
            return QString();
        const QString name = disks[m_currentDrive];

        QFile serial(root + QStringLiteral("/block/") + name + QStringLiteral("/device/serial"));
        if (serial.open(QIODevice::ReadOnly)) {
            QString text = cutAtZero(plat::fromWindows1252(serial.read(4096)));
            // Line ends go first because trimSpaces removes only spaces: in "AB12  \n" the newline
            // would shield the two spaces.
            while (text.endsWith(u'\n') || text.endsWith(u'\r'))
                text.chop(1);
            return registry_detail::trimSpaces(text);
        }
        return sysfsOption ? QString() : serialFromDevice(name);
    });
}

QString cHDD::serialFromIdentify(const QByteArray& identify)
{
    // Word 19 ends at byte 39, so 40 bytes are enough.
    if (identify.size() < 40)
        return {};
    QByteArray bytes;
    for (int word = 10; word < 20; ++word) {
        // Each word holds its first character in the upper byte: bytes 20 and 21 being 'B' and 'A'
        // read as "AB".
        const char high = identify[2 * word + 1];
        if (high == 0)
            break;
        bytes.append(high);
        const char low = identify[2 * word];
        if (low == 0)
            break;
        bytes.append(low);
    }
    return registry_detail::trimSpaces(plat::fromWindows1252(bytes));
}

} // namespace vellumark
