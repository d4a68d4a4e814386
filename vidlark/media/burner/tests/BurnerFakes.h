#pragma once
// Stand-ins for the burner's tests: a scripted disc engine (one or more
// drives whose media, space, erase and write outcomes a test sets; events
// delivered one per pass of the loop, as the real engine delivers them), a
// conversion engine that copies files, DVD authoring that makes the two
// folders, the main window, and the message boxes with answers given in
// advance.

#include <deque>
#include <functional>
#include <memory>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/disc/DiscEngine.h"
#include "platform/win/MessageLoop.h"
#include "vidlark/engines/tests/MotorConversaoInerte.h"
#include "vidlark/media/burner/BurnerServices.h"

namespace burner_test {

using namespace plat::disc;

// Steps run one per pass of the loop; stop() drops those not yet run.
class Script {
public:
    // Appends to what is still waiting, so steps handed over while others run come after them.
    // Callers that want to replace the waiting steps call stop() first, as FakeEngine::cancel
    // does.
    void run(std::vector<std::function<void()>> steps)
    {
        for (auto& step : steps)
            m_state->steps.push_back(std::move(step));
        schedule();
    }
    // A task already posted is not withdrawn: it finds the list empty and only resets the flag, so
    // running() can stay true for one more pass.
    void stop() { m_state->steps.clear(); }
    bool running() const { return !m_state->steps.empty() || m_state->scheduled; }

private:
    // Held apart from the Script so that a posted task can tell, through a weak pointer, that the
    // Script has gone before it touches it.
    struct State {
        std::deque<std::function<void()>> steps;
        bool scheduled = false;
    };
    void schedule()
    {
        // At most one task is posted at a time; a second one would run two steps in the same pass.
        if (m_state->scheduled || m_state->steps.empty())
            return;
        m_state->scheduled = true;
        std::weak_ptr<State> weak = m_state;
        plat::PostTask([this, weak] {
            auto state = weak.lock();
            if (!state)
                return;
            // Cleared before the step runs, so a step that calls run() itself, such as a click
            // that cancels the write, can post the next task. The schedule() after the step then
            // finds the flag set and does nothing.
            state->scheduled = false;
            if (state->steps.empty())
                return;
            // Taken out of the list before it is called: the step may lead to stop(), which clears
            // the list and would otherwise destroy the function while it runs.
            auto step = std::move(state->steps.front());
            state->steps.pop_front();
            step();
            if (weak.lock())
                schedule();
        });
    }
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class FakeEngine;

// A recorder whose answers are plain fields. A test can change them at any moment, and the next
// call sees the new value.
class FakeDevice : public DiscDevice {
public:
    enum class EraseOutcome { Done, Failed, NotStarted, DriveRemoved, NeverEnds };

    FakeDevice(FakeEngine& engine, QString where) : address(std::move(where)), m_engine(engine) {}

    QString Description() const override { return address + QStringLiteral(": ") + model; }
    QString Address() const override { return address; }
    bool WriteCapableA() const override { return writesCd; }
    bool WriteCapableB() const override { return writesDvd; }
    bool SupportsFeature(int32_t code) override { return features.count(code) > 0; }
    int32_t WriteSpeedCount() override { return int32_t(speeds.size()); }
    int32_t WriteSpeed(int32_t i) override { return i >= 0 && i < int32_t(speeds.size()) ? speeds[size_t(i)] : 0; }
    // A medium that is not a CD, an empty drive included, is reckoned in DVD units.
    double SpeedFactor(int32_t kbps) override { return kbps / (media.IsCD ? CdSpeedUnit : DvdSpeedUnit); }
    // Only counts the call: media is whatever the test put there, so there is nothing to read
    // again.
    bool RefreshMedia(bool) override
    {
        ++refreshes;
        return true;
    }
    MediaInfo Media() const override { return media; }
    bool Eject() override
    {
        ++ejects;
        return true;
    }
    // Without a ready medium the answer is 0, whatever freeBlocks holds.
    int32_t FreeBlocks(bool) override { return media.IsReady ? freeBlocks : 0; }
    bool CanLeaveOpen(int32_t) override { return leavesOpen; }
    int32_t EraseKind() override { return EraseKind::Blank; }
    int16_t Erase(bool, int32_t) override;

