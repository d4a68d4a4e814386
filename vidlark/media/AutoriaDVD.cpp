#include "vidlark/media/AutoriaDVD.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include "platform/shell/ChildProcess.h"
#include "platform/shell/Folders.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/util/VL.h"
#include "vidlark/media/Caixas.h"

namespace vidlark {

namespace {

// How much of a failed program's output the reason keeps.
constexpr qsizetype kFimDaSaida = 2000;

QString argumentoArquivo(const QString& path)
{
    return QStringLiteral("file:") + path;
}

struct Execucao {
    bool ok = false;
    QString motivo;
};

Execucao executar(const QString& programa, const QStringList& argumentos, const std::optional<QStringList>& ambiente = std::nullopt)
{
    plat::ChildProcessOptions opcoes;
    opcoes.program = programa;
    opcoes.arguments = argumentos;
    opcoes.output = plat::OutputRouting::Merged;
    opcoes.environment = ambiente;
    const auto run = plat::runChildProcess(opcoes);
    const QString nome = QFileInfo(programa).fileName();
    if (!run)
        return {false, nome + QStringLiteral(": ") + run.error().description};
    const plat::ChildProcessResult& r = run.value();
    if (r.exitKind == plat::ExitKind::Exited && r.exitCode == 0)
        return {true, {}};
    const QString saida = QString::fromUtf8(r.standardOutput).right(kFimDaSaida).trimmed();
    const QString fim = r.exitKind == plat::ExitKind::Exited ? QStringLiteral("saiu com %1").arg(r.exitCode)
                                                             : QStringLiteral("terminou pelo sinal %1").arg(r.exitSignal);
    return {false, nome + QLatin1Char(' ') + fim + QStringLiteral(":\n") + saida};
}

// The regular files of a folder of ours go, one by one by name: the names
// are read from the folder, never expanded from a pattern.
void esvaziar(const QString& pasta)
{
    const QFileInfoList itens = QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& item : itens)
        QFile::remove(item.filePath());
}

ResultadoAutoria falhaPasta(const QString& w, const QString& pasta, const QString& motivo)
{
    const QString nome = vellumark::VL::MarkupLiteral(w + pasta);
    ResultadoAutoria r;
    r.pasta = pasta;
    r.textoStatus = QStringLiteral("<b>Atenção</b>: Não foi possível adicionar a pasta <b>") + nome + QStringLiteral("/</b> ao projeto.");
    r.textoMensagem = QStringLiteral("<b>Atenção</b>: Não foi possível adicionar a pasta <b>") + nome
                      + QStringLiteral("/*.*</b> ao projeto.");
    r.motivo = motivo;
    return r;
}

} // namespace

std::optional<FormatoDVD> FormatoProjetoDVD(int32_t tipo)
{
    switch (tipo) {
    case 0:
        return FormatoDVD{QStringLiteral("ntsc"), QStringLiteral("4:3"), QStringLiteral("NTSC")};
    case 1:
        return FormatoDVD{QStringLiteral("ntsc"), QStringLiteral("16:9"), QStringLiteral("NTSC")};
    case 2:
        return FormatoDVD{QStringLiteral("pal"), QStringLiteral("4:3"), QStringLiteral("PAL")};
    case 3:
        return FormatoDVD{QStringLiteral("pal"), QStringLiteral("16:9"), QStringLiteral("PAL")};
    default:
        return std::nullopt;
    }
}

AutoriaDVD::AutoriaDVD() = default;

AutoriaDVD::~AutoriaDVD()
{
    *m_viva = false;
}

bool AutoriaDVD::EscreverDescricao(const QString& arquivo, const FormatoDVD& formato, const QStringList& arquivos)
{
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&saida);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("dvdauthor"));
    xml.writeEmptyElement(QStringLiteral("vmgm"));
    xml.writeStartElement(QStringLiteral("titleset"));
    xml.writeStartElement(QStringLiteral("titles"));
    xml.writeEmptyElement(QStringLiteral("video"));
    xml.writeAttribute(QStringLiteral("format"), formato.video);
    xml.writeAttribute(QStringLiteral("aspect"), formato.aspecto);
    xml.writeStartElement(QStringLiteral("pgc"));
    for (const QString& vob : arquivos) {
        xml.writeEmptyElement(QStringLiteral("vob"));
        xml.writeAttribute(QStringLiteral("file"), vob);
    }
    xml.writeEndDocument();
    return !xml.hasError() && saida.commit();
}

