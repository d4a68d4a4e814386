// The conversion engine with a stand-in converter (a shell script that
// records its arguments and plays the output, exit status and files of a
// run), the preset members, and the scripts of SaveAllFormats with the real
// converter.
#include "vidlark/engines/FFMPEG.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/PartialFiles.h"
#include "platform/shell/ChildProcess.h"
#include "testing/MediaClips.h"
#include "testing/UserPermissions.h"
#include "testing/Waits.h"
#include "vellumark/controls/combobox/IComboBox.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/core/tests/CoreFixture.h"
#include "vidlark/engines/tests/CutNames.h"
#include "vidlark/mediainfo/clsMediaInfoFile.h"

using coretest::ScopedEnv;
using vidlark::FFMPEG;

namespace {

// Records its arguments one per line in $FAKE_ARGS, runs $FAKE_SCRIPT (which
// may use $out, the output path), writes the output as $FAKE_WRITE says
// ("data" or "empty") and exits with $FAKE_EXIT.
const char* const kFakeConverter = R"(#!/bin/sh
printf '%s\n' "$@" > "$FAKE_ARGS"
for last; do :; done
out=${last#file:}
if [ -n "$FAKE_SCRIPT" ]; then eval "$FAKE_SCRIPT"; fi
case "$FAKE_WRITE" in
  data) printf 'converted' > "$out";;
  empty) : > "$out";;
esac
exit ${FAKE_EXIT:-0}
)";

const char* const kPresets = R"(<?xml version="1.0" encoding="UTF-8"?>
<presets>
  <library><label>MP3 192Kbps</label><conversor>fakeconv</conversor><params>-ab 192k</params><category>Audio</category><extension>mp3</extension></library>
  <library><label>Vazio</label><conversor>fakeconv</conversor><params></params><category>AVI</category><extension>avi</extension></library>
  <library><label>Avi Fullscreen 4:3</label><conversor>fakeconv</conversor><params>-vcodec mpeg4</params><category>AVI</category><extension>avi</extension></library>
  <library><label>Vazio</label><conversor>fakeconv</conversor><params>-vcodec mpeg4 -metadata "title=Meu vídeo"</params><category>AVI</category><extension>avi</extension></library>
  <library><label>MP3 128Kbps</label><conversor>fakeconv</conversor><params>-ab 128k</params><category>Audio</category><extension>mp3</extension></library>
  <library><label>Wav for CD</label><conversor>fakeconv</conversor><params>-ar 44100</params><category>Audio</category><extension>wav</extension></library>
</presets>
)";

const QString kPreparing = QStringLiteral("P0 Preparando para converter o arquivo. Por favor aguarde...");
const QString kSuccess = QStringLiteral("P100 <b>Parabéns</b>, arquivo convertido com sucesso...");
const QString kInvalid = QStringLiteral("P0 <b>Atenção</b>: Arquivo de saída inválido.");
const QString kNotFound = QStringLiteral("P0 <b>Atenção</b>: Arquivo não encontrado no diretório de destino.");
const QString kConversionCancelled = QStringLiteral("P0 <b>Atenção</b>: A conversão do arquivo foi cancelada.");

// A report of the running converter: the time left, or that it is still measured.
bool isReport(const QString& message)
{
    return message.startsWith(QStringLiteral("Restam")) || message.startsWith(QStringLiteral("Calculando"));
}

class RecordingComboBox : public vellumark::IComboBox {
public:
    void Clear() override
    {
        items.clear();
        listIndex = -1;
        ++clears;
    }
    void AddItem(const QString& item) override { items << item; }
    void Order() override { std::sort(items.begin(), items.end()); }
    int32_t FindFirst(const QString& text, int32_t start, bool startWith) const override
    {
        if (text.isEmpty())
            return -1;
        for (int32_t i = std::max(start, 0); i < items.size(); ++i)
            if (startWith ? items[i] == text : items[i].contains(text, Qt::CaseInsensitive))
                return i;
        return -1;
    }
    void setListIndex(int32_t index) override { listIndex = index; }
    QString Name() const override { return QStringLiteral("cboFormato"); }

    QStringList items;
    int32_t listIndex = -2;
    int clears = 0;
};

class FFMPEGTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        bin = home.filePath(QStringLiteral("Bin"));
        QDir().mkpath(bin);
        QFile fake(bin + QStringLiteral("/fakeconv"));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write(kFakeConverter);
        fake.close();
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        presets = home.filePath(QStringLiteral("mwrapper.xml"));
        QFile file(presets);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kPresets);
        file.close();
        argsFile = home.filePath(QStringLiteral("args.txt"));
        input = home.filePath(QStringLiteral("entrada 1.flv"));
        QFile in(input);
        ASSERT_TRUE(in.open(QIODevice::WriteOnly));
        in.write("FLV");
        in.close();
        QDir().mkpath(home.filePath(QStringLiteral("saida")));
        m_args = std::make_unique<ScopedEnv>("FAKE_ARGS", argsFile);
        engine = std::make_unique<FFMPEG>();
        watch(*engine);
    }
    void TearDown() override
    {
        engine.reset();
        m_args.reset();
        CoreTest::TearDown();
    }
    void watch(FFMPEG& e)
    {
        e.ProgressoConversao.connect([this](int16_t p, const QString& m) { events << QStringLiteral("P%1 %2").arg(p).arg(m); });
        e.ErroConversao.connect([this](int32_t c, const QString& m) { events << QStringLiteral("E%1 %2").arg(c).arg(m); });
    }
    // The usual calling order of the hosts.
    void prepare(const QString& preset, const QString& output, const QString& from = QString())
    {
        engine->Limpar();
        engine->setDiretorioFFMPEG(bin);
        engine->setArquivoConfiguracao(presets);
        engine->setFormato(preset);
        engine->setArquivoEntrada(from.isEmpty() ? input : from);
        engine->setArquivoSaida(output);
    }
    // The arguments the converter got, the program first.
    QStringList arguments() const
    {
        QFile f(argsFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        lines.removeLast();
        return QStringList{bin + QStringLiteral("/fakeconv")} + lines;
    }
    // Presets of the real converter: one that makes a wav, one that fails,
    // one that takes as long as its source plays.
    void useRealConverter()
    {
        QFile file(presets);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<presets>
  <library><label>Wav</label><conversor>ffmpeg</conversor><params>-vn -acodec pcm_s16le</params><category>Audio</category><extension>wav</extension></library>
  <library><label>Wav sem codificador</label><conversor>ffmpeg</conversor><params>-vn -acodec nenhum</params><category>Audio</category><extension>wav</extension></library>
  <library><label>Wav em tempo real</label><conversor>ffmpeg</conversor><params>-vn -af arealtime -acodec pcm_s16le</params><category>Audio</category><extension>wav</extension></library>
</presets>
)");
    }
    QString out(const QString& name) const { return home.filePath(QStringLiteral("saida/") + name); }
    // The engine's reason for a full disk under the output folder.
    QString noRoom() const
    {
        return QStringLiteral("Não há espaço suficiente em <b>") + out(QString()) + QStringLiteral("</b> para gravar o arquivo.<br><br>61 - Disco cheio.");
    }
    static QString fileArg(const QString& path) { return QStringLiteral("file:") + path; }
    // The converter's output argument: the hidden file made for `result`
    // beside it, with its extension.
    static bool writesBeside(const QString& argument, const QString& result)
    {
        const QFileInfo r(result);
        const QString hidden = argument.mid(5);
        return argument.startsWith(QStringLiteral("file:")) && QFileInfo(hidden).absolutePath() == r.absolutePath()
               && QRegularExpression(QStringLiteral("^\\.") + QRegularExpression::escape(r.fileName()) + QStringLiteral("\\.[0-9a-f]{1,16}\\.part\\.")
                                     + QRegularExpression::escape(r.suffix()) + QLatin1Char('$'))
                      .match(QFileInfo(hidden).fileName())
                      .hasMatch();
    }
    // The hidden files left in the output folder.
    QStringList hiddenInOutput() const
    {
        return QDir(out(QString())).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\.")));
    }

    QString bin;
    QString presets;
    QString argsFile;
    QString input;
    std::unique_ptr<FFMPEG> engine;
    QStringList events;