    QString address;
    QString model = QStringLiteral("TESTE GRAVADOR");
    bool writesCd = true;
    bool writesDvd = true;
    std::set<int32_t> features{Feature::BufferUnderrunProtection, Feature::EraseCdRw, Feature::EraseDvdRw};
    std::vector<int32_t> speeds{7056, 3528};
    MediaInfo media;
    int32_t freeBlocks = 2000000;
    bool leavesOpen = true;
    EraseOutcome erase = EraseOutcome::Done;
    // Runs as the last step of an erasure that never ends; a test uses it to move its clock past
    // the waiting limit.
    std::function<void()> onNeverEnds;
    int ejects = 0;
    int refreshes = 0;
    int erasures = 0;

private:
    // The engine owns its devices, so the reference holds for as long as a device lives.
    FakeEngine& m_engine;
};

// How a write ends.
struct WriteOutcome {
    int32_t failureKind = 0;     // 0: finishes; else fails with a BurnError of that kind
    int32_t mismatchAt = 0;      // with Verify: this file (from 1) reads back different
    std::function<void(int32_t stage)> onStage; // called after each progress event is raised
};

// Keeps the (path, name) pairs as they were added. Only sources that exist on the disk are
// accepted, so a test fails if the logic adds a file it never produced.
class FakeFolder : public DiscFolder {
public:
    void Clear() override
    {
        files.clear();
        folders.clear();
    }
    bool AddFile(const QString& path, const QString& name) override
    {
        if (!QFileInfo(path).isFile())
            return false;
        files.push_back({path, name});
        return true;
    }
    bool AddFolder(const QString& pattern, const QString& folder) override
    {
        if (!QFileInfo(pattern.left(pattern.lastIndexOf(QLatin1Char('/')))).isDir())
            return false;
        folders.push_back({pattern, folder});
        return true;
    }
    // An empty disc cannot be built; either a file or a folder is enough.
    bool Build() override
    {
        ++builds;
        return !files.empty() || !folders.empty();
    }
    std::vector<std::pair<QString, QString>> files;
    std::vector<std::pair<QString, QString>> folders;
    int builds = 0;
};

class FakeDataProject : public DataDiscProject {
public:
    explicit FakeDataProject(FakeEngine& engine) : m_engine(engine) {}
    DiscFolder& RootFolder() override { return root; }
    int32_t BlockSize() const override { return DataBlockBytes; }
    // The real sizes of the added files plus a fixed 100000 bytes; added folders are not counted.
    // At 2048 bytes a block the fixed part alone makes 48 blocks, so a disc with 10 free blocks is
    // too small for even the smallest source.
    double ImageBytes() const override
    {
        double bytes = 0;
        for (const auto& f : root.files)
            bytes += double(QFileInfo(f.first).size());
        return bytes + 100000;
    }
    int32_t ImageBlocks() const override { return int32_t(ImageBytes() / DataBlockBytes); }
    int32_t Burn(DiscDevice& device) override;
    using DataDiscProject::WriteImage;
    int32_t WriteImage(const QString& path, const std::optional<plat::FileMark>& replacing) override;
    QString ImagePath() const override { return m_imagePath; }
    void Cancel() override;
    // Notes each label with the kind of disc it was checked for, then gives the answer the test
    // has set.
    QString LabelRefusal(const QString& label, bool dvdVideo) override
    {
        labelsChecked << QStringLiteral("%1 %2").arg(label).arg(dvdVideo ? QStringLiteral("dvd") : QStringLiteral("dados"));
        return labelRefusal;
    }

