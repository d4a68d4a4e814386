#include "vidlark/mainwindow/ListaTbFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "vidlark/core/FileErrors.h"

namespace vidlark {

namespace {

constexpr int64_t kBloco = 64 * 1024;
// A read of a list takes this much at a time: a few milliseconds' work.
constexpr int64_t kBlocoLeitura = 1024 * 1024;
constexpr int32_t kErroAcesso = 75;
// Names tried for a temporary file or a file kept aside before giving up.
constexpr int kTentativas = 1000;

QString motivo(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("<br>O arquivo é um link simbólico: listas são lidas e gravadas somente em arquivos comuns.");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("<br>O arquivo não é um arquivo comum (é uma pasta, um dispositivo ou um pipe).");
    if (st.st_size > kMaiorListaTb)
        return QStringLiteral("<br>O arquivo tem mais de 64 MB e não é uma lista.");
    return QString();
}

bool lstatOf(const QString& caminho, struct stat& st)
{
    const QByteArray name = QFile::encodeName(caminho);
    return !name.isEmpty() && ::lstat(name.constData(), &st) == 0;
}

int abrir(const QByteArray& name, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A new file beside `caminho` that nothing held, made by this call.
int temporarioAoLado(const QString& caminho, QByteArray& nome)
{
    for (int i = 0; i < kTentativas; ++i) {
        nome = QFile::encodeName(caminho + QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate() % 1000000, 36));
        const int fd = abrir(nome, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Renames without replacing anything at the new name; false with errno set.
bool renomearSemSubstituir(const QByteArray& de, const QByteArray& para)
{
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a second name never replaces either.
    if (::link(de.constData(), para.constData()) != 0)
        return false;
    ::unlink(de.constData());
    return true;
}

} // namespace

LeitorListaTb::LeitorListaTb(const QString& caminho) : m_caminho(caminho)
{
    const QByteArray name = QFile::encodeName(caminho);
    if (name.isEmpty()) {
        m_erro = 53;
        return;
    }
    m_fd = abrir(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (m_fd < 0) {
        m_erro = errno == ELOOP ? kErroAcesso : NumeroErroArquivo(errno, caminho);
        return;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        m_erro = NumeroErroArquivo(errno, caminho);
    else if (!S_ISREG(st.st_mode))
        m_erro = kErroAcesso;
    else if (st.st_size > kMaiorListaTb)
        m_erro = kFormatoDesconhecido;
}

LeitorListaTb::~LeitorListaTb()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LeitorListaTb::proxima(ListaTbLinha& linha)
{
    return m_erro == 0 && m_linhas && m_linhas->proxima(linha);
}

bool LeitorListaTb::ler()
{
    if (m_erro != 0 || m_fim)
        return false;
    // The second reading stops where the first one did.
    const int64_t ate = m_linhas ? m_tamanho : kMaiorListaTb + 1;
    // The same memory for every block (new memory is faulted in anew).
    m_bloco.resize(static_cast<qsizetype>(std::min<int64_t>(kBlocoLeitura, std::max<int64_t>(ate - m_lidos, 0))));
    ssize_t n = 0;
    do {
        n = m_bloco.isEmpty() ? 0 : ::read(m_fd, m_bloco.data(), static_cast<size_t>(m_bloco.size()));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        m_erro = NumeroErroArquivo(errno, m_caminho);
        return false;
    }
    m_lidos += n;
    const QByteArrayView lido = QByteArrayView(m_bloco).first(n);
    if (m_linhas) {
        if (n == 0) {
            m_linhas->terminar();
            m_fim = true;
        } else {
            m_linhas->alimentar(lido);
        }
        return true;
    }
    if (m_lidos > kMaiorListaTb) {
        // It grew past a list's size since it was measured.
        m_erro = kFormatoDesconhecido;
        return false;
    }
    if (n > 0) {
        m_utf8.alimentar(lido);
        return true;
    }
    // Read through once: now for the rows.
    m_tamanho = m_lidos;
    m_lidos = 0;
    m_linhas.emplace(m_utf8.valido());
    if (::lseek(m_fd, 0, SEEK_SET) != 0) {
        m_erro = NumeroErroArquivo(errno, m_caminho);
        return false;
    }
    return true;
}

QString MotivoRecusaListaTb(const QString& caminho)
{
    struct stat st {};
    return lstatOf(caminho, st) ? motivo(st) : QString();
}

int32_t GravarListaTb(const QString& caminho, const QByteArray& bytes, const std::function<void(int64_t)>& aCadaBloco)
{
    if (caminho.isEmpty())
        return kErroAcesso;
    struct stat atual {};
    const bool existe = lstatOf(caminho, atual);
    if (!existe && errno != ENOENT)
        return NumeroErroArquivo(errno, caminho);
    if (existe && !S_ISREG(atual.st_mode))
        return kErroAcesso;

    QByteArray temporario;
    const int fd = temporarioAoLado(caminho, temporario);
    if (fd < 0)
        return NumeroErroArquivo(errno, caminho);
    auto falhar = [&](int error) {
        ::close(fd);
        ::unlink(temporario.constData());
        return NumeroErroArquivo(error, caminho);
    };
    // The file replaced keeps its permissions.
    if (existe && ::fchmod(fd, atual.st_mode & 07777) != 0)
        return falhar(errno);
    int64_t escritos = 0;
    while (escritos < bytes.size()) {
        const int64_t n = std::min<int64_t>(kBloco, bytes.size() - escritos);
        if (const std::optional<int> error = writeAll(fd, bytes.constData() + escritos, n))
            return falhar(*error);
        escritos += n;
        if (aCadaBloco)
            aCadaBloco(escritos);
    }
    if (::fsync(fd) != 0)
        return falhar(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporario.constData());
        return NumeroErroArquivo(error, caminho);
    }
    if (::rename(temporario.constData(), QFile::encodeName(caminho).constData()) != 0) {
        const int error = errno;
        ::unlink(temporario.constData());
        return NumeroErroArquivo(error, caminho);
    }
    return 0;
}

QString GuardarComNovoNome(const QString& caminho)
{
    const QByteArray de = QFile::encodeName(caminho);
    if (de.isEmpty())
        return QString();
    for (int i = 0; i < kTentativas; ++i) {
        const QString novo = caminho + (i == 0 ? QString() : QLatin1Char('(') + QString::number(i) + QLatin1Char(')')) + QStringLiteral(".bak");
        if (renomearSemSubstituir(de, QFile::encodeName(novo)))
            return novo;
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

} // namespace vidlark