private:
    std::unique_ptr<ScopedEnv> m_args;
};

} // namespace

TEST_F(FFMPEGTest, TheArgumentVectorOfEachForm)
{
    ScopedEnv write("FAKE_WRITE", QStringLiteral("data"));
    const QString second = home.filePath(QStringLiteral("it's.flv"));
    QFile(input).copy(second);
    const QStringList kSoundIntermediate{QStringLiteral("-map"), QStringLiteral("0:v:0?"), QStringLiteral("-map"), QStringLiteral("0:a:0?"),
                                         QStringLiteral("-vn"),  QStringLiteral("-c:a"),   QStringLiteral("pcm_s16le"), QStringLiteral("-ar"),
                                         QStringLiteral("48000"), QStringLiteral("-ac"),   QStringLiteral("2")};
    struct Form {
        bool intermediate, join, transcode, noAudio;
        QStringList middle; // between the input part and "-y"
    };
    const Form forms[] = {
        {false, false, false, false, {QStringLiteral("-ab"), QStringLiteral("192k")}},
        {false, false, false, true, {QStringLiteral("-ab"), QStringLiteral("192k"), QStringLiteral("-an")}},
        {false, false, true, false, {QStringLiteral("-ab"), QStringLiteral("192k"), QStringLiteral("-qscale:v"), QStringLiteral("2")}},
        {false, false, true, true,
         {QStringLiteral("-ab"), QStringLiteral("192k"), QStringLiteral("-qscale:v"), QStringLiteral("2"), QStringLiteral("-an")}},
        // An intermediate file of a join to an audio preset: sound alone, in
        // one sample rate and layout (this input's streams are unknown: the
        // converter takes what it finds).
        {true, false, true, true, kSoundIntermediate},
        {false, true, true, true, {QStringLiteral("-c"), QStringLiteral("copy")}},
        {true, true, false, false, kSoundIntermediate},
    };
    const QRegularExpression workFile(QStringLiteral("^/.+/conv-[^/]+/\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d\\d\\.(mpg|wav)$"));
    for (const Form& form : forms) {
        const QString label = QStringLiteral("%1%2%3%4").arg(form.intermediate).arg(form.join).arg(form.transcode).arg(form.noAudio);
        prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/a")));
        if (form.join)
            engine->setArquivoEntrada(second);
        engine->setCriarArquivoIntermediario(form.intermediate);
        engine->setJuntarArquivos(form.join);
        engine->setTranscrever(form.transcode);
        engine->setDesabilitarAudio(form.noAudio);
        events.clear();
        ASSERT_TRUE(engine->Converter(home.path())) << label.toStdString();
        EXPECT_EQ(events, (QStringList{kPreparing, kSuccess}));

        const QString converted = engine->ArquivoConvertido();
        QStringList expected{bin + QStringLiteral("/fakeconv")};
        if (form.join) {
            const QStringList got = arguments();
            ASSERT_GE(got.size(), 7);
            const QString list = got[6].mid(5);
            expected << QStringLiteral("-f") << QStringLiteral("concat") << QStringLiteral("-safe") << QStringLiteral("0")
                     << QStringLiteral("-i") << fileArg(list);
            QFile listFile(list);
            ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(listFile.readAll()),
                      QStringLiteral("file 'file:") + input + QStringLiteral("'\nfile 'file:") + home.path()
                          + QStringLiteral("/it'\\''s.flv'\n"));
        } else {
            expected << QStringLiteral("-i") << fileArg(input);
        }
        expected << form.middle << QStringLiteral("-y");
        const QStringList got = arguments();
        ASSERT_FALSE(got.isEmpty());
        EXPECT_EQ(got.mid(0, got.size() - 1), expected) << label.toStdString();
        if (form.intermediate || form.join) {
            EXPECT_TRUE(workFile.match(converted).hasMatch()) << converted.toStdString();
            EXPECT_EQ(got.last(), fileArg(converted));
        } else {
            // Written beside the result, under a hidden name, put at the result's once whole.
            EXPECT_EQ(converted, out(QStringLiteral("a.mp3")));
            EXPECT_TRUE(writesBeside(got.last(), converted)) << got.last().toStdString();
            EXPECT_TRUE(hiddenInOutput().isEmpty());
        }
        QFile::remove(out(QStringLiteral("a.mp3")));
    }

    // An output that exists already: the next free name.
    prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/a")));
    ASSERT_TRUE(engine->Converter(home.path()));
    prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/a")));
    ASSERT_TRUE(engine->Converter(home.path()));
    EXPECT_EQ(engine->ArquivoConvertido(), out(QStringLiteral("a(1).mp3")));
    EXPECT_TRUE(writesBeside(arguments().last(), out(QStringLiteral("a.mp3"))));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FFMPEGTest, WhichPresetBuildsTheCommand)
{
    ScopedEnv write("FAKE_WRITE", QStringLiteral("data"));
    // The first preset of that label with arguments; its quoted argument stays one.
    prepare(QStringLiteral("[AVI] Vazio"), home.filePath(QStringLiteral("saida/v")));
    ASSERT_TRUE(engine->Converter(home.path()));
    EXPECT_EQ(arguments().mid(1, 6), (QStringList{QStringLiteral("-i"), fileArg(input), QStringLiteral("-vcodec"),
                                                  QStringLiteral("mpeg4"), QStringLiteral("-metadata"),
                                                  QStringLiteral("title=Meu vídeo")}));

    // Labels compare exactly; a missing presets file builds nothing. Why
    // is kept for the host to tell.
    const QString missing = home.filePath(QStringLiteral("nada.xml"));
    struct Case {
        QString preset, file, reason;
    };
    for (const Case& c : {Case{QStringLiteral("[audio] MP3 192Kbps"), presets,
                               QStringLiteral("O formato <b>[audio] MP3 192Kbps</b> não existe no arquivo de formatos.")},
                          Case{QStringLiteral("[Audio] MP3 192Kbps"), missing,
                               QStringLiteral("O arquivo de formatos <b>%1</b> não pôde ser lido.").arg(missing)}}) {
        QFile::remove(argsFile);
        prepare(c.preset, home.filePath(QStringLiteral("saida/x")));
        engine->setArquivoConfiguracao(c.file);
        events.clear();
        EXPECT_FALSE(engine->Converter(home.path()));
        EXPECT_EQ(engine->UltimaMensagemErro(), c.reason);
        EXPECT_TRUE(events.isEmpty());
        EXPECT_FALSE(QFile::exists(argsFile));
        EXPECT_FALSE(engine->Convertendo());
    }
    EXPECT_EQ(plat::forms::Screen().MousePointer(), 0);
}