    FakeFolder root;
    QStringList labelsChecked;
    QString labelRefusal; // what LabelRefusal answers
    QStringList written; // device addresses and image paths, in order
    std::optional<plat::FileMark> replacing; // as the last image write was told
    QString placedAt; // where an image write says it put the image (empty: the path asked)
    WriteOutcome outcome;

private:
    FakeEngine& m_engine;
    QString m_imagePath;
};

class FakeAudioProject : public AudioDiscProject {
public:
    explicit FakeAudioProject(FakeEngine& engine) : m_engine(engine) {}
    void ClearTracks() override { tracks.clear(); }
    // Tracks must come in order and without gaps: with two tracks held only number 3 is taken. The
    // path must name an existing file ending in a lower-case .wav, so a source that skipped
    // conversion is refused.
    int16_t AddTrack(const QString& path, int32_t number) override
    {
        if (number != int32_t(tracks.size()) + 1 || !path.endsWith(QLatin1String(".wav")) || !QFileInfo(path).isFile())
            return 0;
        tracks << path;
        return 1;
    }
    bool Build() override { return !tracks.isEmpty(); }
    int32_t LengthBlocks() const override { return tracks.isEmpty() ? 0 : FirstPregapBlocks + int32_t(tracks.size()) * blocksPerTrack; }
    int32_t Burn(DiscDevice& device) override;
    void Cancel() override;

    QStringList tracks;
    // Four minutes a track at 75 blocks a second: 75 * 60 * 4 = 18000, so two tracks take 36000
    // blocks plus the first pregap, whatever their files hold.
    int32_t blocksPerTrack = 75 * 60 * 4;
    QStringList written;
    WriteOutcome outcome;

private:
    FakeEngine& m_engine;
};

class FakeEngine : public DiscEngine {
public:
    // The projects only store the reference here; they must not use the engine in their
    // constructors, since the script is not built yet.
    FakeEngine() : data(*this), audio(*this) {}
    bool Initialize(bool) override { return starts; }
    void RescanDevices() override { ++rescans; }
    int32_t DeviceCount() const override { return int32_t(devices.size()); }
    DiscDevice* Device(int32_t i) override { return i >= 0 && i < DeviceCount() ? devices[size_t(i)].get() : nullptr; }
    DataDiscProject& DataProject() override { return data; }
    AudioDiscProject& AudioProject() override { return audio; }

    FakeDevice& addDevice(const QString& address)
    {
        // Each device is held by pointer, so references returned earlier stay valid when the
        // vector grows.
        devices.push_back(std::make_unique<FakeDevice>(*this, address));
        return *devices.back();
    }

    // The events of a write, one per pass: preparing, writing, the
    // verification when asked for, and its end.
    void write(const WriteOutcome& outcome, const std::vector<std::pair<QString, QString>>& files, bool verify)
    {
        std::vector<std::function<void()>> steps;
        // Makes one step that raises a progress event and then calls the test's hook. The outcome
        // is copied into it, so what a test changes during the write does not reach the steps
        // already made.
        const auto progress = [this, outcome](int16_t percent, int32_t stage) {
            return [this, outcome, percent, stage] {
                BurnProgress.raise(percent, 1, stage);
                if (outcome.onStage)
                    outcome.onStage(stage);
            };
        };
        steps.push_back(progress(0, BurnStage::Preparing));
        steps.push_back(progress(50, BurnStage::Writing));
        steps.push_back(progress(100, BurnStage::Writing));
        // A failure takes two passes: first the stage, then the error itself. Nothing follows it,
        // neither verification nor the Finished stage.
        if (outcome.failureKind != 0) {
            steps.push_back(progress(100, BurnStage::Failed));
            steps.push_back([this, kind = outcome.failureKind] {
                // Every part of the error is filled in whatever its kind, so a message built from
                // the wrong part shows up as a wrong text.
                BurnError error;
                error.Kind = kind;
                error.Message = QStringLiteral("falha simulada");
                error.SystemCode = 28;
                error.DeviceError = {0x2013C, QStringLiteral("SCSI error on write"), QStringLiteral("/dev/sr0"), QStringLiteral("3 0C 00")};
                error.FileError = {13, QStringLiteral("Permission denied"), QStringLiteral("/tmp/x")};
                BurnFailure.raise(error);
            });
        } else {
            if (verify) {
                const int32_t n = int32_t(files.size());
                steps.push_back([this, n] { VerifyStart.raise(n); });
                for (int32_t i = 0; i < n; ++i) {
                    // mismatchAt counts from 1. With two files and mismatchAt 2, the first reads
                    // Matched, the second ContentDiffers, and VerifyDone then says 1 of 2. For the
                    // total to agree with the single results, mismatchAt must not exceed the
                    // number of files.
                    const int32_t result = outcome.mismatchAt == i + 1 ? VerifyResult::ContentDiffers : VerifyResult::Matched;
                    // The pairs are (path, name), while the entry takes the name on the disc
                    // first, hence second before first.
                    steps.push_back([this, entry = VerifyEntry{files[size_t(i)].second, files[size_t(i)].first}, result, i, n] {
                        VerifyFile.raise(entry, result, i + 1, n);
                    });
                }
                steps.push_back([this, n, bad = outcome.mismatchAt > 0 ? 1 : 0] { VerifyDone.raise(n - bad, n); });
            }
            // Raised even after a mismatch: the write itself succeeded, and only the verification
            // events tell the difference.
            steps.push_back(progress(100, BurnStage::Finished));
        }
        script.run(std::move(steps));
    }

