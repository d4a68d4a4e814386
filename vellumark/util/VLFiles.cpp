// VL members of the files, folders and drives family.
#include "vellumark/util/VL.h"

#include "platform/runtime/Errors.h"
#include "platform/runtime/Windows1252.h"
#include "platform/shell/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vellumark {

namespace {

bool hasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Windows wildcard rules for one name: "*" any run, "?" one character, case
// ignored, "*.*" every name, every other character (including "[") literal.
bool wildcardMatch(const QString& pattern, const QString& name)
{
    if (pattern == QLatin1String("*.*"))
        return true;
    QString re;
    for (QChar c : pattern) {
        if (c == QLatin1Char('*'))
            re += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression rx(QRegularExpression::anchoredPattern(re),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return rx.match(name).hasMatch();
}

// The files (not folders; hidden ones included) a path names. A file of
// exactly that name is the only match; otherwise "*" and "?" in the last
// path element are expanded.
QStringList matchingFiles(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo exact(path);
    if ((exact.exists() || exact.isSymLink()) && !exact.isDir())
        return {path};
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (!hasWildcard(name))
        return {};
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
    if (hasWildcard(folder))
        return {};
    QStringList found;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!entry.isDir() && wildcardMatch(name, entry.fileName()))
            found << (slash < 0 ? entry.fileName() : path.left(slash + 1) + entry.fileName());
    return found;
}

// One line of an INI file as its parts.
QString iniSectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype end = t.indexOf(QLatin1Char(']'));
    return end < 0 ? t.mid(1).trimmed() : t.mid(1, end - 1).trimmed();
}

bool isSectionLine(const QString& line)
{
    return line.trimmed().startsWith(QLatin1Char('['));
}

struct IniFile {
    QStringList lines;
    QString newline = QStringLiteral("\n");
    bool utf8 = true;
    bool byteOrderMark = false;
};

constexpr char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";

bool readIni(const QString& path, IniFile& ini)
{
    // Only a regular file: a FIFO would block the open, a device never end.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The decoder drops a leading byte-order mark; the file keeps it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        text = plat::fromWindows1252(bytes);
        ini.utf8 = false;
    } else {
        ini.byteOrderMark = bytes.startsWith(Utf8ByteOrderMark);
    }
    ini.newline = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    ini.lines = text.split(QLatin1Char('\n'));
    if (!ini.lines.isEmpty() && ini.lines.back().isEmpty())
        ini.lines.removeLast();
    return true;
}

// An advisory lock on "<file>.lock" beside an INI file, held for one
// read-modify-write. Waits a bounded time for another writer.
class IniWriteLock {
public:
    explicit IniWriteLock(const QString& path)
    {
        const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
        // Not through a planted link, and no waiting on a FIFO.
        m_fd = ::open(lockPath.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        struct stat st {};
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            release();
            return;
        }
        for (int waited = 0; waited < LockWaitMs; waited += LockPollMs) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                break;
            ::usleep(LockPollMs * 1000);
        }
        release();
    }
    ~IniWriteLock() { release(); }
    IniWriteLock(const IniWriteLock&) = delete;
    IniWriteLock& operator=(const IniWriteLock&) = delete;

    bool held() const { return m_held; }

private:
    static constexpr int LockWaitMs = 10'000;
    static constexpr int LockPollMs = 2;

    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock too
        m_fd = -1;
        m_held = false;
    }

    int m_fd = -1;
    bool m_held = false;
};

// Index of the first line of the section's body and one past its end, or -1.
std::pair<qsizetype, qsizetype> findSection(const IniFile& ini, const QString& section)
{
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        if (isSectionLine(ini.lines[i]) && iniSectionName(ini.lines[i]).compare(section, Qt::CaseInsensitive) == 0) {
            qsizetype end = i + 1;
            while (end < ini.lines.size() && !isSectionLine(ini.lines[end]))
                ++end;
            return {i + 1, end};
        }
    }
    return {-1, -1};
}

