#pragma once
// The serial number a physical disk reports about itself (IDENTIFY DEVICE,
// words 10 to 19). Disks are the entries of /sys/block that stand for a
// fixed device, in name order; drive 0 is the first. The serial comes from
// the disk's `device/serial` attribute or, failing that, from the disk
// itself through the HDIO_GET_IDENTITY request. The option
// VIDLARK_SYSFS_ROOT puts another folder in place of /sys (device nodes are
// then not asked).

#include <cstdint>

#include <QByteArray>
#include <QString>

namespace vellumark {

class cHDD {
public:
    std::uint8_t CurrentDrive() const { return m_currentDrive; }
    void setCurrentDrive(std::uint8_t drive) { m_currentDrive = drive; }
    // The system family; this system is always of the NT family.
    QString Platform() const { return QStringLiteral("WNT"); }

    // Empty when the drive or its serial number cannot be read.
    QString GetSerialNumber() const;

    // The serial number in 512 bytes of IDENTIFY data: words 10 to 19, the
    // high byte of each word first, up to the first zero byte, spaces
    // removed at both ends.
    static QString serialFromIdentify(const QByteArray& identify);

private:
    std::uint8_t m_currentDrive = 0;
};

} // namespace vellumark
