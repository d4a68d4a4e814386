// VL members of the digest, checksum and cipher family.
#include "vellumark/util/VL.h"

#include "vellumark/imaging/ZlibBinding.h"
#include "vellumark/imaging/modParsers.h"
#include "vellumark/util/modCRC32.h"
#include "vellumark/util/modCrypt.h"
#include "vellumark/util/modMD5.h"

#include "platform/runtime/Errors.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace vellumark {

QString VL::VL_MD5(const QString& Texto)
{
    return plat::guard(QString(), [&] { return modMD5::MD5String(Texto); });
}

QString VL::VL_CRC32(const QString& Texto)
{
    return plat::guard(QString(), [&] {
        uint32_t crc = modCRC32::BuildCRCTable(0xEDB88320u, 0xFFFFFFFFu);
        crc = modCRC32::UpdateCRC(Texto, crc);
        crc = modCRC32::FinishCRC(crc);
        return QString::number(crc, 16).toUpper();
    });
}

QString VL::VL_Criptografar(const QString& Texto, const QString& Chave)
{
    return plat::guard(QString(), [&] { return modCrypt::EncryptText(Texto, Chave); });
}

QString VL::VL_Decriptografar(const QString& Texto, const QString& Chave)
{
    return plat::guard(QString(), [&] { return modCrypt::DecryptText(Texto, Chave); });
}

QString VL::FormatCrcHex(uint32_t value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QString VL::VL_ArquivoCRC32(const QString& Arquivo)
{
    return plat::guard(QString(), [&]() -> QString {
        // The member answers only where zlib is there, as callers expect; the
        // sum itself comes from the module's core, which is faster.
        if (!modParsers::IsDLLFunctionAvailable(ZlibBinding::libraryFile(), QStringLiteral("crc32")) || !ZlibBinding::get())
            return QString();
        // A file that cannot be read has no checksum: empty text, never the
        // checksum of an empty file.
        if (Arquivo.isEmpty())
            return QString();
        // Only a regular file has an end: a FIFO or a device would block the
        // caller or be read forever. O_NONBLOCK keeps the open of a FIFO from
        // waiting; it changes nothing for a regular file.
        const int fd = ::open(QFile::encodeName(Arquivo).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return QString();
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return QString();
        }
        // Large blocks: fewer calls into the kernel, and the core runs long.
        std::vector<unsigned char> block(1 << 20);
        uint32_t crc = 0;
        bool failed = false;
        for (;;) {
            const ssize_t got = ::read(fd, block.data(), block.size());
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                failed = true;
                break;
            }
            if (got == 0)
                break;
            crc = modCRC32::StandardCRC32(block.data(), size_t(got), crc);
        }
        ::close(fd);
        if (failed)
            return QString();
        return FormatCrcHex(crc);
    });
}

} // namespace vellumark
