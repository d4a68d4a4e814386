// libFuzzer target: registry files from outside, read into a private
// in-memory registry and written out again. Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>

#include <QFile>
#include <QTemporaryDir>

#include "vellumark/util/VL_REGISTRY.h"

// The export pumps the message loop; nothing is queued here.
namespace plat {
void DoEvents() {}
} // namespace plat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.reg"));
    const QString out = dir.filePath(QStringLiteral("out.reg"));
    {
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    vellumark::VL_REGISTRY reg(plat::RegistryStore::open({QStringLiteral(":memory:")}));
    if (reg.ImportFromReg(in)) {
        QFile::remove(out);
        if (reg.ExportToReg(QStringLiteral("HKEY_CURRENT_USER"), out))
            reg.ImportFromReg(out);
    }
    return 0;
}
