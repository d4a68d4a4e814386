/*
 * Reads a list from disk a block at a time, writes a new one through a hidden partial file that
 * takes the list's name by a rename, and keeps an existing file under a ".bak" name. The reader
 * and the writer hold their first error as a number, and from then on their steps return false
 * without doing more. Reading alternates between taking rows until there are none and fetching the
 * next block. Writing goes block by block and ends with a concluding step, without which the old
 * list stays as it was. Keeping a file reports failure through errno instead, with an empty name.
 */
#include "vidlark/mainwindow/ListaTbFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/runtime/FreeName.h"
#include "platform/runtime/KeptAside.h"
#include "vidlark/core/FileErrors.h"

namespace vidlark {

namespace {

// The step for writing and copying; GravarListaTb reports progress once per step.
constexpr int64_t kBloco = 64 * 1024;
// A read of a list takes this much at a time: a few milliseconds' work.
constexpr int64_t kBlocoLeitura = 1024 * 1024;
constexpr int32_t kErroAcesso = 75;

// An empty result means none of the refusals applies. It relies on a stat taken without following
// links, since otherwise the first test could not be true.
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

// Describes a link itself, not what it points to, so that callers can turn links away.
bool lstatOf(const QString& caminho, struct stat& st)
{
    const QByteArray name = QFile::encodeName(caminho);
    return !name.isEmpty() && ::lstat(name.constData(), &st) == 0;
}

// An open interrupted by a signal is tried again, and the descriptor does not pass to programs the
// process executes.
int abrir(const QByteArray& name, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The names a file is kept under: "lista.Tb.bak", "lista.Tb(1).bak"...
QString nomeGuardado(const QString& caminho, int i)
{
    return caminho + (i == 0 ? QString() : QLatin1Char('(') + QString::number(i) + QLatin1Char(')')) + QStringLiteral(".bak");
}

// Gives the new file `de` the first name kept files take that nothing
// holds; that name, or empty (errno set).
QString darNomeGuardado(const QByteArray& de, const QString& caminho)
{
    return plat::takeFreeName([&](int i) { return nomeGuardado(caminho, i); },
                              [&](const QString& novo) { return plat::renameWithoutReplacing(de, QFile::encodeName(novo)); });
}

} // namespace

LeitorListaTb::LeitorListaTb(const QString& caminho) : m_caminho(caminho)
{
    const QByteArray name = QFile::encodeName(caminho);
    if (name.isEmpty()) {
        m_erro = 53;
        return;
    }
    // O_NOFOLLOW makes a link at the end of the path fail with ELOOP, and O_NONBLOCK keeps the
    // open from waiting on a pipe that has no writer. The kind of file is checked after opening,
    // on the descriptor, so the answer is about the very file that will be read.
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
    else
        m_tamanho = st.st_size;
}

LeitorListaTb::~LeitorListaTb()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// False may mean that more bytes are needed, that the list has ended or that an error occurred:
// the caller then calls ler, and stops when that returns false too.
bool LeitorListaTb::proxima(ListaTbLinha& linha)
{
    return m_erro == 0 && m_linhas.proxima(linha);
}

// True means that proxima is worth calling again. The size found at opening bounds the reading:
// 2.5 MiB come as blocks of 1, 1 and 0.5 MiB, and a fourth call, with nothing left to ask for,
// marks the end. That call returns true as well, because a last line without a line break becomes
// a row only then. A file that shrank meanwhile ends at its first empty read.
bool LeitorListaTb::ler()
{
    if (m_erro != 0 || m_fim)
        return false;
    // The same memory for every block (new memory is faulted in anew).
    m_bloco.resize(static_cast<qsizetype>(std::min<int64_t>(kBlocoLeitura, m_tamanho - m_lidos)));
    ssize_t n = 0;
    do {
        n = m_bloco.isEmpty() ? 0 : ::read(m_fd, m_bloco.data(), static_cast<size_t>(m_bloco.size()));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        m_erro = NumeroErroArquivo(errno, m_caminho);
        return false;
    }
    m_lidos += n;
    if (n == 0) {
        m_linhas.terminar();
        m_fim = true;
    } else {
        // A read may return less than was asked, and the rest of the buffer is not file content.
        m_linhas.alimentar(QByteArrayView(m_bloco).first(n));
    }
    return true;
}

QString TextoErroListaTb(int32_t numero)
{
    return numero == kFormatoDesconhecido ? QStringLiteral(" - Formato desconhecido.") : TextoErroArquivo(numero);
}

// Relative paths are taken from the current directory and "." and ".." are resolved in the text
// alone, so "x/../lista.Tb" and "lista.Tb" give the same key. Links are not resolved, and the file
// need not exist.
QString ChaveListaTb(const QString& caminho)
{
    return caminho.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
}

// Also empty when the file cannot be examined, for instance because it does not exist.
QString MotivoRecusaListaTb(const QString& caminho)
{
    struct stat st {};
    return lstatOf(caminho, st) ? motivo(st) : QString();
}

NovaListaTb::NovaListaTb(const QString& caminho) : m_caminho(caminho)
{
    if (caminho.isEmpty()) {
        m_erro = kErroAcesso;
        return;
    }
    // A hidden name of the process's partial files: the record of them
    // removes at the next start only a name of that shape, never one a
    // user could have given a file beside the list.
    plat::MadePartialFile feito = plat::makePartialFile(QFile::encodeName(caminho), plat::PartialName::Hidden);
    if (feito.fd < 0) {
        m_erro = NumeroErroArquivo(feito.error, caminho);
        return;
    }
    m_fd = feito.fd;
    m_temporario = std::move(feito.file);
}

NovaListaTb::~NovaListaTb()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Under the list's name now: no partial file any more.
    if (m_renomeado)
        m_temporario.keep();
    else
        m_temporario.remove();
}

bool NovaListaTb::falhar(int32_t erro)
{
    m_erro = erro;
    return false;
}

// Looks at the file to be replaced once, before the first byte is written or, for a list without
// bytes, before concluding; later calls just repeat the outcome. A missing file is fine: the new
// one then keeps the permissions it was created with.
bool NovaListaTb::conferir()
{
    if (m_erro != 0 || std::exchange(m_conferido, true))
        return m_erro == 0;
    struct stat atual {};
    const bool existe = lstatOf(m_caminho, atual);
    if (!existe && errno != ENOENT)
        return falhar(NumeroErroArquivo(errno, m_caminho));
    if (existe && !S_ISREG(atual.st_mode))
        return falhar(kErroAcesso);
    // The file replaced keeps its permissions.
    if (existe && ::fchmod(m_fd, atual.st_mode & 07777) != 0)
        return falhar(NumeroErroArquivo(errno, m_caminho));
    return true;
}

bool NovaListaTb::escrever(QByteArrayView bytes)
{
    if (!conferir())
        return false;
    // The reader refuses a longer file: it is never written.
    if (m_escritos + bytes.size() > kMaiorListaTb)
        return falhar(kFormatoDesconhecido);
    if (const std::optional<int> error = writeAll(m_fd, bytes.data(), bytes.size()))
        return falhar(NumeroErroArquivo(*error, m_caminho));
    m_escritos += bytes.size();
    return true;
}

// Comes last, and once, as it gives up the descriptor. The bytes are synced before the rename so
// that a crash does not leave the list's name on content that had not reached the disk.
bool NovaListaTb::concluir()
{
    if (!conferir())
        return false;
    if (::fsync(m_fd) != 0)
        return falhar(NumeroErroArquivo(errno, m_caminho));
    // Cleared before closing, so the destructor does not close the same number again even if this
    // close fails.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        return falhar(NumeroErroArquivo(errno, m_caminho));
    if (::rename(m_temporario.path().constData(), QFile::encodeName(m_caminho).constData()) != 0)
        return falhar(NumeroErroArquivo(errno, m_caminho));
    m_renomeado = true;
    return true;
}

// Returns 0 on success. For 150 KiB the callback gets 65536, 131072 and 153600, each after its
// bytes are written.
int32_t GravarListaTb(const QString& caminho, const QByteArray& bytes, const std::function<void(int64_t)>& aCadaBloco)
{
    NovaListaTb arquivo(caminho);
    for (int64_t escritos = 0; escritos < bytes.size() && arquivo.erro() == 0;) {
        const int64_t n = std::min<int64_t>(kBloco, bytes.size() - escritos);
        arquivo.escrever(QByteArrayView(bytes).sliced(escritos, n));
        escritos += n;
        if (aCadaBloco && arquivo.erro() == 0)
            aCadaBloco(escritos);
    }
    // After a failed block this returns at once and the old list stays in place.
    arquivo.concluir();
    return arquivo.erro();
}

QString GuardarComNovoNome(const QString& caminho)
{
    const QByteArray de = QFile::encodeName(caminho);
    if (de.isEmpty()) {
        errno = ENOENT;
        return QString();
    }
    return darNomeGuardado(de, caminho);
}

// The partial file is made ahead, but failing to make it matters only if a copy turns out to be
// needed, so its error waits until then.
CopiaGuardada::CopiaGuardada(const QString& caminho) : m_caminho(caminho)
{
    plat::MadePartialFile feito = plat::makePartialFile(QFile::encodeName(caminho), plat::PartialName::Hidden);
    m_fd = feito.fd;
    m_erroTemporario = feito.fd < 0 ? feito.error : 0;
    m_temporario = std::move(feito.file);
}

CopiaGuardada::~CopiaGuardada()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Under its kept name now: no partial file any more.
    if (m_copiado)
        m_temporario.keep();
    else
        m_temporario.remove();
}

