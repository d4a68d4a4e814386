/*
 * Opens the current row's address outside the program, either in a separate preview player or on a
 * social network's share page. Both commands read the address from the row's tag and check it
 * before launching anything. The preview then needs the player program and a video id, from which
 * it builds the one argument it passes; sharing just builds a page address and hands it to the
 * desktop.
 */
#include "vidlark/mainwindow/PreviewShare.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "linkwell/SiteTable.h"
#include "linkwell/VideoId.h"
#include "platform/shell/ChildProcess.h"
#include "platform/shell/DesktopOpen.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/mainwindow/AddDownload.h"
#include "vidlark/mainwindow/ListFiles.h"
#include "vidlark/mainwindow/MainWindowCore.h"

namespace vidlark {

namespace {

const QString kPrograma = QStringLiteral("glimra");

struct Compartilhamento {
    const char* base;
    const char* chave;
};

// Share pages by network (scheme, host, path and the address's query key).
const Compartilhamento kCompartilhamentos[] = {
    {"http://www.facebook.com/sharer/sharer.php", "?u="},
    {"http://twitter.com/home", "?status="},
    {"https://plus.google.com/share", "?url="},
    {"http://www.blogger.com/blog_this.pyra", "&u="},
};

} // namespace

QString IdentificadorPreview(const QString& endereco, const std::function<QString(const QString&)>& obterPagina)
{
    // Anchored at both ends, so an id of 10 or 12 characters, or one with other signs, gives an
    // empty string.
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    const QString id = linkwell::FindMainSiteVideoId(endereco, obterPagina);
    return valido.match(id).hasMatch() ? id : QString();
}

QString EnderecoPlayer(const QString& identificador)
{
    return QStringLiteral("http://www.") + linkwell::site::YouTube + QStringLiteral("/v/") + identificador;
}

QString ProgramaPreview(const QString& pastaPrograma)
{
    const QFileInfo local(pastaPrograma + QStringLiteral("/Exe/") + kPrograma);
    // With an empty folder the path above would be "/Exe/glimra" at the file system's root, hence
    // the first test. The executable search path is the fallback, and an empty result makes
    // PreviewArquivo show its message.
    if (!pastaPrograma.isEmpty() && local.isFile() && local.isExecutable())
        return local.absoluteFilePath();
    return QStandardPaths::findExecutable(kPrograma);
}

QString EnderecoCompartilhamento(RedeSocial rede, const QString& endereco, const QString& titulo)
{
    // The enum value is the index, so the table's rows must stay in the order of RedeSocial.
    const Compartilhamento& c = kCompartilhamentos[static_cast<int>(rede)];
    QString pagina = QString::fromLatin1(c.base);
    // The title goes first here, which is why this network's key starts with "&": title "A" and
    // address "B" end in "?t=A&u=B". The other keys bring their own "?".
    if (rede == RedeSocial::Blogger)
        pagina += QStringLiteral("?t=") + CodificarUrl(titulo);
    return pagina + QString::fromLatin1(c.chave) + CodificarUrl(endereco);
}

void PreviewArquivo(MainWindowCore& core, const QString& pastaPrograma, const std::function<QString(const QString&)>& obterPagina)
{
    // Keeps the core alive through the message boxes and the page fetch below.
    const auto self = core.shared_from_this();
    IDownloadGrid& g = core.grid();
    const QString endereco = g.RowTag(g.Row());
    if (!EnderecoDoSitePrincipal(endereco)) {
        core.host().MsgBox(QStringLiteral("<b>Atenção</b>: O preview desse vídeo não está disponível."), caixas::Aviso);
        return;
    }
    const QString programa = ProgramaPreview(pastaPrograma);
    if (programa.isEmpty()) {
        core.host().MsgBox(QStringLiteral("<b>Atenção</b>: O visualizador de arquivos não foi instalado corretamente. Por favor reinstale o "
                                          "Vidlark para corrigir este problema."),
                           caixas::Aviso);
        return;
    }
    const QString id = IdentificadorPreview(endereco, obterPagina);
    // The window may have gone by the time the id is found; then no player starts and the host is
    // not used.
    if (!core.attached())
        return;
    plat::ChildProcessOptions opcoes;
    opcoes.program = programa;
    opcoes.arguments = {EnderecoPlayer(id)};
    plat::ChildProcess::startDetached(opcoes);
    core.host().DoEvents();
}

void Compartilhar(MainWindowCore& core, RedeSocial rede)
{
    IDownloadGrid& g = core.grid();
    const QString endereco = g.RowTag(g.Row()).trimmed();
    if (!endereco.isEmpty() && !EnderecoWeb(endereco)) {
        core.host().MsgBox(QStringLiteral("<b>Atenção</b>: Somente endereços http ou https podem ser compartilhados."), caixas::Aviso);
        return;
    }
    plat::openUrlWithDesktop(EnderecoCompartilhamento(rede, endereco, g.CellText(g.Row(), coluna::Titulo)));
}

} // namespace vidlark