ResultadoAutoria AutoriaDVD::Criar(const ProjetoDVD& projeto)
{
    const std::shared_ptr<bool> viva = m_viva;
    // W as an absolute folder ending with "/": no argument made from it
    // can be read as an option.
    QString w = QFileInfo(projeto.pasta).absoluteFilePath();
    if (!w.endsWith(QLatin1Char('/')))
        w += QLatin1Char('/');
    const std::optional<FormatoDVD> formato = FormatoProjetoDVD(projeto.tipo);
    if (!formato)
        return falhaPasta(w, QStringLiteral("VIDEO_TS"), QStringLiteral("O tipo de projeto %1 não é um DVD de vídeo.").arg(projeto.tipo));

    Status.raise(QStringLiteral("Criando imagem de DVD. Por favor aguarde..."));
    if (!*viva)
        return {};
    QDir().mkpath(w);
    const QString ffmpeg = plat::findHelperProgram(QStringLiteral("ffmpeg"));
    const QString dvdauthor = plat::findHelperProgram(QStringLiteral("dvdauthor"));
    if (ffmpeg.isEmpty() || dvdauthor.isEmpty())
        return falhaPasta(w, QStringLiteral("VIDEO_TS"),
                          QStringLiteral("Programa não encontrado: %1.").arg(ffmpeg.isEmpty() ? QStringLiteral("ffmpeg") : QStringLiteral("dvdauthor")));

    const qsizetype linhas = projeto.arquivos.size();
    QStringList celulas;
    for (qsizetype i = 0; i < linhas; ++i) {
        const QString arquivo = projeto.arquivos.at(i).isEmpty() ? QString() : QFileInfo(projeto.arquivos.at(i)).absoluteFilePath();
        if (!caixas::ArquivoExiste(arquivo))
            continue;
        Status.raise(QStringLiteral("Processando o arquivo <b>%1</b> de <b>%2</b>...").arg(i + 1).arg(linhas));
        if (!*viva)
            return {};
        const QString video = w + QStringLiteral("movie_%1.m2v").arg(i);
        const QString audio = w + QStringLiteral("movie_%1.mp2").arg(i);
        Execucao run = executar(ffmpeg, {QStringLiteral("-i"), argumentoArquivo(arquivo), QStringLiteral("-vcodec"), QStringLiteral("copy"),
                                         QStringLiteral("-f"), QStringLiteral("mpeg2video"), QStringLiteral("-y"), argumentoArquivo(video),
                                         QStringLiteral("-acodec"), QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("mp2"),
                                         QStringLiteral("-y"), argumentoArquivo(audio)});
        if (!*viva)
            return {};
        if (run.ok)
            run = executar(ffmpeg, {QStringLiteral("-i"), argumentoArquivo(video), QStringLiteral("-i"), argumentoArquivo(audio),
                                    QStringLiteral("-f"), QStringLiteral("dvd"), QStringLiteral("-vcodec"), QStringLiteral("copy"),
                                    QStringLiteral("-acodec"), QStringLiteral("copy"), QStringLiteral("-y"), argumentoArquivo(arquivo)});
        if (!*viva)
            return {};
        if (!run.ok)
            return falhaPasta(w, QStringLiteral("VIDEO_TS"), run.motivo);
        celulas << arquivo;
        plat::DoEvents();
        if (!*viva)
            return {};
    }

    if (!EscreverDescricao(w + QStringLiteral("dvdauthor.xml"), *formato, celulas))
        return falhaPasta(w, QStringLiteral("VIDEO_TS"), QStringLiteral("Não foi possível gravar %1dvdauthor.xml.").arg(w));
    Status.raise(QStringLiteral("Criando imagem de DVD. Por favor aguarde..."));
    if (!*viva)
        return {};
    esvaziar(w + QStringLiteral("AUDIO_TS"));
    esvaziar(w + QStringLiteral("VIDEO_TS"));

    QStringList ambiente = QProcessEnvironment::systemEnvironment().toStringList();
    ambiente.removeIf([](const QString& v) { return v.startsWith(QLatin1String("VIDEO_FORMAT=")); });
    ambiente << QStringLiteral("VIDEO_FORMAT=") + formato->ambiente;
    QString saida = w;
    saida.chop(1);
    const Execucao autoria =
        executar(dvdauthor, {QStringLiteral("-o"), saida, QStringLiteral("-x"), w + QStringLiteral("dvdauthor.xml")}, ambiente);
    if (!*viva)
        return {};
    if (!autoria.ok)
        return falhaPasta(w, QStringLiteral("VIDEO_TS"), autoria.motivo);
    if (!QFileInfo(w + QStringLiteral("VIDEO_TS/VIDEO_TS.IFO")).isFile())
        return falhaPasta(w, QStringLiteral("VIDEO_TS"), QStringLiteral("dvdauthor não criou VIDEO_TS/VIDEO_TS.IFO."));
    if (!QFileInfo(w + QStringLiteral("AUDIO_TS")).isDir())
        return falhaPasta(w, QStringLiteral("AUDIO_TS"), QStringLiteral("dvdauthor não criou a pasta AUDIO_TS."));
    ResultadoAutoria ok;
    ok.sucesso = true;
    return ok;
}

} // namespace vidlark
