// Registry files: "REGEDIT4", then per key its key line, its default, string,
// binary and DWORD values, and an empty line; code-page text, CR LF lines,
// names and texts written as they are (no escapes, no continued lines).

#include "vellumark/util/VL_REGISTRY.h"
#include "vellumark/util/VL_REGISTRY_Detail.h"

#include <QFile>
#include <QFileInfo>

#include "platform/runtime/Errors.h"
#include "platform/runtime/Windows1252.h"
#include "platform/win/MessageLoop.h"

namespace vellumark {

namespace {

using plat::RegistryValue;
using plat::RegistryValueType;
using registry_detail::trimSpaces;

// A line the format can carry: one line of code-page text.
bool carriable(const QString& line)
{
    return !line.contains(u'\r') && !line.contains(u'\n') && plat::fitsWindows1252(line);
}

QString hexBytes(const QByteArray& bytes)
{
    QStringList parts;
    parts.reserve(bytes.size());
    for (const char b : bytes)
        parts << QStringLiteral("%1").arg(static_cast<unsigned char>(b), 2, 16, QChar(u'0')).toUpper();
    return parts.join(u',');
}

bool appendLines(const QString& file, const QStringList& lines)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = plat::toWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return f.write(bytes) == bytes.size() && f.flush();
}

bool rootHeld(const registry_detail::ParsedKeyPath& parsed)
{
    return parsed.root != 0 && plat::RegistryStore::holdsHive(static_cast<plat::RegistryHive>(parsed.root));
}

class RestoreFlag {
public:
    RestoreFlag(VL_REGISTRY& reg) : m_reg(reg), m_saved(reg.CreateKeyIfDoesntExists()) {}
    ~RestoreFlag() { m_reg.setCreateKeyIfDoesntExists(m_saved); }

private:
    VL_REGISTRY& m_reg;
    bool m_saved;
};

} // namespace