TEST_F(FFMPEGTest, OutcomeByExitStatusOutputFileAndErrorTexts)
{
    struct Case {
        const char* write;
        const char* exit;
        const char* script;
        bool result;
        QStringList events; // after "Preparando"
        bool outputLeft;
        bool noRoom = false; // the converter said the disk was full: the run ends naming it
    };
    const Case cases[] = {
        {"data", "0", "", true, {kSuccess}, true},
        {"data", "1", "", false, {kInvalid}, false},
        {"empty", "0", "", false, {kInvalid}, false},
        {"", "0", "", false, {kNotFound}, false},
        {"", "1", "", false, {kNotFound}, false},
        {"", "1", "echo 'file:in.flv: Invalid data found when processing input' >&2", false,
         {QStringLiteral("E6 Formato desconhecido.")}, false},
        {"", "1", "echo 'x: Unknown format' >&2", false, {QStringLiteral("E6 Formato desconhecido.")}, false},
        {"data", "1", "echo 'av_interleaved_write_frame(): No space left on device' >&2", false,
         {QStringLiteral("E1 Não há espaço no dispositivo para o arquivo convertido.")}, false, true},
        // The text cut between two pieces of output is still found.
        {"", "1", "printf 'x: No space left ' >&2; sleep 0.3; printf 'on device\\n' >&2", false,
         {QStringLiteral("E1 Não há espaço no dispositivo para o arquivo convertido.")}, false, true},
        {"", "1", "echo 'Could not find codec parameters for stream 0' >&2", false,
         {QStringLiteral("E2 Não foi possível encontrar parâmetros de codec para converter este arquivo.")}, false},
        {"", "1", "echo 'could not find codec parameters' >&2", false,
         {QStringLiteral("E2 Não foi possível encontrar parâmetros de codec para converter este arquivo.")}, false},
        {"", "1", "echo 'Output file #0 does not contain any stream' >&2", false,
         {QStringLiteral("E3 O arquivo de origem não contém qualquer stream.")}, false},
        {"", "1", "echo 'x.mp3: Permission denied' >&2", false,
         {QStringLiteral("E4 Permissão negada de acesso no diretório de destino.")}, false},
        // Only the first text of the table counts.
        {"", "1", "echo 'No such file or directory; Permission denied' >&2", false,
         {QStringLiteral("E4 Permissão negada de acesso no diretório de destino.")}, false},
        {"", "1", "echo 'in.flv: No such file or directory' >&2", false,
         {QStringLiteral("E5 O diretório informado não existe ou está inacessível.")}, false},
    };
    for (const Case& c : cases) {
        ScopedEnv write("FAKE_WRITE", QString::fromLatin1(c.write));
        ScopedEnv exit("FAKE_EXIT", QString::fromLatin1(c.exit));
        ScopedEnv script("FAKE_SCRIPT", QString::fromLatin1(c.script));
        prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/r")));
        events.clear();
        EXPECT_EQ(engine->Converter(home.path()), c.result) << c.script;
        QString lastError = c.events.first().startsWith(u'E') ? c.events.first().section(u' ', 1) : QString();
        QStringList expected = QStringList{kPreparing} + c.events;
        if (c.noRoom) {
            lastError = noRoom();
            expected << QStringLiteral("P0 <b>Atenção</b>: ") + lastError;
        }
        EXPECT_EQ(events, expected) << c.script;
        EXPECT_EQ(QFile::exists(out(QStringLiteral("r.mp3"))), c.outputLeft) << c.script;
        EXPECT_TRUE(hiddenInOutput().isEmpty()) << c.script;
        EXPECT_EQ(engine->UltimaMensagemErro(), lastError) << c.script;
        EXPECT_FALSE(engine->Convertendo());
        QFile::remove(out(QStringLiteral("r.mp3")));
    }
    EXPECT_TRUE(engine->ArquivoLog().contains(QStringLiteral("No such file or directory")));
}

