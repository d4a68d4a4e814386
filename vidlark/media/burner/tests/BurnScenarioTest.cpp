// Burns from the click to the idle window, against a scripted drive: the
// disc checks, erasing, writing and its failures, cancelling a conversion
// or a write, verification; each ends with the window's message and its
// idle look, and the shut-down countdown only after a burn that succeeded.

#include <gtest/gtest.h>

#include "platform/forms/Timer.h"
#include "vidlark/media/burner/tests/BurnerFixture.h"

namespace burner_test {
namespace {

// Readiness follows from the type: everything but None counts as a loaded medium.
MediaInfo medium(int32_t type, bool cd, bool dvd, bool rewritable, int32_t status)
{
    MediaInfo m;
    m.MediaType = type;
    m.IsReady = type != MediaType::None;
    m.IsCD = cd;
    m.IsDVD = dvd;
    m.IsRewritable = rewritable;
    m.Status = status;
    return m;
}

const MediaInfo kNoMedium = medium(MediaType::None, false, false, false, MediaStatus::Unusable);
const MediaInfo kCdRBlank = medium(MediaType::CdR, true, false, false, MediaStatus::Blank);
const MediaInfo kCdRwUsed = medium(MediaType::CdRw, true, false, true, MediaStatus::Appendable);
const MediaInfo kDvdRClosed = medium(MediaType::DvdR, false, true, false, MediaStatus::Closed);
const MediaInfo kDvdRBlank = medium(MediaType::DvdR, false, true, false, MediaStatus::Blank);

// When the test clicks the burn button a second time, which while a burn runs is a request to
// cancel it.
enum class Click { None, DuringConversion, DuringWrite };

// One burn: the state of drive, list and options before the click, then what must be true at the
// end. The table names its fields, so they have to stay in the order declared here, and a field
// left out takes its default: one file, ample space, no erasing, no failure.
struct Scenario {
    const char* name;
    int32_t project;
    MediaInfo media;
    int files = 1;
    int32_t freeBlocks = 2000000;
    bool erase = false;
    FakeDevice::EraseOutcome eraseOutcome = FakeDevice::EraseOutcome::Done;
    int32_t failureKind = 0;
    int32_t mismatchAt = 0;
    // Counts conversions from 0, unlike mismatchAt, which counts files from 1 and uses 0 for none.
    int converterFailAt = -1;
    Click click = Click::None;
    std::deque<int32_t> answers{}; // to the questions in order (the first: go ahead with the burn)
    // What the window ends with.
    const char* message;
    bool written;
    bool countdown;
};

// Makes a failing case print its name in place of the raw bytes of the struct.
void PrintTo(const Scenario& s, std::ostream* os)
{
    *os << s.name;
}

class BurnScenarioTest : public BurnerFixture, public ::testing::WithParamInterface<Scenario> {};

TEST_P(BurnScenarioTest, EndsWithItsMessageAndTheIdleWindow)
{
    const Scenario& s = GetParam();
    FakeDevice& drive = engine->addDevice(QStringLiteral("/dev/sr0"));
    drive.media = s.media;
    drive.freeBlocks = s.freeBlocks;
    drive.erase = s.eraseOutcome;
    // An erasure that never reports its end can only finish by the logic's own limit. The fake
    // clock is moved one millisecond past it, so the test does not wait in real time.
    drive.onNeverEnds = [this] { clock->advance(vidlark::burner::GravadorCDDVD::EraseWaitLimitMs + 1); };
    converter->failAt = s.converterFailAt;
    open();
    // Item 0 is the image file, so the first recorder is item 1.
    ASSERT_EQ(targets().ListIndex(), 1) << "the recorder is selected";
    projects().setListIndex(s.project);
    QStringList files;
    // The extension has to suit the project type: audio projects get mp3 sources, the others mp4.
    // The list count checked below shows that none was turned away.
    for (int i = 0; i < s.files; ++i)
        files << source(QStringLiteral("faixa %1.%2").arg(i + 1).arg(vidlark::burner::isAudioProject(s.project) ? QStringLiteral("mp3") : QStringLiteral("mp4")));
    drop(files);
    ASSERT_EQ(grid().ListCount(), s.files);
    option(1).setValue(s.erase ? 1 : 0);
    // Verification is ticked only for the mismatch case; without it the scripted write raises no
    // verification events and mismatchAt has no effect.
    option(6).setValue(s.mismatchAt > 0 ? 1 : 0);
    // Shutting down is ticked in every scenario, so whether the countdown runs depends on how the
    // burn ended and not on the option.
    option(7).setValue(1);
    boxes.answers = s.answers;
    // Both projects get the failure, since the project type decides which of them does the
    // writing. The outcome must be set before the click: the scripted write copies it when it
    // starts.
    fake().data.outcome.failureKind = fake().audio.outcome.failureKind = s.failureKind;
    fake().data.outcome.mismatchAt = s.mismatchAt;
    bool clicked = false;
    // Index 1 is the second file, so the scenario needs at least two: one is already converted
    // when the click arrives.
    if (s.click == Click::DuringConversion)
        converter->during = [&](int index) {
            if (index == 1)
                form->USBtn_Click(0);
        };
    if (s.click == Click::DuringWrite)
        fake().data.outcome.onStage = [&](int32_t stage) {
            // A scripted write reports Writing twice, at 50 and at 100 percent. The flag is set
            // before the click, so a Writing event that comes while the click is still being
            // handled cannot click again.
            if (stage == BurnStage::Writing && !clicked) {
                clicked = true;
                form->USBtn_Click(0);
            }
        };

    // The click only sets the burn going. The drive's events come one per pass of the message
    // loop, so nothing can be checked until settle() has returned.
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());

