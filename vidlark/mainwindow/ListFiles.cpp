/*
 * Answers questions about paths and deletes single files by exact name. Two tests of place differ
 * on purpose: ArquivoNaPasta resolves links on the disk and accepts subfolders, while
 * ArquivoDaLinha compares cleaned text, accepts only files directly in the folder and then asks
 * FinishedFiles to vouch for them.
 */
#include "vidlark/mainwindow/ListFiles.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace vidlark {

namespace {

bool stat(const QString& path, struct stat& out)
{
    const QByteArray bytes = QFile::encodeName(path);
    return !bytes.isEmpty() && ::stat(bytes.constData(), &out) == 0;
}

} // namespace

bool NomeOcupado(const QString& caminho)
{
    // exists() follows links, so a link whose target is gone is caught only by isSymLink().
    const QFileInfo info(caminho);
    return !caminho.isEmpty() && (info.exists() || info.isSymLink());
}

bool ApagarArquivoExato(const QString& caminho)
{
    // True means the name is free afterwards, so a missing file or an empty path counts as
    // success.
    if (!NomeOcupado(caminho))
        return true;
    const QFileInfo info(caminho);
    // A real folder is refused, but a link to one is removed as a link, leaving its target.
    if (info.isDir() && !info.isSymLink())
        return false;
    return QFile::remove(caminho) || !NomeOcupado(caminho);
}

bool ArquivoNaPasta(const QString& arquivo, const QString& pasta)
{
    if (arquivo.isEmpty() || pasta.isEmpty() || !QDir::isAbsolutePath(arquivo) || !QDir::isAbsolutePath(pasta))
        return false;
    const QString dentro = QFileInfo(pasta).canonicalFilePath();
    if (dentro.isEmpty() || !QFileInfo(dentro).isDir())
        return false;
    // The name is kept as it is (a link stays a link); its folders are resolved.
    const QString limpo = QDir::cleanPath(arquivo);
    const QFileInfo info(limpo);
    const QString nome = info.fileName();
    if (nome.isEmpty() || nome == u"." || nome == u"..")
        return false;
    const QString pai = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (pai.isEmpty())
        return false;
    // The added slash keeps sibling names apart: for /a/b, the parent /a/b/c passes and /a/bc does
    // not. A root folder already ends in a slash.
    return pai == dentro || pai.startsWith(dentro.endsWith(u'/') ? dentro : dentro + u'/');
}

QString ArquivoDaLinha(const QString& arquivo, const QString& pasta, const FileOwner& dono, FileContent* conteudo)
{
    const QString texto = arquivo.trimmed(), dentro = pasta.trimmed();
    if (texto.isEmpty() || !QDir::isAbsolutePath(texto) || !QDir::isAbsolutePath(dentro))
        return QString();
    const QString limpo = QDir::cleanPath(texto);
    if (QFileInfo(limpo).absolutePath() != QDir::cleanPath(dentro))
        return QString();
    const std::optional<FileContent> vouched = FinishedFiles::vouched(limpo, dono);
    if (!vouched)
        return QString();
    // Filled only on success; on every refusal the caller's value is left as it was.
    if (conteudo)
        *conteudo = *vouched;
    return limpo;
}

bool MesmoArquivo(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    // Two names of one file match through links too; a path that can't be read matches nothing,
    // not even itself.
    return stat(a, sa) && stat(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool EnderecoWeb(const QString& endereco)
{
    const QString texto = endereco.trimmed();
    if (texto.isEmpty() || texto.startsWith(u'-'))
        return false;
    const QUrl url(texto, QUrl::TolerantMode);
    const QString esquema = url.scheme().toLower();
    // A bare host name has no scheme and is refused, as is a scheme without a host.
    return url.isValid() && (esquema == u"http" || esquema == u"https") && !url.host().isEmpty();
}

} // namespace vidlark