// A regular file gets a second name for the same data and stays under its own too; replacing the
// list by a rename then leaves the kept name with the old content. Anything else, such as a link,
// is moved to the kept name.
QString CopiaGuardada::guardar()
{
    struct stat st {};
    if (!lstatOf(m_caminho, st))
        return QString();
    if (!S_ISREG(st.st_mode))
        return GuardarComNovoNome(m_caminho);
    const QByteArray de = QFile::encodeName(m_caminho);
    const QString novo = plat::takeFreeName([&](int i) { return nomeGuardado(m_caminho, i); },
                                            [&](const QString& nome) { return ::link(de.constData(), QFile::encodeName(nome).constData()) == 0; });
    // EEXIST means the names tried were taken, and a copy would need one of the same names.
    if (!novo.isEmpty() || errno == EEXIST)
        return novo;
    // No second name here (a file system without links): a copy.
    return copiar(de);
}

QString CopiaGuardada::copiar(const QByteArray& de)
{
    const int destino = std::exchange(m_fd, -1);
    if (destino < 0) {
        errno = m_erroTemporario;
        return QString();
    }
    const int origem = abrir(de, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    bool inteiro = origem >= 0;
    QByteArray bloco(kBloco, Qt::Uninitialized);
    while (inteiro) {
        const ssize_t n = ::read(origem, bloco.data(), static_cast<size_t>(bloco.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            inteiro = n == 0;
            break;
        }
        if (const std::optional<int> error = writeAll(destino, bloco.constData(), n)) {
            errno = *error;
            inteiro = false;
        }
    }
    // Skipped after a failed copy, which also keeps errno at the earlier failure.
    inteiro = inteiro && ::fsync(destino) == 0;
    if (::close(destino) != 0)
        inteiro = false;
    // The kept name is given only to a whole, synced copy.
    const QString novo = inteiro ? darNomeGuardado(m_temporario.path(), m_caminho) : QString();
    // Closing the source could change errno, which tells the caller why no name came back.
    const int error = errno;
    if (origem >= 0)
        ::close(origem);
    // What is left of a failed copy goes with the holder.
    m_copiado = !novo.isEmpty();
    errno = error;
    return novo;
}

} // namespace vidlark
