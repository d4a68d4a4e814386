#include "vidlark/media/AutoriaDVD.h"

#include <optional>

#include <sys/statvfs.h>

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include "platform/shell/ChildProcess.h"
#include "platform/shell/Folders.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/media/Caixas.h"
#include "vidlark/mediainfo/clsMediaInfoFile.h"

namespace vidlark {

namespace {

// How much of a failed program's output the reason keeps.
constexpr qsizetype kFimDaSaida = 2000;

QString argumentoArquivo(const QString& path)
{
    return QStringLiteral("file:") + path;
}

// DVD-video sound is sampled at 48 kHz.
constexpr int kAmostragemDVD = 48000;

struct Execucao {
    bool ok = false;
    // The program's whole output, as it wrote it.
    QString saida;
    // The program's last words about its failure, as markup for the box.
    QString causa;
    // The whole story for a log: the program, how it ended, its output's end.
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
    if (!run) {
        const QString motivo = nome + QStringLiteral(": ") + run.error().description;
        return {false, {}, vellumark::VL::MarkupLiteral(run.error().description), motivo};
    }
    const plat::ChildProcessResult& r = run.value();
    if (r.exitKind == plat::ExitKind::Exited && r.exitCode == 0)
        return {true, {}, {}, {}};
    const QString tudo = QString::fromUtf8(r.standardOutput);
    const QString saida = tudo.right(kFimDaSaida).trimmed();
    const QString fim = r.exitKind == plat::ExitKind::Exited ? QStringLiteral("saiu com %1").arg(r.exitCode)
                                                             : QStringLiteral("terminou pelo sinal %1").arg(r.exitSignal);
    const QString palavras = FFMPEG::ultimoProblema(saida);
    return {false, tudo, palavras.isEmpty() ? fim : palavras, nome + QLatin1Char(' ') + fim + QStringLiteral(":\n") + saida};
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

// A step that failed: the user is told which and why (`explicacao`, markup).
ResultadoAutoria falhaEtapa(const QString& explicacao, const QString& motivo)
{
    ResultadoAutoria r;
    r.pasta = QStringLiteral("VIDEO_TS");
    r.textoStatus = QStringLiteral("<b>Atenção</b>: Não foi possível criar a imagem de DVD.");
    r.textoMensagem = r.textoStatus + QStringLiteral("<br><br>") + explicacao;
    r.motivo = motivo;
    return r;
}

// A program's run that failed, in its own last words.
ResultadoAutoria falhaPrograma(const QString& etapa, const Execucao& run)
{
    return falhaEtapa(etapa + QStringLiteral(":<br>") + run.causa, run.motivo);
}

// Less room than this left where a write failed: the disk was full,
// whatever words the program found for it (dvdauthor may call it "Error 0
// -- Success").
constexpr qint64 kSemEspaco = 1024 * 1024;

// The run that failed ran out of room in `pasta`: it said so, or it said a
// write failed there and the disk has next to no room left.
bool faltouEspaco(const Execucao& run, const QString& pasta)
{
    if (run.saida.contains(QLatin1String("No space left on device")) || run.saida.contains(QLatin1String("Disk quota exceeded")))
        return true;
    if (!run.saida.contains(QLatin1String("writing"), Qt::CaseInsensitive))
        return false;
    struct statvfs disco {};
    return ::statvfs(QFile::encodeName(pasta).constData(), &disco) == 0 && qint64(disco.f_bavail) * qint64(disco.f_frsize) < kSemEspaco;
}

// The sound of a title's clips, which a silent clip's track takes on: a
// title whose clips differ in it has two sound streams on the disc.
struct SomDoTitulo {
    QString codificador = QStringLiteral("ac3"); // ffmpeg's encoder and raw format
    int canais = 2;
    int bitsPorSegundo = 448000;
};

// As the first clip with sound has it; when none has, AC-3 as the DVD
// presets write it.
SomDoTitulo somDoTitulo(const QStringList& arquivos)
{
    SomDoTitulo som;
    for (const QString& arquivo : arquivos) {
        if (arquivo.isEmpty() || !caixas::ArquivoExiste(arquivo))
            continue;
        clsMediaInfoFile media;
        media.OpenFile(arquivo);
        const QString formato = media.Audio_Format();
        if (formato.isEmpty())
            continue;
        // What dvdauthor takes besides these (LPCM, DTS) no preset writes.
        if (formato == QLatin1String("MPEG Audio")) {
            som.codificador = QStringLiteral("mp2");
            som.bitsPorSegundo = 192000;
        }
        const int canais = media.Audio_Channels().toInt();
        if (canais >= 1 && canais <= 6)
            som.canais = canais;
        const int bits = media.Audio_BitRate().toInt();
        if (bits >= 32000 && bits <= 640000)
            som.bitsPorSegundo = bits;
        return som;
    }
    return som;
}

QString nomeMarcado(const QString& arquivo)
{
    return QStringLiteral("<b>") + vellumark::VL::MarkupLiteral(QFileInfo(arquivo).fileName()) + QStringLiteral("</b>");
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
    if (!formato) {
        const QString motivo = QStringLiteral("O tipo de projeto %1 não é um DVD de vídeo.").arg(projeto.tipo);
        return falhaEtapa(motivo, motivo);
    }

    Status.raise(QStringLiteral("Criando imagem de DVD. Por favor aguarde..."));
    if (!*viva)
        return {};
    QDir().mkpath(w);
    const QString ffmpeg = plat::findHelperProgram(QStringLiteral("ffmpeg"));
    const QString dvdauthor = plat::findHelperProgram(QStringLiteral("dvdauthor"));
    if (ffmpeg.isEmpty() || dvdauthor.isEmpty()) {
        const QString motivo =
            QStringLiteral("O programa %1 não foi encontrado.").arg(ffmpeg.isEmpty() ? QStringLiteral("ffmpeg") : QStringLiteral("dvdauthor"));
        return falhaEtapa(motivo, motivo);
    }

    const qsizetype linhas = projeto.arquivos.size();
    // Read when a clip without sound first needs it.
    std::optional<SomDoTitulo> somTitulo;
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
        // The picture and the sound apart. A picture without sound gets a
        // silent track as long as it, in the title's sound: a DVD title has
        // sound, one stream of it. What is not read as a picture goes to
        // ffmpeg as it is, which tells why.
        QStringList separar{QStringLiteral("-i"), argumentoArquivo(arquivo)};
        QStringList som{QStringLiteral("-acodec"), QStringLiteral("copy")};
        QString formatoSom = QStringLiteral("mp2");
        const MediaStreams fluxos = streamsOf(arquivo);
        if (fluxos.video && !fluxos.audio) {
            if (fluxos.seconds <= 0)
                return falhaEtapa(QStringLiteral("O arquivo ") + nomeMarcado(arquivo) + QStringLiteral(" não tem som e sua duração não é conhecida."),
                                  arquivo + QStringLiteral(": sem som, de duração desconhecida"));
            if (!somTitulo)
                somTitulo = somDoTitulo(projeto.arquivos);
            separar << silenceInput(kAmostragemDVD) << QStringLiteral("-map") << QStringLiteral("0:v:0");
            som = QStringList{QStringLiteral("-map"), QStringLiteral("1:a:0"), QStringLiteral("-t"), QString::number(fluxos.seconds, 'f', 3),
                              QStringLiteral("-acodec"), somTitulo->codificador, QStringLiteral("-b:a"), QString::number(somTitulo->bitsPorSegundo),
                              QStringLiteral("-ar"), QString::number(kAmostragemDVD), QStringLiteral("-ac"), QString::number(somTitulo->canais)};
            formatoSom = somTitulo->codificador;
        }
        separar << QStringLiteral("-vcodec") << QStringLiteral("copy") << QStringLiteral("-f") << QStringLiteral("mpeg2video") << QStringLiteral("-y")
                << argumentoArquivo(video) << som << QStringLiteral("-f") << formatoSom << QStringLiteral("-y") << argumentoArquivo(audio);
        Execucao run = executar(ffmpeg, separar);
        if (!*viva)
            return {};
        if (!run.ok)
            return falhaPrograma(QStringLiteral("O ffmpeg não separou a imagem e o som do arquivo ") + nomeMarcado(arquivo), run);
        run = executar(ffmpeg, {QStringLiteral("-i"), argumentoArquivo(video), QStringLiteral("-i"), argumentoArquivo(audio), QStringLiteral("-f"),
                                QStringLiteral("dvd"), QStringLiteral("-vcodec"), QStringLiteral("copy"), QStringLiteral("-acodec"), QStringLiteral("copy"),
                                QStringLiteral("-y"), argumentoArquivo(arquivo)});
        if (!*viva)
            return {};
        if (!run.ok)
            return falhaPrograma(QStringLiteral("O ffmpeg não juntou a imagem e o som do arquivo ") + nomeMarcado(arquivo), run);
        celulas << arquivo;
        plat::DoEvents();
        if (!*viva)
            return {};
    }

