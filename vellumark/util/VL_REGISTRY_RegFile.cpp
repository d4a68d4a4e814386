// Registry files: "REGEDIT4", then per key its key line, its default, string,
// binary and DWORD values, and an empty line; code-page text, CR LF lines,
// no continued lines. Value names are quoted with "\" and '"' escaped, so a
// name holding '"', "=" or "@" reads back as it was ("@" alone, unquoted, is
// the default value); texts are written as they are. The reader also takes
// the hex(n) form of any value type.

#include "vellumark/util/VL_REGISTRY.h"
#include "vellumark/util/VL_REGISTRY_Detail.h"

#include <optional>
#include <utility>

#include <QFile>
#include <QFileInfo>

#include "platform/runtime/Errors.h"
#include "platform/runtime/Windows1252.h"
#include "platform/win/MessageLoop.h"

namespace vellumark {

namespace {

using plat::RegistryValue;
using plat::RegistryValueType;

// A line the format can carry: one line of code-page text without zeros.
bool carriable(const QString& line)
{
    return !line.contains(u'\r') && !line.contains(u'\n') && !line.contains(QChar(0)) && plat::fitsWindows1252(line);
}

// The name of a value line: '"' and "\" escaped, between quotes.
QString quotedName(const QString& name)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : name) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

// The whole text of a string value: every character up to its terminating
// zero, zeros inside included (the line check refuses those).
QString fullText(const RegistryValue& value)
{
    QString text = registry_detail::wideUnits(value.data);
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

// The name of a value line and the index of the "=" after it. A quoted
// name ends at the first unescaped quote that is followed by "="; names
// written without escapes by older files ('"C:\dir"', 'a"b') are read as
// the text before the line's first "=".
std::optional<std::pair<QString, qsizetype>> valueName(const QString& line)
{
    if (line.startsWith(QStringLiteral("@=")))
        return std::make_pair(QString(), qsizetype(1));
    if (line.startsWith(u'"')) {
        QString name;
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u'\\' && i + 1 < line.size() && (line[i + 1] == u'"' || line[i + 1] == u'\\')) {
                name += line[++i];
            } else if (c == u'"') {
                if (i + 1 < line.size() && line[i + 1] == u'=')
                    return std::make_pair(name, i + 1);
                name += c;
            } else {
                name += c;
            }
        }
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return std::make_pair(line.mid(1, std::max<qsizetype>(0, eq - 2)), eq);
}

// The value of "hex(n):bytes" data, the bytes in the file's code page for
// the text types; nullopt when the form is broken.
std::optional<RegistryValue> typedHexValue(const QString& name, const QString& data)
{
    const qsizetype close = data.indexOf(QStringLiteral("):"));
    if (close < 5 || close > 12)
        return std::nullopt;
    bool ok = false;
    const uint type = data.mid(4, close - 4).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    QByteArray bytes;
    for (const QString& part : data.mid(close + 2).split(u',', Qt::SkipEmptyParts)) {
        const QString digits = registry_detail::trimSpaces(part);
        if (digits.isEmpty())
            continue;
        const uint byte = digits.toUInt(&ok, 16);
        if (!ok || byte > 0xff)
            return std::nullopt;
        bytes.append(static_cast<char>(byte));
    }
    RegistryValue value{name, static_cast<RegistryValueType>(type), bytes};
    if (plat::isRegistryTextType(value.type) || value.type == RegistryValueType::MultiString)
        value.data = registry_detail::wideBytes(plat::fromWindows1252(bytes));
    return value;
}

// The key path of a key line: the text inside the brackets. Quotes that
// wrap the line or the path are dropped; quotes inside a name stay.
QString keyPath(const QString& line)
{
    QString text = registry_detail::trimSpaces(line);
    auto unwrap = [](QString& t) {
        if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
            t = t.mid(1, t.size() - 2);
    };
    unwrap(text);
    text = text.mid(1, text.size() - 2);
    unwrap(text);
    return text;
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
        // Strings whole and as written (the default value first), then
        // binary, then DWORD values.
        for (const RegistryValue& v : *values) {
            if (v.name.isEmpty() && v.type == RegistryValueType::String)
                add(QStringLiteral("@=\"") + fullText(v) + u'"');
        }
        for (const RegistryValue& v : *values) {
            if (!v.name.isEmpty() && v.type == RegistryValueType::String)
                add(quotedName(v.name) + QStringLiteral("=\"") + fullText(v) + u'"');
        }
        for (const RegistryValue& v : *values) {
            if (v.type == RegistryValueType::Binary)
                add(quotedName(v.name) + QStringLiteral("=hex:") + hexBytes(v.data));
        }
        for (const RegistryValue& v : *values) {
            if (v.type != RegistryValueType::DWord)
                continue;
            const auto n = registry_detail::littleEndian(v.data);
            if (!n) {
                complete = false;
                continue;
            }
            add(quotedName(v.name) + QStringLiteral("=dword:") + QStringLiteral("%1").arg(*n, 8, 16, QChar(u'0')).toUpper());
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

    auto isKeyLine = [](const QString& line) {
        QString cleaned = registry_detail::trimSpaces(line);
        cleaned.remove(u'"');
        return cleaned.startsWith(u'[');
    };

    // Every value is applied that can be; one that cannot fails the import.
    bool applied = true;
    auto write = [&](const QString& path, const RegistryValue& value) {
        if (writeValue(path, value) == 0)
            applied = false;
    };

    const qsizetype n = lines.size();
    qsizetype i = 1;
    while (i < n) {
        const QString& keyLine = lines[i++];
        if (!isKeyLine(keyLine))
            continue; // blank lines, comments, anything before the first key
        QString cleaned = registry_detail::trimSpaces(keyLine);
        cleaned.remove(u'"');
        if (cleaned.size() < 2)
            return false;
        const QString path = keyPath(keyLine);

        if (path.startsWith(u'-')) {
            const QString target = path.mid(1);
            if (rootHeld(registry_detail::parse(target)))
                KillKey(target);
            while (i < n && !isKeyLine(lines[i]))
                ++i;
            continue;
        }

        // Keys under a root this registry does not hold are passed over.
        const bool held = rootHeld(registry_detail::parse(path));
        for (; i < n && !lines[i].startsWith(u'['); ++i) {
            const QString& line = lines[i];
            if (!held || line.isEmpty() || line.startsWith(u';'))
                continue;
            const auto parsed = valueName(line);
            if (!parsed)
                continue;
            const QString& name = parsed->first;
            const QString data = line.mid(parsed->second + 1);
            if (data.isEmpty())
                return false;
            if (registry_detail::trimSpaces(data) == u"-") {
                KillValue(path, name);
            } else if (data.startsWith(QStringLiteral("hex:"), Qt::CaseInsensitive)) {
                QString text = data.mid(4).replace(u',', u' ');
                write(path, RegistryValue::binary(name, plat::toWindows1252(StrToBin(text))));
            } else if (data.startsWith(QStringLiteral("hex("), Qt::CaseInsensitive)) {
                const auto value = typedHexValue(name, data);
                if (value)
                    write(path, *value);
                else
                    applied = false;
            } else if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
                // A number wider than 32 bits cannot be stored.
                if (const auto v = registry_detail::leadingHex(data.mid(6), 8))
                    write(path, RegistryValue::dword(name, *v));
                else
                    applied = false;
            } else {
                write(path, RegistryValue::text(name, data.size() >= 2 ? data.mid(1, data.size() - 2) : QString()));
            }
        }
    }
    return applied;
}

} // namespace vellumark