// The converter may end with 0 when the end of its file or the file's
// close could not be written: what it said decides, the cut file goes, and
// a cause the system named is told as the program tells file errors.
TEST_F(FFMPEGTest, AWriteTheConverterSaidFailedLeavesNoResult)
{
    ScopedEnv write("FAKE_WRITE", QStringLiteral("data"));
    const auto fileError = [this](const char* number) {
        return QStringLiteral("O arquivo não pôde ser gravado em <b>") + out(QString()) + QStringLiteral("</b>.<br><br>") + QString::fromUtf8(number);
    };
    const struct {
        const char* said;
        const char* exit;
        QString reason;
    } cases[] = {
        {"size=       1kB time=00:00:00.00 bitrate=N/A speed=N/A    Error writing trailer of file:x.mp3: No space left on device", "0", noRoom()},
        {"Error closing file file:x.mp3: Disk quota exceeded", "0", noRoom()},
        {"Error closing file file:x.mp3: Input/output error", "0", fileError("71 - O disco não está pronto.")},
        {"av_interleaved_write_frame(): File too large", "1", fileError("75 - Erro ao acessar o diretório/arquivo especificado.")},
        // A cause in other words: the converter's own.
        {"[mp3 @ 0x5] Error writing trailer of file:x.mp3: Invalid argument", "0", QStringLiteral("Error writing trailer of file:x.mp3: Invalid argument")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        ScopedEnv exit("FAKE_EXIT", QString::fromLatin1(c.exit));
        ScopedEnv script("FAKE_SCRIPT", QStringLiteral("printf '%s\\n' '%1' >&2").arg(QString::fromLatin1(c.said)));
        prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/w")));
        events.clear();
        EXPECT_FALSE(engine->Converter(home.path()));
        EXPECT_EQ(engine->UltimaMensagemErro(), c.reason);
        EXPECT_EQ(events.last(), QStringLiteral("P0 <b>Atenção</b>: ") + c.reason);
        EXPECT_FALSE(QFile::exists(out(QStringLiteral("w.mp3"))));
    }
}

// One source: a result far shorter than what it kept of the source is no
// result; a sound that ends before the picture, kept alone, is whole.
TEST_F(FFMPEGTest, AResultShorterThanItsSourceIsNoResult)
{
    using testing_support::ClipKind;
    using testing_support::makeClip;
    testing_support::ClipShape earlySound{3, 160, 120};
    earlySound.soundSeconds = 1;
    const QString whole = makeClip(home.path(), ClipKind::Mp4, QStringLiteral("inteiro.mp4"), {3, 160, 120});
    const QString quietEnd = makeClip(home.path(), ClipKind::Mp4, QStringLiteral("fim-mudo.mp4"), earlySound);
    const QString second = makeClip(home.path(), ClipKind::Mp4, QStringLiteral("um.mp4"), {1, 160, 120});
    const QString tone = makeClip(home.path(), ClipKind::Mp3, QStringLiteral("tom.mp3"), {1});
    ASSERT_FALSE(whole.isEmpty() || quietEnd.isEmpty() || second.isEmpty() || tone.isEmpty());
    const QString cut = QStringLiteral("O arquivo convertido tem <b>00:00:01</b>, e o arquivo de origem tem <b>00:00:03</b>.");
    const struct {
        QString source;
        QString result;
        QString reason; // empty: a result
    } cases[] = {{whole, second, cut}, {whole, tone, cut}, {quietEnd, tone, QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE((QFileInfo(c.source).fileName() + QStringLiteral(" -> ") + QFileInfo(c.result).fileName()).toStdString());
        ScopedEnv script("FAKE_SCRIPT", QStringLiteral("cp '%1' \"$out\"").arg(c.result));
        prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/d")), c.source);
        EXPECT_EQ(engine->Converter(home.path()), c.reason.isEmpty());
        EXPECT_EQ(engine->UltimaMensagemErro(), c.reason);
        EXPECT_EQ(QFile::exists(out(QStringLiteral("d.mp3"))), c.reason.isEmpty());
        QFile::remove(out(QStringLiteral("d.mp3")));
    }
}

// A folder that takes no file is named before the converter runs, as the
// main window names it: one the user may not write to, one of the kernel's.
TEST_F(FFMPEGTest, AFolderThatTakesNoFileIsNamedBeforeAnythingRuns)
{
    ScopedEnv write("FAKE_WRITE", QStringLiteral("data"));
    const QString closed = home.filePath(QStringLiteral("fechada")) + QLatin1Char('/');
    QDir().mkpath(closed);
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner);
    for (const QString& folder : {closed, QStringLiteral("/proc/")}) {
        SCOPED_TRACE(folder.toStdString());
        // Root writes anywhere: the folder is met as a user meets it.
        testing_support::UserPermissions asAUser;
        QFile::remove(argsFile);
        prepare(QStringLiteral("[Audio] MP3 192Kbps"), folder + QStringLiteral("x"));
        events.clear();
        EXPECT_FALSE(engine->Converter(home.path()));
        const QString reason = QStringLiteral("O arquivo não pôde ser gravado em <b>") + folder
                               + QStringLiteral("</b>.<br><br>70 - Permissão negada ao acessar o diretório/arquivo especificado.");
        EXPECT_EQ(engine->UltimaMensagemErro(), reason);
        EXPECT_EQ(events, QStringList{QStringLiteral("P0 <b>Atenção</b>: ") + reason});
        EXPECT_FALSE(QFile::exists(argsFile)) << "the converter never ran";
    }
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(QDir(closed).isEmpty());
}

TEST_F(FFMPEGTest, ProgressFromTimePositionsInSeconds)
{
    const QString clip = testing_support::makeClip(home.path(), testing_support::ClipKind::Flv);
    ASSERT_FALSE(clip.isEmpty());
    vidlark::clsMediaInfoFile info;
    info.OpenFile(clip);
    const QStringList parts = info.General_Duration().split(u':');
    ASSERT_EQ(parts.size(), 3);
    const double duration = parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toDouble();
    info.CloseFile();

    ScopedEnv write("FAKE_WRITE", QStringLiteral("data"));
    const char* const scripts[] = {
        // Positions as the converter writes them, one cut between two pieces,
        // before them one it writes at the start and one it cannot know.
        "printf 'size=0kB time=-577014:32:22.77 x\\r' >&2; printf 'time=N/A\\r' >&2;"
        "sleep 0.3; printf 'frame= 37 time=00:00:0' >&2; sleep 0.3;"
        "printf '1.50 bitrate=1kbits/s\\r' >&2",
        // The first and the last position in one piece, as a busy machine
        // reads them: the last one counts.
        "printf 'size=1kB time=00:00:00.00 x\\rsize=26kB time=00:00:01.50 bitrate=1kbits/s\\n' >&2",
    };
    // One moving position: its percentage, the pace not known yet.
    const QRegularExpression progress(QStringLiteral("^P(\\d+) Calculando o tempo restante\\.\\.\\.$"));
    for (const char* text : scripts) {
        ScopedEnv script("FAKE_SCRIPT", QString::fromLatin1(text));
        prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/p")), clip);
        events.clear();
        ASSERT_TRUE(engine->Converter(home.path())) << text;
        ASSERT_EQ(events.size(), 3) << events.join(u'\n').toStdString();
        const auto match = progress.match(events[1]);
        ASSERT_TRUE(match.hasMatch()) << events[1].toStdString();
        EXPECT_EQ(match.captured(1).toInt(), qRound(1.5 / duration * 100)) << text;
        EXPECT_EQ(events[2], kSuccess);
        QFile::remove(home.filePath(QStringLiteral("saida/p.mp3")));
    }
}

// The time left is measured from the first position that moves: a converter
// slow to start (five seconds here) and quick afterwards (half a second of
// media in a tenth of a second) is not taken for a slow one, and the
// estimate settles rather than jumps.
TEST_F(FFMPEGTest, TheTimeLeftLeavesOutTheStartUp)
{
    const QString clip = testing_support::makeClip(home.path(), testing_support::ClipKind::Flv);
    ASSERT_FALSE(clip.isEmpty());
    useManualClock();
    ScopedEnv write("FAKE_WRITE", QStringLiteral("data"));
    ScopedEnv script("FAKE_SCRIPT", QStringLiteral("for t in 0.50 1.00 1.50 2.00 2.50; do printf 'time=00:00:0%s\\n' $t >&2; sleep 0.1; done"));
    prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/t")), clip);
    engine->ProgressoConversao.connect([this](int16_t, const QString& m) {
        if (m.startsWith(QStringLiteral("Preparando")))
            plat::PostTask([this] { clock->advance(5000); }); // runs once the converter is launched
        else
            clock->advance(100);
    });
    events.clear();
    ASSERT_TRUE(engine->Converter(home.path()));
    QList<int> left;
    for (const QString& e : events) {
        const qsizetype at = e.indexOf(QStringLiteral("<b>00:00:"));
        if (e.contains(QStringLiteral("Restam")) && at >= 0)
            left << e.mid(at + 9, 2).toInt();
    }
    // At five times the media's pace a second or less is left; counted from
    // the launch, the first estimate would have been 25 seconds.
    ASSERT_FALSE(left.isEmpty()) << events.join(u'\n').toStdString();
    for (int seconds : left)
        EXPECT_LE(seconds, 1) << events.join(u'\n').toStdString();
}

// A failed run keeps a reason for its host: a join far shorter than its
// sources is no result, and a failure in words the engine does not know
// keeps the converter's own (without the program part that names it).
TEST_F(FFMPEGTest, AShortJoinAndAnUnknownFailureKeepTheirReasons)
{
    const QString longer = testing_support::makeClip(home.path(), testing_support::ClipKind::Flv, QStringLiteral("longo.flv"));
    const QString shorter = testing_support::makeClip(home.path(), testing_support::ClipKind::Flv, QStringLiteral("curto.flv"), {1});
    ASSERT_FALSE(longer.isEmpty() || shorter.isEmpty());
    {
        ScopedEnv script("FAKE_SCRIPT", QStringLiteral("cp '%1' \"$out\"").arg(shorter));
        prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/j")), longer);
        engine->setArquivoEntrada(longer);
        engine->setJuntarArquivos(true);
        events.clear();
        EXPECT_FALSE(engine->Converter(home.path()));
        const QString reason = QStringLiteral("O arquivo convertido tem <b>00:00:01</b>, e os arquivos de origem somam <b>00:00:06</b>.");
        EXPECT_EQ(engine->UltimaMensagemErro(), reason);
        EXPECT_EQ(events.last(), QStringLiteral("P0 <b>Atenção</b>: ") + reason);
        EXPECT_FALSE(QFileInfo::exists(engine->ArquivoConvertido()));
    }
    ScopedEnv script("FAKE_SCRIPT", QStringLiteral("printf '[mpeg1video @ 0x55d0] MPEG-1/2 does not support 15/1 fps\\nConversion failed!\\n' >&2"));
    ScopedEnv exit("FAKE_EXIT", QStringLiteral("1"));
    prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/f")));
    EXPECT_FALSE(engine->Converter(home.path()));
    EXPECT_EQ(engine->UltimaMensagemErro(), QStringLiteral("MPEG-1/2 does not support 15/1 fps"));
}

TEST_F(FFMPEGTest, CancelarEndsTheConverterAndRemovesItsOutput)
{
    ScopedEnv script("FAKE_SCRIPT", QStringLiteral("printf partial > \"$out\"; printf 'time=00:00:01.00\\r' >&2; exec sleep 60"));
    prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/c")));
    engine->ProgressoConversao.connect([this](int16_t, const QString& m) {
        if (isReport(m))
            engine->Cancelar();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(engine->Converter(home.path()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "the converter ran its minute out";
    EXPECT_EQ(events.last(), kConversionCancelled);
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("c.mp3"))));
    EXPECT_TRUE(hiddenInOutput().isEmpty());
    EXPECT_TRUE(engine->Cancelado());
    EXPECT_FALSE(engine->Convertendo());

    engine->Limpar();
    EXPECT_FALSE(engine->Cancelado());
    EXPECT_TRUE(engine->ArquivoEntrada().isEmpty());
    EXPECT_TRUE(engine->ArquivoConvertido().isEmpty());
}

// A cancel acts on the conversion under way only: asked at the news of its
// success or once it ended (a question answered late), it leaves the whole
// output as it is.
TEST_F(FFMPEGTest, ACancelAfterTheOutputIsWholeKeepsIt)
{
    struct Case {
        const char* name;
        bool atSuccess; // else once Converter returned
    };
    const Case cases[] = {{"at the news of its success", true}, {"after the conversion ended", false}};
    ScopedEnv write("FAKE_WRITE", QStringLiteral("data"));
    const QString output = out(QStringLiteral("k.mp3"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine = std::make_unique<FFMPEG>();
        watch(*engine);
        prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/k")));
        engine->ProgressoConversao.connect([&](int16_t, const QString& m) {
            if (c.atSuccess && m.startsWith(QStringLiteral("<b>Parabéns</b>")))
                engine->Cancelar();
        });
        EXPECT_TRUE(engine->Converter(home.path()));
        if (!c.atSuccess) {
            engine->Cancelar();
            EXPECT_FALSE(engine->Cancelado()) << "nothing ran to be cancelled";
        }
        QFile kept(output);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("converted"));
        kept.close();
        QFile::remove(output);
    }
}

namespace {

// What the conversion tells the process's record of its partial files.
QStringList g_partialNotes;

} // namespace

// The output under way is one of the process's partial files while the
// converter writes it: kept once the conversion succeeds, gone when it
// fails or when the engine goes first.
TEST_F(FFMPEGTest, TheOutputUnderWayIsAPartialFileUntilTheConversionSucceeds)
{
    plat::setPartialFileJournal({.made = [](const char* p) { g_partialNotes << QStringLiteral("made ") + QFile::decodeName(p); },
                                 .done = [](const char* p) { g_partialNotes << QStringLiteral("done ") + QFile::decodeName(p); }});
    struct Case {
        const char* name;
        const char* script;
        bool (*engineGoesAt)(const QString& message); // null: it stays
        bool kept;
    };
    const Case cases[] = {
        {"succeeds", "printf data > \"$out\"; exit 0", nullptr, true},
        {"fails", "printf data > \"$out\"; exit 1", nullptr, false},
        {"the engine goes at the news of its success", "printf data > \"$out\"; exit 0",
         [](const QString& m) { return m.startsWith(QStringLiteral("<b>Parabéns</b>")); }, true},
        {"the engine goes first", "printf parte > \"$out\"; printf 'time=00:00:01.00\\r' >&2; exec sleep 30", isReport, false},
    };
    const QString output = out(QStringLiteral("p.mp3"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_partialNotes.clear();
        if (!engine) {
            engine = std::make_unique<FFMPEG>();
            watch(*engine);
        }
        ScopedEnv script("FAKE_SCRIPT", QString::fromLatin1(c.script));
        prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/p")));
        FFMPEG* raw = engine.get();
        if (c.engineGoesAt)
            raw->ProgressoConversao.connect([&](int16_t, const QString& m) {
                if (c.engineGoesAt(m))
                    engine.reset();
            });
        const bool converted = raw->Converter(home.path());
        EXPECT_EQ(converted, c.kept && !c.engineGoesAt);
        EXPECT_EQ(QFile::exists(output), c.kept);
        // The hidden file made for the output, never the output's name.
        ASSERT_EQ(g_partialNotes.size(), 2) << g_partialNotes.join(u' ').toStdString();
        const QString hidden = g_partialNotes[0].mid(5);
        EXPECT_TRUE(writesBeside(fileArg(hidden), output)) << hidden.toStdString();
        EXPECT_EQ(g_partialNotes, (QStringList{QStringLiteral("made ") + hidden, QStringLiteral("done ") + hidden}));
        EXPECT_TRUE(hiddenInOutput().isEmpty());
        QFile::remove(output);
    }
    plat::setPartialFileJournal({});
}

TEST_F(FFMPEGTest, AnOutputFolderThatCannotBeMadeIsChosenAgain)
{
    ScopedEnv write("FAKE_WRITE", QStringLiteral("data"));
    const QString chosen = home.filePath(QStringLiteral("escolhida"));
    QDir().mkpath(chosen);
    plat::queueModalAnswer(plat::ModalAnswer::folder(chosen));
    prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("nao/existe/musica")));
    ASSERT_TRUE(engine->Converter(home.filePath(QStringLiteral("inicio"))));
    EXPECT_EQ(engine->ArquivoConvertido(), chosen + QStringLiteral("/musica.mp3"));
    EXPECT_TRUE(writesBeside(arguments().last(), chosen + QStringLiteral("/musica.mp3")));
    EXPECT_TRUE(QFile::exists(chosen + QStringLiteral("/musica.mp3")));

    QFile::remove(argsFile);
    plat::queueModalAnswer(plat::ModalAnswer::cancel(plat::ModalKind::Folder));
    prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("nao/existe/musica")));
    events.clear();
    EXPECT_FALSE(engine->Converter(home.filePath(QStringLiteral("inicio"))));
    EXPECT_EQ(events, QStringList{QStringLiteral("P0 <b>Atenção</b>: O local de destino do arquivo é inválido.")});
    EXPECT_FALSE(QFile::exists(argsFile));

    const auto shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, plat::ModalKind::Folder);
    EXPECT_EQ(shown[0].title, QStringLiteral("Por favor selecione outro local de destino para este arquivo. O diretório "
                                             "que você selecionou não existe."));
}