    // Dropping the waiting steps keeps the write's own ending from being raised as well. The
    // Cancelled stage comes on a later pass, not inside the call, so the caller gets back first.
    void cancel()
    {
        script.stop();
        script.run({[this] { BurnProgress.raise(50, 1, BurnStage::Cancelled); }});
    }

    bool starts = true;
    int rescans = 0;
    std::vector<std::unique_ptr<FakeDevice>> devices;
    FakeDataProject data;
    FakeAudioProject audio;
    // Declared last and so destroyed first: the steps point at the devices and projects above and
    // must be gone before them.
    Script script;
};

inline int16_t FakeDevice::Erase(bool, int32_t)
{
    ++erasures;
    // A refused start raises no event at all; the 0 returned is the only sign of it.
    if (erase == EraseOutcome::NotStarted)
        return 0;
    std::vector<std::function<void()>> steps;
    steps.push_back([this] { m_engine.EraseProgress.raise(EraseStage::Started, 0); });
    steps.push_back([this] { m_engine.EraseProgress.raise(EraseStage::Running, 50); });
    switch (erase) {
    case EraseOutcome::Done:
        steps.push_back([this] {
            // The medium turns blank before the event is raised, so a handler that reads it again
            // on Done already finds it erased. In the other outcomes it keeps its old status.
            media.Status = MediaStatus::Blank;
            m_engine.EraseProgress.raise(EraseStage::Done, 100);
        });
        break;
    case EraseOutcome::Failed:
        steps.push_back([this] { m_engine.EraseProgress.raise(EraseStage::Failed, 0); });
        break;
    case EraseOutcome::DriveRemoved:
        // Reported as a device failure and not as an erase stage: whoever waits for the erasure
        // has to listen to that event too.
        steps.push_back([this] { m_engine.DeviceFailure.raise(DeviceError{5, QStringLiteral("A unidade foi removida."), address, QStringLiteral("0")}); });
        break;
    case EraseOutcome::NeverEnds:
        steps.push_back([this] {
            if (onNeverEnds)
                onNeverEnds();
        });
        break;
    // Already answered above; listed so that the switch names every outcome.
    case EraseOutcome::NotStarted:
        break;
    }
    m_engine.script.run(std::move(steps));
    return 1;
}

// Notes the target before anything can fail, so written counts writes started and not writes that
// succeeded. The file list is copied into the steps, and clearing the folder afterwards does not
// disturb them.
inline int32_t FakeDataProject::Burn(DiscDevice& device)
{
    written << device.Address();
    m_engine.write(outcome, root.files, Options.Verify);
    return -1;
}

inline int32_t FakeDataProject::WriteImage(const QString& path, const std::optional<plat::FileMark>& replacingFile)
{
    written << path;
    replacing = replacingFile;
    // Lets a test have the image end up under another name than the one asked for. The small file
    // below is still made at the path asked; only ImagePath() tells of the other.
    m_imagePath = placedAt.isEmpty() ? path : placedAt;
    QFile image(path);
    if (image.open(QIODevice::WriteOnly))
        image.write("ISO");
    m_engine.write(outcome, root.files, Options.Verify);
    return -1;
}

inline void FakeDataProject::Cancel()
{
    m_engine.cancel();
}

inline int32_t FakeAudioProject::Burn(DiscDevice& device)
{
    written << device.Address();
    // Audio discs have no files to compare, so a mismatchAt set here has no effect.
    m_engine.write(outcome, {}, false);
    return -1;
}

inline void FakeAudioProject::Cancel()
{
    m_engine.cancel();
}

// Converts by copying the source under the preset's extension, raising
// the engine's events as it goes.
class FakeConverter : public vidlark::testing_engines::MotorConversaoInerte {
public:
    // Also takes back a cancellation; without that, every later conversion would stop as
    // cancelled. The preset stays as it was set.
    void Limpar() override
    {
        m_entrada.clear();
        m_saida.clear();
        m_erro.clear();
        m_cancelado = false;
    }
    void setFormato(const QString& value) override { m_formato = value; }
    QString ArquivoEntrada() const override { return m_entrada; }
    void setArquivoEntrada(const QString& value) override { m_entrada = value; }
    void setArquivoSaida(const QString& value) override { m_saida = value; }
    bool Converter(const QString&) override
    {
        // Counts from 0 over the converter's whole life, not per burn; failAt and during go by
        // this number.
        const int index = runs++;
        m_convertendo = true;
        ProgressoConversao.raise(0, QStringLiteral("Preparando..."));
        if (during)
            during(index);
        // Lets what is waiting in the loop, clicks included, arrive while Convertendo() is still
        // true. That is why the cancellation is checked only after it.
        plat::DoEvents();
        m_convertendo = false;
        // Tested before failAt, so a cancelled run ends without an error event and without an
        // error text.
        if (m_cancelado)
            return false;
        if (index == failAt) {
            m_erro = QStringLiteral("Formato de arquivo desconhecido.");
            ErroConversao.raise(6, m_erro);
            return false;
        }
        // The extension follows from the preset's name, matched with its exact case; a name with
        // neither Wav nor MP3 gives mpg. The output is set without an extension, and
        // ArquivoConvertido() gives the full name.
        QString extension = QStringLiteral("mpg");
        if (m_formato.contains(QLatin1String("Wav")))
            extension = QStringLiteral("wav");
        else if (m_formato.contains(QLatin1String("MP3")))
            extension = QStringLiteral("mp3");
        m_convertido = m_saida + QLatin1Char('.') + extension;
        // QFile::copy does not overwrite, so a file left by an earlier run would make the
        // conversion fail.
        QFile::remove(m_convertido);
        if (!QFile::copy(m_entrada, m_convertido))
            return false;
        outputs << m_convertido;
        ProgressoConversao.raise(100, QStringLiteral("Concluído"));
        return true;
    }
    QString ArquivoConvertido() const override { return m_convertido; }
    bool Cancelado() const override { return m_cancelado; }
    QString UltimaMensagemErro() const override { return m_erro; }
    void Cancelar() override { m_cancelado = true; }
    bool Convertendo() const override { return m_convertendo; }