bool VL_REGISTRY::ExportToReg(const QString& Caminho, const QString& Arquivo, bool SubChaves,
                              VL_REGISTRY_Output* Output)
{
    return plat::guard(false, [&] {
        const QFileInfo info(Arquivo);
        if (Arquivo.isEmpty() || info.exists() || info.isSymLink())
            return false;
        QFile f(Arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        const QByteArray header("REGEDIT4\r\n\r\n");
        if (f.write(header) != header.size() || !f.flush())
            return false;
        f.close();
        return exportKey(Caminho, Arquivo, SubChaves, Output);
    });
}

bool VL_REGISTRY::exportKey(const QString& Caminho, const QString& Arquivo, bool SubChaves,
                            VL_REGISTRY_Output* Output)
{
    const auto parsed = registry_detail::parse(Caminho);
    QString subkey = parsed.subkey;
    while (subkey.endsWith(u'\\'))
        subkey.chop(1);
    const QString path = parsed.root == 0
        ? Caminho
        : registry_detail::longRootName(parsed.root) + (subkey.isEmpty() ? QString() : u'\\' + subkey);

    if (Output) {
        plat::DoEvents();
        Output->setText(path);
    }

    const QString keyLine = u'[' + path + u']';
    if (!carriable(keyLine))
        return false;
    QStringList lines{keyLine};
    // Values the format cannot carry are left out and fail the export.
    bool complete = true;
    auto add = [&](const QString& line) {
        if (carriable(line))
            lines << line;
        else
            complete = false;
    };

    std::optional<plat::RegistryKey> key;
    if (m_store && rootHeld(parsed))
        key = m_store->openKey(static_cast<plat::RegistryHive>(parsed.root), subkey);
    const auto values = key ? key->values() : std::nullopt;
    if (values) {
        // Strings whole and as written (a default value only when it is a
        // non-empty string), then binary, then DWORD values.
        for (const RegistryValue& v : *values) {
            if (v.name.isEmpty() && v.type == RegistryValueType::String && !v.toText().isEmpty())
                add(QStringLiteral("@=\"") + v.toText() + u'"');
        }
        for (const RegistryValue& v : *values) {
            if (!v.name.isEmpty() && v.type == RegistryValueType::String)
                add(u'"' + v.name + QStringLiteral("\"=\"") + v.toText() + u'"');
        }
        for (const RegistryValue& v : *values) {
            if (v.type == RegistryValueType::Binary)
                add(u'"' + v.name + QStringLiteral("\"=hex:") + hexBytes(v.data));
        }
        for (const RegistryValue& v : *values) {
            if (v.type != RegistryValueType::DWord)
                continue;
            const auto n = registry_detail::littleEndian(v.data);
            if (!n) {
                complete = false;
                continue;
            }
            add(u'"' + v.name + QStringLiteral("\"=dword:") + QStringLiteral("%1").arg(*n, 8, 16, QChar(u'0')).toUpper());
        }
    }
    lines << QString();
    if (!appendLines(Arquivo, lines) || !complete)
        return false;

    if (SubChaves && key) {
        const auto names = key->subkeyNames();
        if (names) {
            for (const QString& s : *names) {
                if (!exportKey(path + u'\\' + s, Arquivo, SubChaves, Output))
                    return false;
            }
        }
    }
    return true;
}

bool VL_REGISTRY::ImportFromReg(const QString& Arquivo)
{
    RestoreFlag restore(*this);
    m_createKeyIfDoesntExists = true;
    return plat::guard(false, [&] {
        const QFileInfo info(Arquivo);
        if (Arquivo.isEmpty() || !info.isFile())
            return false;
        QFile f(Arquivo);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        return importRegText(f.readAll());
    });
}

bool VL_REGISTRY::importRegText(const QByteArray& fileBytes)
{
    const QStringList lines = plat::fromWindows1252(fileBytes).split(QStringLiteral("\r\n"));
    if (lines.isEmpty() || lines.first().toUpper() != u"REGEDIT4")
        return false;

    auto keyLineText = [](const QString& line) {
        QString cleaned = trimSpaces(line);
        cleaned.remove(u'"');
        return cleaned;
    };

    const qsizetype n = lines.size();
    qsizetype i = 1;
    while (i < n) {
        const QString cleaned = keyLineText(lines[i++]);
        if (!cleaned.startsWith(u'['))
            continue; // blank lines, comments, anything before the first key
        if (cleaned.size() < 2)
            return false;
        const QString path = cleaned.mid(1, cleaned.size() - 2);

        if (path.startsWith(u'-')) {
            const QString target = path.mid(1);
            if (rootHeld(registry_detail::parse(target)))
                KillKey(target);
            while (i < n && !keyLineText(lines[i]).startsWith(u'['))
                ++i;
            continue;
        }

        // Keys under a root this registry does not hold are passed over.
        const bool held = rootHeld(registry_detail::parse(path));
        for (; i < n && !lines[i].startsWith(u'['); ++i) {
            const QString& line = lines[i];
            if (!held || line.isEmpty() || line.startsWith(u';'))
                continue;
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0)
                continue;
            const QString name = line.startsWith(QStringLiteral("@=")) ? QStringLiteral("@")
                                                                       : line.mid(1, std::max<qsizetype>(0, eq - 2));
            const QString data = line.mid(eq + 1);
            if (data.isEmpty())
                return false;
            if (trimSpaces(data) == u"-") {
                KillValue(path, name);
            } else if (data.startsWith(QStringLiteral("hex:"), Qt::CaseInsensitive)) {
                WriteBinary(path, name, data.mid(4).replace(u',', u' '));
            } else if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
                // A number wider than 32 bits is not written.
                if (const auto v = registry_detail::leadingHex(data.mid(6), 8))
                    WriteDWORD(path, name, static_cast<std::int32_t>(*v));
            } else {
                WriteString(path, name, data.size() >= 2 ? data.mid(1, data.size() - 2) : QString());
            }
        }
    }
    return true;
}

} // namespace vellumark