TEST_F(FFMPEGTest, PresetChecksAndComboBoxes)
{
    EXPECT_TRUE(engine->VerificaFormato(QStringLiteral("[AVI] Avi Fullscreen 4:3"), presets));
    EXPECT_TRUE(engine->VerificaFormato(QStringLiteral("[AVI] Vazio"), presets));
    EXPECT_FALSE(engine->VerificaFormato(QStringLiteral("[avi] Avi Fullscreen 4:3"), presets));
    EXPECT_FALSE(engine->VerificaFormato(QStringLiteral("[AVI] Avi Fullscreen 4:3"), home.filePath(QStringLiteral("nada.xml"))));

    RecordingComboBox audio;
    engine->PreencherFormatosAudio(audio, presets);
    EXPECT_EQ(audio.items, (QStringList{QStringLiteral("[Audio] MP3 128Kbps"), QStringLiteral("[Audio] MP3 192Kbps"),
                                        QStringLiteral("[Audio] Wav for CD")}));
    EXPECT_EQ(audio.listIndex, 1); // setting 10 never saved: "[Audio] MP3 192Kbps"

    RecordingComboBox all;
    vidlark::SalvarPropriedade(9, QStringLiteral("wav for"));
    engine->PreencherFormatosAudioVideo(all, presets);
    EXPECT_EQ(all.items.size(), 6);
    EXPECT_EQ(all.items.first(), QStringLiteral("[AVI] Avi Fullscreen 4:3"));
    ASSERT_GE(all.listIndex, 0);
    EXPECT_EQ(all.items[all.listIndex], QStringLiteral("[Audio] Wav for CD"));

    // A missing file leaves the box alone; a broken one only empties it and
    // makes the check fail through the error handler.
    RecordingComboBox untouched;
    engine->PreencherFormatosAudio(untouched, home.filePath(QStringLiteral("nada.xml")));
    EXPECT_EQ(untouched.clears, 0);
    EXPECT_EQ(untouched.listIndex, -2);
    const QString broken = home.filePath(QStringLiteral("quebrado.xml"));
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("<presets><library><label>x</label>");
    b.close();
    engine->PreencherFormatosAudioVideo(all, broken);
    EXPECT_TRUE(all.items.isEmpty());
    EXPECT_EQ(all.listIndex, -1);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(engine->VerificaFormato(QStringLiteral("[AVI] x"), broken));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("FFMPEG|VerificaFormato([AVI] x)|5|"))) << errors[0].toStdString();
}