// The line of a key within [begin, end), or -1.
qsizetype findKey(const IniFile& ini, qsizetype begin, qsizetype end, const QString& key)
{
    for (qsizetype i = begin; i < end; ++i) {
        const QString& line = ini.lines[i];
        if (line.trimmed().startsWith(QLatin1Char(';')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QString VL::AddTrailingBackslash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

bool VL::VL_ArquivoExiste(const QString& CaminhoArquivo, bool SomenteDiretorio)
{
    return plat::guard(false, [&] {
        if (CaminhoArquivo.trimmed().isEmpty())
            return false;
        if (SomenteDiretorio)
            return VL_DiretorioExiste(CaminhoArquivo);
        return !matchingFiles(CaminhoArquivo).isEmpty();
    });
}

bool VL::VL_DiretorioExiste(const QString& Caminho)
{
    return plat::guard(false, [&] { return QFileInfo(AddTrailingBackslash(Caminho)).isDir(); });
}

bool VL::VL_DriveExiste(const QString& Drive)
{
    return plat::guard(false, [&] { return !Drive.isEmpty() && QFileInfo(Drive).isDir(); });
}

bool VL::VL_CriarDiretorio(const QString& Caminho)
{
    return plat::guard(false, [&] {
        if (!VL_ArquivoExiste(Caminho, true) && !Caminho.trimmed().isEmpty())
            QDir().mkdir(Caminho);
        return VL_ArquivoExiste(Caminho, true);
    });
}

bool VL::VL_ApagarArquivo(const QString& Arquivo)
{
    return plat::guard(false, [&] {
        if (!VL_ArquivoExiste(Arquivo))
            return false;
        const QStringList targets = matchingFiles(Arquivo);
        bool allGone = true;
        for (const QString& file : targets) {
            QFile::remove(file);
            const QFileInfo after(file);
            if (after.exists() || after.isSymLink())
                allGone = false;
        }
        return allGone;
    });
}

QString VL::VL_ArquivoExtensao(const QString& Arquivo)
{
    return plat::guard(QString(), [&] {
        // The extension of the last path element only: a dot in a folder
        // name is no extension of the file.
        const QString name = Arquivo.mid(Arquivo.lastIndexOf(QLatin1Char('/')) + 1);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        return dot < 0 ? QString() : name.mid(dot);
    });
}

QString VL::VL_ArquivoCaminho(const QString& Arquivo)
{
    return plat::guard(QString(), [&] {
        const qsizetype slash = Arquivo.lastIndexOf(QLatin1Char('/'));
        return slash < 0 ? QString() : Arquivo.left(slash);
    });
}

bool VL::VL_CompararArquivos(const QString& Arquivo1, const QString& Arquivo2)
{
    return plat::guard(false, [&] {
        // Only plain visible files are found.
        auto found = [](const QString& path) {
            const QFileInfo info(path);
            return !path.isEmpty() && info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
        };
        if (!found(Arquivo1) || !found(Arquivo2))
            return false;
        QFile a(Arquivo1), b(Arquivo2);
        if (a.size() != b.size())
            return false;
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
            return false;
        // Block by block, so large files are never held in memory whole.
        std::vector<char> ba(65536), bb(65536);
        for (;;) {
            const qint64 na = a.read(ba.data(), qint64(ba.size()));
            const qint64 nb = b.read(bb.data(), qint64(bb.size()));
            if (na < 0 || nb < 0 || na != nb)
                return false;
            if (na == 0)
                return a.atEnd() && b.atEnd();
            if (std::memcmp(ba.data(), bb.data(), size_t(na)) != 0)
                return false;
        }
    });
}

QString VL::VL_INILer(const QString& Arquivo, const QString& NomeAplicacao, const QString& Chave)
{
    return plat::guard(QString(), [&]() -> QString {
        IniFile ini;
        if (!readIni(Arquivo, ini))
            return QString();
        const auto [begin, end] = findSection(ini, NomeAplicacao.trimmed());
        if (begin < 0)
            return QString();
        const qsizetype line = findKey(ini, begin, end, Chave.trimmed());
        if (line < 0)
            return QString();
        const QString& text = ini.lines[line];
        QString value = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
        if (value.size() >= 2
            && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
            value = value.mid(1, value.size() - 2);
        return value;
    });
}

bool VL::VL_INIGravar(const QString& Arquivo, const QString& NomeAplicacao, const QString& Chave,
                      const QString& Valor)
{
    return plat::guard(false, [&] {
        const QString section = NomeAplicacao.trimmed();
        const QString key = Chave.trimmed();
        if (Arquivo.isEmpty() || section.isEmpty() || key.isEmpty())
            return false;
        // A line break would end the line early and could start a new
        // section: such a value cannot be written so that it reads back.
        for (const QString* part : {&section, &key, &Valor})
            if (part->contains(QLatin1Char('\n')) || part->contains(QLatin1Char('\r')))
                return false;
        // A key starting with ";" reads as a comment, one starting with "[" as
        // a section.
        if (key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('['))
            || section.contains(QLatin1Char(']')))
            return false;

        // Writers in other processes wait for each other, so none of them
        // writes back a file without another's change.
        const IniWriteLock lock(Arquivo);
        if (!lock.held())
            return false;
        IniFile ini;
        if (QFileInfo::exists(Arquivo) && !readIni(Arquivo, ini))
            return false;
        const QString entry = key + QLatin1Char('=') + Valor;
        const auto [begin, end] = findSection(ini, section);
        if (begin < 0) {
            if (!ini.lines.isEmpty() && !ini.lines.back().trimmed().isEmpty())
                ini.lines << QString();
            ini.lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        } else {
            const qsizetype line = findKey(ini, begin, end, key);
            if (line >= 0) {
                ini.lines[line] = entry;
            } else {
                qsizetype at = end;
                while (at > begin && ini.lines[at - 1].trimmed().isEmpty())
                    --at;
                ini.lines.insert(at, entry);
            }
        }
        const QString text = ini.lines.join(ini.newline) + ini.newline;
        // A code-page file that is to hold text outside its code page becomes
        // UTF-8, marked as such.
        if (!ini.utf8 && !plat::fitsWindows1252(text)) {
            ini.utf8 = true;
            ini.byteOrderMark = true;
        }
        QByteArray bytes = ini.utf8 ? text.toUtf8() : plat::toWindows1252(text);
        if (ini.byteOrderMark)
            bytes.prepend(Utf8ByteOrderMark);
        QSaveFile file(Arquivo);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(bytes);
        return file.commit();
    });
}

double VL::VL_DiscoEspacoLivre(const QString& strDrive)
{
    return plat::guard(0.0, [&] {
        struct statvfs st {};
        if (::statvfs(QFile::encodeName(AddTrailingBackslash(strDrive)).constData(), &st) != 0)
            return 0.0;
        // What this user may still write: the blocks kept back for the
        // system administrator do not count.
        return double(st.f_bavail) * double(st.f_frsize);
    });
}

QString VL::VL_DiretorioWindows()
{
    // The system's own programs, libraries and fonts live under /usr.
    return QStringLiteral("/usr");
}

QString VL::VL_DiretorioTemporario()
{
    // Work files go to the user's private work folder, never to a shared
    // temporary folder where another user could place a file or link under
    // the expected name first.
    return plat::guard(QString(), [] { return plat::workFolder().valueOr(QString()); });
}

QString VL::VL_DiretorioUsuario()
{
    return plat::guard(QString(), [] { return qEnvironmentVariable("HOME"); });
}

} // namespace vellumark