    EXPECT_TRUE(boxes.saw(QString::fromUtf8(s.message))) << boxes.prompts().join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(!fake().data.written.isEmpty() || !fake().audio.written.isEmpty(), s.written);
    EXPECT_EQ(control<plat::forms::Timer>("TimerUnload")->Enabled(), s.countdown);
    EXPECT_TRUE(idleLook()) << status().toStdString();
    // Unused answers mean that a question the scenario counts on never appeared. In {6, 7} the
    // first question gets Yes and the second No, so these cases also prove that the second one was
    // asked.
    EXPECT_EQ(boxes.answers.size(), 0u) << "every question given an answer was asked";
}

const Scenario kScenarios[] = {
    {.name = "NoMedium", .project = 5, .media = kNoMedium, .answers = {6, 7}, .message = "Por favor insira uma mídia antes de continuar.", .written = false, .countdown = false},
    {.name = "ClosedDvdR", .project = 3, .media = kDvdRClosed, .answers = {6, 7},
     .message = "Por favor insira uma mídia de <b>DVD vazia ou regravável</b> antes de continuar.", .written = false, .countdown = false},
    {.name = "DvdProjectOnCd", .project = 0, .media = kCdRBlank, .answers = {6, 7}, .message = "requer uma mídia do tipo <b>DVD</b>.", .written = false, .countdown = false},
    {.name = "TooSmall", .project = 7, .media = kCdRBlank, .freeBlocks = 10, .answers = {6, 7},
     .message = "O espaço livre no disco carregado é <b>20,0 Kb</b>.", .written = false, .countdown = false},
    {.name = "BlankCdForAudio", .project = 6, .media = kCdRBlank, .files = 2, .message = "<b>Atenção</b>: Disco gravado com sucesso.", .written = true, .countdown = true},
    {.name = "UsedCdRwWithoutErase", .project = 6, .media = kCdRwUsed, .answers = {6, 7},
     .message = "Por favor insira uma mídia de <b>CD vazia ou regravável</b> antes de continuar.", .written = false, .countdown = false},
    {.name = "UsedCdRwErasedFirst", .project = 6, .media = kCdRwUsed, .erase = true, .message = "<b>Atenção</b>: Disco gravado com sucesso.", .written = true, .countdown = true},
    {.name = "EraseFails", .project = 6, .media = kCdRwUsed, .erase = true, .eraseOutcome = FakeDevice::EraseOutcome::Failed,
     .message = "<b>Atenção</b>: Não foi possível apagar o disco.", .written = false, .countdown = false},
    {.name = "EraseDoesNotStart", .project = 7, .media = kCdRwUsed, .erase = true, .eraseOutcome = FakeDevice::EraseOutcome::NotStarted,
     .message = "<b>Atenção</b>: Não foi possível apagar o disco.", .written = false, .countdown = false},
    {.name = "EraseNeverEnds", .project = 7, .media = kCdRwUsed, .erase = true, .eraseOutcome = FakeDevice::EraseOutcome::NeverEnds,
     .message = "<b>Atenção</b>: Não foi possível apagar o disco.", .written = false, .countdown = false},
    {.name = "DriveRemovedDuringErase", .project = 7, .media = kCdRwUsed, .erase = true, .eraseOutcome = FakeDevice::EraseOutcome::DriveRemoved,
     .message = "<b>Atenção</b>: Erro de dispositivo: (5)   A unidade foi removida.\r\n(0) /dev/sr0", .written = false, .countdown = false},
    {.name = "DeviceError", .project = 7, .media = kCdRBlank, .failureKind = 1,
     .message = "<b>Atenção</b>: Erro de dispositivo: (131388) SCSI error on write\r\n/dev/sr0 - 3 0C 00", .written = true, .countdown = false},
    {.name = "OutputFileError", .project = 7, .media = kCdRBlank, .failureKind = 2,
     .message = "<b>Atenção</b>: Erro de arquivo de saída: (13) O arquivo não pôde ser gravado em <b>/tmp/</b>.<br><br>70 - Permissão negada ao acessar o "
                "diretório/arquivo especificado.\r\n'/tmp/x'", .written = true, .countdown = false},
    {.name = "SourceFileError", .project = 7, .media = kCdRBlank, .failureKind = 3,
     .message = "<b>Atenção</b>: Erro de Arquivo fonte: (13) Permission denied\r\n'/tmp/x'", .written = true, .countdown = false},
    {.name = "WriteError", .project = 7, .media = kCdRBlank, .failureKind = 4, .message = "<b>Atenção</b>: Erro ao escrever: (4) falha simulada", .written = true,
     .countdown = false},
    {.name = "SystemError", .project = 7, .media = kCdRBlank, .failureKind = 5, .message = "<b>Atenção</b>: Erro de sistema: (28) falha simulada", .written = true,
     .countdown = false},
    {.name = "ConversionFails", .project = 7, .media = kCdRBlank, .files = 3, .converterFailAt = 1,
     .message = "<b>Atenção</b>: <b>2</b> erros foram encontrados durante o processo de conversão dos arquivos.", .written = false, .countdown = false},
    {.name = "CancelDuringConversion", .project = 7, .media = kCdRBlank, .files = 3, .click = Click::DuringConversion,
     .message = "<b>Atenção</b>: <b>3</b> erros foram encontrados durante o processo de conversão dos arquivos.", .written = false, .countdown = false},
    {.name = "CancelDuringWrite", .project = 5, .media = kDvdRBlank, .click = Click::DuringWrite, .message = "<b>Atenção</b>: Gravação cancelada.", .written = true,
     .countdown = true},
    {.name = "VerificationMismatch", .project = 8, .media = kCdRBlank, .files = 2, .mismatchAt = 2,
     .message = "<b>Atenção</b>: disco gravado, mas a verificação falhou em <b>1</b> arquivos.", .written = true, .countdown = false},
    {.name = "DvdVideoWritten", .project = 2, .media = kDvdRBlank, .files = 2, .message = "<b>Atenção</b>: Disco gravado com sucesso.", .written = true, .countdown = true},
};

// The scenario's name becomes part of the test's name, so it must be unique and made of letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(Burns, BurnScenarioTest, ::testing::ValuesIn(kScenarios), [](const auto& info) { return std::string(info.param.name); });

// The burn button clicked while a burn's last box is up (the loop runs
// under it): the window is still that burn's, and the click is refused as
// busy. It neither starts another burn nor asks to cancel the ended write.
TEST_F(BurnerFixture, AClickUnderABurnsLastBoxIsRefusedAsBusy)
{
    // Three ways for a burn to end, each with a piece of its last box's text: a failed conversion,
    // which never reaches the drive, a failed write and a success.
    const struct {
        const char* box;
        int converterFailAt;
        int32_t failureKind;
        bool written;
    } cases[] = {
        {"erros foram encontrados durante o processo de conversão", 0, 0, false},
        {"Erro ao escrever: (4) falha simulada", -1, 4, true},
        {"Disco gravado com sucesso.", -1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        form.reset();
        freshStandIns();
        boxes.shown.clear();
        engine->addDevice(QStringLiteral("/dev/sr0")).media = kCdRBlank;
        converter->failAt = c.converterFailAt;
        vidlark::burner::BurnerServices services = standInServices();
        bool clicked = false;
        // Wraps the recording boxes: the box is noted and answered first, then the click is made
        // before the call returns, so the logic is still inside its last box when the click
        // arrives.
        services.messageBox = [&](const QString& prompt, int32_t buttons, int32_t waitMs) {
            const int32_t answer = boxes(prompt, buttons, waitMs);
            // The flag is exchanged only once the text matches, and before the click, so boxes
            // raised by the click itself cannot click again.
            if (prompt.contains(QString::fromUtf8(c.box)) && !std::exchange(clicked, true))
                form->USBtn_Click(0);
            return answer;
        };
        openWith(services);
        projects().setListIndex(7);
        drop({source(QStringLiteral("faixa.mp3"))});
        fake().data.outcome.failureKind = c.failureKind;
        form->USBtn_Click(0);
        ASSERT_TRUE(settle());

        EXPECT_TRUE(clicked) << boxes.prompts().join(QStringLiteral("\n")).toStdString();
        EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Atenção</b>: O aplicativo está ocupado."))) << boxes.prompts().join(QStringLiteral("\n")).toStdString();
        // The one question is the first click's. A second would mean that the click under the box
        // had got as far as asking to burn or to cancel.
        EXPECT_EQ(boxes.prompts().filter(QStringLiteral("Deseja realmente")).size(), 1) << boxes.prompts().join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(converter->runs, 1);
        // The failed conversion must leave this at 0; the other two cases write once, and a second
        // entry would be a second burn.
        EXPECT_EQ(fake().data.written.size(), c.written ? 1 : 0);
        EXPECT_TRUE(idleLook()) << status().toStdString();
    }
}

} // namespace
} // namespace burner_test