TEST_F(FFMPEGTest, SaveAllFormatsWritesAScriptThatConvertsWaitsAndCleansUp)
{
    const QString file = home.filePath(QStringLiteral("scripts.xml"));
    QFile xml(file);
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write(R"(<presets><library><label>Rock "n" roll</label><conversor>ffmpeg</conversor>)"
              R"(<params>-vn -c:a libmp3lame -b:a 64k -metadata "title=It's $(id) `x`"</params>)"
              R"(<category>Audio</category><extension>mp3</extension></library></presets>)");
    xml.close();
    const QString folder = home.filePath(QStringLiteral("teste scripts"));
    QDir().mkpath(folder);
    const auto written = engine->SaveAllFormats(file, folder);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.value(), 1);
    const QString script = folder + QStringLiteral("/Rock n roll.sh");
    QFile s(script);
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(s.readAll()),
              QStringLiteral("'ffmpeg' '-i' 'video' '-vn' '-c:a' 'libmp3lame' '-b:a' '64k' '-metadata' "
                             "'title=It'\\''s $(id) `x`' '-y' 'output.mp3'\nread -r _\nrm 'output.mp3'\n"));

    const QString clip = testing_support::makeClip(folder, testing_support::ClipKind::Flv);
    ASSERT_TRUE(QFile::rename(clip, folder + QStringLiteral("/video")));
    plat::ChildProcess sh;
    plat::ChildProcessOptions options;
    options.program = QStringLiteral("sh");
    options.arguments = {script};
    options.workingFolder = folder;
    options.input = plat::InputRouting::Pipe;
    options.output = plat::OutputRouting::Merged;
    ASSERT_TRUE(sh.start(options).ok());

    // The conversion is done while the script waits at its pause.
    const QString output = folder + QStringLiteral("/output.mp3");
    const QDeadlineTimer until = testing_support::testDeadline();
    bool converted = false;
    while (!converted && !until.hasExpired()) {
        ASSERT_FALSE(sh.waitForFinished(200)) << sh.standardOutput().constData();
        vidlark::clsMediaInfoFile info;
        info.OpenFile(output);
        converted = info.General_Format() == QStringLiteral("MPEG Audio") && info.General_Duration().startsWith(QStringLiteral("00:00:0"));
    }
    ASSERT_TRUE(converted) << sh.standardOutput().constData();
    EXPECT_TRUE(sh.isRunning());
    {
        vidlark::clsMediaInfoFile info;
        info.OpenFile(output);
        EXPECT_EQ(info.Audio_BitRate().left(2), QStringLiteral("64"));
    }
    sh.writeInput("\n");
    sh.closeInput();
    ASSERT_TRUE(sh.waitForFinished(testing_support::patientMs()));
    EXPECT_EQ(sh.exitCode(), 0) << sh.standardOutput().constData();
    EXPECT_FALSE(QFile::exists(output));

    // A folder that cannot be written to is the caller's error.
    const auto failed = engine->SaveAllFormats(file, home.filePath(QStringLiteral("sem pasta")));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().number, 76);
}

