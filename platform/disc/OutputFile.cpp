/*
 * Carries one image file from creation to its final name. create() makes the temporary file and
 * hands out a descriptor for writing while keeping a duplicate; check() and commit() later compare
 * the file at the temporary name with that duplicate before trusting its length. commit() then
 * moves it into place, and a refused or unplaced file is discarded. The destructor discards too,
 * so an object dropped before commit() leaves no temporary file behind.
 */
#include "platform/disc/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "platform/runtime/FittedNames.h"

namespace plat::disc {

OutputFile::~OutputFile()
{
    discard();
}

// Takes the errno value as an argument, so callers must read it before another call can overwrite
// it.
BurnError OutputFile::systemError(const QString& path, int errnoValue, const QString& what)
{
    BurnError error;
    error.Kind = ErrorKind::OutputFile;
    error.SystemCode = errnoValue;
    error.FileError.Code = errnoValue;
    error.FileError.Text = QString::fromLocal8Bit(std::strerror(errnoValue));
    error.FileError.FileName = path;
    error.Message = what;
    return error;
}

// Tests the name first and makes the file last, so a refused path leaves nothing on disk. The
// returned descriptor belongs to the caller, who closes it; this object closes only its own
// duplicate.
int OutputFile::create(BurnError& error)
{
    const QFileInfo target(m_path);
    if (m_path.isEmpty() || target.fileName().isEmpty()) {
        error = systemError(m_path, EINVAL, QStringLiteral("O nome do arquivo de imagem não é válido."));
        return -1;
    }
    // Refused before anything is written: no image could be put at it.
    if (plat::nameBytes(m_path) > plat::kLongestName) {
        error = systemError(m_path, ENAMETOOLONG, QStringLiteral("O nome do arquivo de imagem é longo demais."));
        return -1;
    }
    if (target.isDir()) {
        error = systemError(m_path, EISDIR, QStringLiteral("O arquivo de imagem não pôde ser criado."));
        return -1;
    }
    // Hidden beside the target as the process's partial files are, made
    // exclusively: never a file that was there.
    plat::MadePartialFile made = plat::makePartialFile(QFile::encodeName(target.absoluteFilePath()), plat::PartialName::Hidden, true);
    if (made.fd < 0) {
        error = systemError(m_path, made.error, QStringLiteral("O arquivo de imagem não pôde ser criado."));
        return -1;
    }
    // The duplicate keeps the inode in use after the writer closes its descriptor, which refusal()
    // relies on. Close-on-exec keeps it out of child programs.
    m_held = ::fcntl(made.fd, F_DUPFD_CLOEXEC, 0);
    if (m_held < 0) {
        // errno is read before close(), which could change it.
        error = systemError(m_path, errno, QStringLiteral("O arquivo de imagem não pôde ser criado."));
        ::close(made.fd);
        return -1;
    }
    m_partial = std::move(made.file);
    return made.fd;
}

void OutputFile::letGo()
{
    if (m_held >= 0)
        ::close(m_held);
    m_held = -1;
}

// Decodes the path and encodes it again: bytes that are not valid in the file name encoding come
// back different, and a child given such a text would open another name.
std::optional<QString> OutputFile::temporaryPathText() const
{
    const QByteArray& bytes = m_partial.path();
    const QString text = QFile::decodeName(bytes);
    if (bytes.isEmpty() || QFile::encodeName(text) != bytes)
        return std::nullopt;
    return text;
}

int64_t OutputFile::temporarySize() const
{
    struct stat st {};
    return m_held >= 0 && ::fstat(m_held, &st) == 0 ? int64_t(st.st_size) : 0;
}

// Identity is tested before size, since the length of a foreign file says nothing. With 1000 bytes
// expected, 900 is reported as incomplete and 1100 as the wrong size; with 0 or less expected, any
// length but zero passes.
QString OutputFile::refusal(int64_t expectedBytes) const
{
    // The file at the temporary name is the one made while that one is
    // held: its device and inode are then no other file's.
    struct stat held {};
    const std::optional<plat::FileMark> now = plat::markOf(m_partial.path());
    const bool same = m_held >= 0 && ::fstat(m_held, &held) == 0 && now && now->device == static_cast<qint64>(held.st_dev)
                      && now->inode == static_cast<qint64>(held.st_ino);
    if (!same)
        return QStringLiteral("O arquivo temporário da imagem foi apagado ou trocado por outro durante a gravação.");
    if (now->size == 0)
        return QStringLiteral("A imagem gerada está vazia: nada foi gravado nela.");
    if (expectedBytes > 0 && now->size < expectedBytes)
        return QStringLiteral("A imagem gerada está incompleta: tem %1 de %2 bytes.").arg(now->size).arg(expectedBytes);
    if (expectedBytes > 0 && now->size != expectedBytes)
        return QStringLiteral("A imagem gerada tem %1 bytes, e não os %2 do projeto.").arg(now->size).arg(expectedBytes);
    return {};
}

bool OutputFile::place(BurnError& error)
{
    // Over the file the user agreed to replace only while it is still that
    // file: the question and the write let others write there meanwhile.
    if (m_replacing && plat::markOf(QFile::encodeName(m_path)) == m_replacing) {
        // Both names are in the same folder, so rename() swaps the file in one step and the old
        // one stays whole until then.
        if (::rename(m_partial.path().constData(), QFile::encodeName(m_path).constData()) != 0) {
            error = systemError(m_path, errno, QStringLiteral("O arquivo de imagem não pôde ser gravado."));
            return false;
        }
        m_placed = m_path;
        return true;
    }
    // Else never over anything: a name taken meanwhile is passed over.
    m_placed = m_partial.keepAtFreeName(m_path);
    if (m_placed.isEmpty()) {
        error = systemError(m_path, errno, QStringLiteral("O arquivo de imagem não pôde ser gravado."));
        return false;
    }
    return true;
}

// An empty temporary path means there is no file to check, so that case returns without
// discarding.
bool OutputFile::check(int64_t expectedBytes, BurnError& error)
{
    if (m_partial.path().isEmpty()) {
        error = systemError(m_path, ENOENT, QStringLiteral("O arquivo de imagem não pôde ser gravado."));
        return false;
    }
    const QString why = refusal(expectedBytes);
    if (!why.isEmpty()) {
        error = BurnError{};
        error.Kind = ErrorKind::OutputFile;
        // No system call failed here, so the reason itself serves as the file error's text and no
        // system code is set.
        error.Message = error.FileError.Text = why;
        error.FileError.FileName = m_path;
        discard();
        return false;
    }
    return true;
}

bool OutputFile::commit(int64_t expectedBytes, BurnError& error)
{
    if (!check(expectedBytes, error))
        return false;
    // A failed check() has already discarded the file; a failed place() has not, so it is done
    // here.
    if (!place(error)) {
        discard();
        return false;
    }
    // Comes only after place() has succeeded: until then the temporary file must stay removable by
    // discard().
    m_partial.keep();
    letGo();
    return true;
}

// May be called repeatedly, as after a failed check() and again from the destructor: letGo()
// resets the descriptor, so it is closed once.
void OutputFile::discard()
{
    m_partial.remove();
    letGo();
}

} // namespace plat::disc