    if (!EscreverDescricao(w + QStringLiteral("dvdauthor.xml"), *formato, celulas)) {
        const QString motivo = QStringLiteral("Não foi possível gravar %1dvdauthor.xml.").arg(w);
        return falhaEtapa(vellumark::VL::MarkupLiteral(motivo), motivo);
    }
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
    // A full disk is named as every full disk is, not in dvdauthor's words.
    if (!autoria.ok && faltouEspaco(autoria, w + QStringLiteral("VIDEO_TS")))
        return falhaEtapa(TextoPastaDestino(w + QStringLiteral("VIDEO_TS/"), static_cast<int>(plat::ErrorNumber::DiskFull)), autoria.motivo);
    if (!autoria.ok)
        return falhaPrograma(QStringLiteral("O dvdauthor não criou as pastas do DVD"), autoria);
    if (!QFileInfo(w + QStringLiteral("VIDEO_TS/VIDEO_TS.IFO")).isFile())
        return falhaPasta(w, QStringLiteral("VIDEO_TS"), QStringLiteral("dvdauthor não criou VIDEO_TS/VIDEO_TS.IFO."));
    if (!QFileInfo(w + QStringLiteral("AUDIO_TS")).isDir())
        return falhaPasta(w, QStringLiteral("AUDIO_TS"), QStringLiteral("dvdauthor não criou a pasta AUDIO_TS."));
    ResultadoAutoria ok;
    ok.sucesso = true;
    return ok;
}

} // namespace vidlark