TEST_F(FFMPEGTest, DestroyedFromItsOwnEventsAndItsWorkFolderGoesWithIt)
{
    ScopedEnv script("FAKE_SCRIPT", QStringLiteral("printf 'time=00:00:01.00\\r' >&2; exec sleep 60"));
    prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/d")));
    engine->setCriarArquivoIntermediario(true);
    FFMPEG* raw = engine.get();
    QString workFolder;
    raw->ProgressoConversao.connect([&](int16_t, const QString& m) {
        if (isReport(m)) {
            workFolder = QFileInfo(raw->ArquivoConvertido()).absolutePath();
            EXPECT_TRUE(QFileInfo(workFolder).isDir());
            engine.reset();
        }
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(raw->Converter(home.path()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "the converter ran its minute out";
    EXPECT_EQ(engine, nullptr);
    ASSERT_FALSE(workFolder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(workFolder));
    EXPECT_EQ(plat::forms::Screen().MousePointer(), 0);

    auto made = plat::forms::ControlRegistry::global().create(QStringLiteral("Vidlark.FFMPEG"));
    EXPECT_NE(dynamic_cast<FFMPEG*>(made.get()), nullptr);
}

// A second conversion to the same name, started while the first one runs
// (here from its first report), ends first and takes the name; the first
// gets the next free one: both outputs stay.
TEST_F(FFMPEGTest, TwoConversionsToOneNameKeepBothOutputs)
{
    ScopedEnv script("FAKE_SCRIPT", QStringLiteral("printf '%s' \"$out\" > \"$out\"; exit 0"));
    prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/mesmo")));
    FFMPEG second;
    bool secondResult = false;
    engine->ProgressoConversao.connect([&](int16_t, const QString& m) {
        if (!m.startsWith(QStringLiteral("Preparando")) || second.Convertendo())
            return;
        second.Limpar();
        second.setDiretorioFFMPEG(bin);
        second.setArquivoConfiguracao(presets);
        second.setFormato(QStringLiteral("[Audio] MP3 192Kbps"));
        second.setArquivoEntrada(input);
        second.setArquivoSaida(home.filePath(QStringLiteral("saida/mesmo")));
        secondResult = second.Converter(home.path());
    });
    ASSERT_TRUE(engine->Converter(home.path()));
    EXPECT_TRUE(secondResult);
    EXPECT_EQ(second.ArquivoConvertido(), out(QStringLiteral("mesmo.mp3")));
    EXPECT_EQ(engine->ArquivoConvertido(), out(QStringLiteral("mesmo(1).mp3")));
    // Each holds what its own converter wrote: the hidden name it was given.
    QStringList written;
    for (const QString& name : {out(QStringLiteral("mesmo.mp3")), out(QStringLiteral("mesmo(1).mp3"))}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        written << QString::fromUtf8(f.readAll());
        EXPECT_TRUE(writesBeside(fileArg(written.last()), out(QStringLiteral("mesmo.mp3")))) << written.last().toStdString();
    }
    EXPECT_NE(written[0], written[1]);
    EXPECT_TRUE(hiddenInOutput().isEmpty());

    // A name held by an output that was never written is given back.
    ScopedEnv nothing("FAKE_SCRIPT", QStringLiteral("exit 1"));
    prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/nada")));
    events.clear();
    EXPECT_FALSE(engine->Converter(home.path()));
    EXPECT_EQ(events, (QStringList{kPreparing, kNotFound}));
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("nada.mp3"))));
}

// A file another program puts at the output's name while the converter
// runs is never touched: a result goes to the next free name, and a failed
// run removes only its own hidden file.
TEST_F(FFMPEGTest, AFileMadeAtTheOutputsNameDuringTheRunStays)
{
    const QString taken = out(QStringLiteral("t.mp3"));
    const struct {
        const char* exit;
        bool result;
    } cases[] = {{"0", true}, {"1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        ScopedEnv exit("FAKE_EXIT", QString::fromLatin1(c.exit));
        ScopedEnv script("FAKE_SCRIPT", QStringLiteral("printf 'do usuário' > '%1'; printf data > \"$out\"").arg(taken));
        prepare(QStringLiteral("[Audio] MP3 192Kbps"), home.filePath(QStringLiteral("saida/t")));
        EXPECT_EQ(engine->Converter(home.path()), c.result);
        QFile user(taken);
        ASSERT_TRUE(user.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(user.readAll()), QStringLiteral("do usuário"));
        EXPECT_EQ(QFile::exists(out(QStringLiteral("t(1).mp3"))), c.result);
        if (c.result) {
            EXPECT_EQ(engine->ArquivoConvertido(), out(QStringLiteral("t(1).mp3")));
        }
        EXPECT_TRUE(hiddenInOutput().isEmpty());
        QFile::remove(taken);
        QFile::remove(out(QStringLiteral("t(1).mp3")));
    }
}

// Names whose hidden output cannot hold them whole, with the real
// converter: the output is made, and recorded, under the start of the
// result's name cut between characters, and the converter is handed that
// very file; the result then stands at the full name. After a success, a
// failure and a cancel (each, for one cut into every kind of character)
// nothing hidden stays.
TEST_F(FFMPEGTest, ANameCutForItsHiddenOutputEndsAtTheFullName)
{
    useRealConverter();
    // Long enough that the converter in real time reports long before its end.
    const QString tone = testing_support::makeClip(home.path(), testing_support::ClipKind::Wav, QStringLiteral("tom.wav"), {20});
    ASSERT_FALSE(tone.isEmpty());
    const QString folder = home.filePath(QStringLiteral("longos"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const cutnames::RecordHooked record;
    const struct {
        const char* preset;
        bool result;
        bool cancelled; // at the first report
    } ends[] = {{"[Audio] Wav", true, false}, {"[Audio] Wav sem codificador", false, false}, {"[Audio] Wav em tempo real", false, true}};
    for (const cutnames::CutName& name : cutnames::namesToCut(cutnames::roomFor(".wav"), ".wav")) {
        for (const auto& end : ends) {
            if (!end.result && name.into != 1)
                continue;
            SCOPED_TRACE((name.what + QLatin1Char(' ') + QLatin1String(end.preset)).toStdString());
            engine = std::make_unique<FFMPEG>();
            watch(*engine);
            prepare(QString::fromUtf8(end.preset), folder + QLatin1Char('/') + QString::fromUtf8(name.name.chopped(4)), tone);
            QList<QByteArray> during, recordedDuring;
            engine->ProgressoConversao.connect([&](int16_t, const QString& m) {
                if (m.startsWith(QStringLiteral("Preparando"))) {
                    during = cutnames::entriesOf(folder);
                    recordedDuring = cutnames::recorded();
                }
                if (end.cancelled && isReport(m))
                    engine->Cancelar();
            });
            EXPECT_EQ(engine->Converter(home.path()), end.result) << engine->UltimaMensagemErro().toStdString();
            ASSERT_EQ(during.size(), 1);
            EXPECT_TRUE(cutnames::matches(cutnames::hiddenNameFor(name.name, ".wav"), during[0])) << during[0].toHex().constData();
            EXPECT_EQ(recordedDuring, QList<QByteArray>{QFile::encodeName(folder) + '/' + during[0] + " marked"});
            EXPECT_EQ(cutnames::entriesOf(folder), end.result ? QList<QByteArray>{name.name} : QList<QByteArray>());
            if (end.result) {
                EXPECT_GT(QFileInfo(folder + QLatin1Char('/') + QString::fromUtf8(name.name)).size(), 44);
            }
            EXPECT_TRUE(cutnames::recorded().isEmpty());
            QFile::remove(folder + QLatin1Char('/') + QString::fromUtf8(name.name));
        }
    }
}

// A result named after a long title (names of 250 to 260 bytes, cut inside
// characters of 2, 3 and 4 bytes), with the real converter: it stands
// whole at the name fitted to the limit, or, when that name is taken, at
// its "(1)" fitted so, the file there untouched; nothing hidden stays.
TEST_F(FFMPEGTest, AResultOfALongNameEndsWholeAtItsFittedName)
{
    useRealConverter();
    const QString tone = testing_support::makeClip(home.path(), testing_support::ClipKind::Wav, QStringLiteral("tom.wav"), {1});
    ASSERT_FALSE(tone.isEmpty());
    const QString folder = home.filePath(QStringLiteral("longos"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray at = QFile::encodeName(folder) + '/';
    for (const cutnames::CutName& name : cutnames::namesOfLength(".wav")) {
        for (const bool taken : {false, true}) {
            SCOPED_TRACE(name.what.toStdString() + (taken ? ", taken" : ", free"));
            const cutnames::Placement p = cutnames::placementOf(name.name, ".wav", taken);
            if (taken)
                writeInHome(QStringLiteral("longos/") + QString::fromUtf8(p.taken), "do usuário");
            prepare(QStringLiteral("[Audio] Wav"), folder + QLatin1Char('/') + QString::fromUtf8(name.name.chopped(4)), tone);
            ASSERT_TRUE(engine->Converter(home.path())) << engine->UltimaMensagemErro().toStdString();
            EXPECT_EQ(QFile::encodeName(engine->ArquivoConvertido()), at + p.placed);
            EXPECT_GT(QFileInfo(QFile::decodeName(at + p.placed)).size(), 44);
            if (taken) {
                QFile user(QFile::decodeName(at + p.taken));
                ASSERT_TRUE(user.open(QIODevice::ReadOnly));
                EXPECT_EQ(user.readAll(), QByteArray("do usuário"));
            }
            EXPECT_EQ(cutnames::entriesOf(folder), p.entries);
            for (const QByteArray& left : cutnames::entriesOf(folder))
                ::unlink((at + left).constData());
        }
    }
}