    int runs = 0;
    int failAt = -1;
    std::function<void(int index)> during;
    QStringList outputs;

private:
    QString m_formato, m_entrada, m_saida, m_convertido, m_erro;
    bool m_cancelado = false;
    bool m_convertendo = false;
};

// Makes AUDIO_TS and VIDEO_TS (with one file) in the work folder.
class FakeAuthoring : public vidlark::burner::DvdAuthoring {
public:
    vidlark::ResultadoAutoria author(const vidlark::ProjetoDVD& projeto, const std::function<void(const QString&)>& status) override
    {
        // Counts the sources that exist at this very moment. In the text kept in calls, "2 of 2"
        // shows that the converted files had not been removed before the authoring ran.
        int existing = 0;
        for (const QString& file : projeto.arquivos)
            existing += QFileInfo(file).isFile() ? 1 : 0;
        calls << QStringLiteral("%1 of %2, type %3").arg(existing).arg(projeto.arquivos.size()).arg(projeto.tipo);
        status(QStringLiteral("Processando o arquivo <b>1</b> de <b>%1</b>...").arg(projeto.arquivos.size()));
        if (onStatus)
            onStatus();
        vidlark::ResultadoAutoria result;
        // Comes after the status text and the hook, so a failing run still reports progress first.
        // No folder is made then. The folder's path must end in a slash, since the names are
        // simply appended.
        if (fails) {
            result.textoStatus = QStringLiteral("<b>Atenção</b>: Não foi possível adicionar a pasta <b>") + projeto.pasta + QStringLiteral("VIDEO_TS/</b> ao projeto.");
            result.textoMensagem = QStringLiteral("<b>Atenção</b>: Não foi possível adicionar a pasta <b>") + projeto.pasta + QStringLiteral("VIDEO_TS/*.*</b> ao projeto.");
            return result;
        }
        QDir().mkpath(projeto.pasta + QStringLiteral("AUDIO_TS"));
        QDir().mkpath(projeto.pasta + QStringLiteral("VIDEO_TS"));
        QFile ifo(projeto.pasta + QStringLiteral("VIDEO_TS/VIDEO_TS.IFO"));
        result.sucesso = ifo.open(QIODevice::WriteOnly) && ifo.write("DVDVIDEO-VMG") > 0;
        return result;
    }
    QStringList calls;
    bool fails = false;
    std::function<void()> onStatus; // while the authoring runs
};

// The main window as the burner sees it: it records the balloons and counts the shut-down checks,
// and has no form to offer.
class FakeHost : public vidlark::IMediaHost {
public:
    void VerificarDesligamento() override { ++shutdownChecks; }
    bool NaBandeja() const override { return inTray; }
    void BalloonTipShow(const QString&, const QString& message, int32_t style, int32_t) override { balloons << QStringLiteral("%1 %2").arg(style).arg(message); }
    plat::forms::Form* Formulario() override { return nullptr; }
    int shutdownChecks = 0;
    bool inTray = false;
    QStringList balloons;
};

// The message boxes: every box recorded; questions get the answers given
// (in order), then Yes; other boxes OK.
struct MessageBoxes {
    struct Shown {
        QString prompt;
        int32_t buttons;
        int32_t waitMs;
    };
    std::vector<Shown> shown;
    std::deque<int32_t> answers;

    int32_t operator()(const QString& prompt, int32_t buttons, int32_t waitMs)
    {
        // Recorded before it is answered, so a box that nobody expected still shows in prompts().
        shown.push_back({prompt, buttons, waitMs});
        // 36 is Yes/No with the question icon (4 + 32); 292 adds 256, which makes the second
        // button the default. A question with any other buttons would be answered 1 and take
        // nothing from answers.
        const bool question = buttons == 36 || buttons == 292;
        if (!question)
            return 1;
        // With no answers left, Yes (6) lets a burn go ahead, so a test lists answers only up to
        // the last one that matters.
        if (answers.empty())
            return 6;
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QStringList prompts() const
    {
        QStringList out;
        for (const Shown& s : shown)
            out << s.prompt;
        return out;
    }
    bool saw(const QString& part) const
    {
        for (const Shown& s : shown)
            if (s.prompt.contains(part))
                return true;
        return false;
    }
};

} // namespace burner_test
