// The error handler on a recording host: which errors get their own
// message and which the report, the report's text, the guard against a
// second error, and the order of the end (list saved, children stopped,
// this process ended with its code).

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "ServicesFixture.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/services/RelatorioErros.h"

using namespace vidlark;
using testing_support::ScopedEnv;

namespace {

// Stands in for the program when TratarErroCom runs. Each action adds one word to steps, so a test
// can compare the whole order of calls as a single string, while the two window queries answer
// from flags and leave no trace. Nothing here ends the process, so control comes back to the test,
// which can then look at what the handler left behind.
class RecordingHost : public IErrorHandlerHost {
public:
    bool ReportWindowLoaded() override { return reportOpen; }
    bool UpdateAssistantLoaded() override { return assistantOpen; }
    QString CaptureScreen() override
    {
        // Recorded before the file is written, so the step shows even when shotPath is empty and
        // no picture is made.
        steps << QStringLiteral("capture");
        QFile shot(shotPath);
        if (!shotPath.isEmpty() && shot.open(QIODevice::WriteOnly))
            shot.write("JPEG");
        return shotPath;
    }
    void ShowMessage(const QString& prompt) override
    {
        steps << QStringLiteral("message");
        prompts << prompt;
        // The report text is the guard sentence while a message is up.
        textWhileShowing = TextoRelatorioErros();
    }
    bool SaveListFile() override
    {
        steps << QStringLiteral("save");
        return true;
    }
    void UnloadWindows() override { steps << QStringLiteral("unload"); }
    void ShowReportWindow() override
    {
        steps << QStringLiteral("report");
        // A second error while the report is open comes back at once.
        reportOpen = true;
        // This nested call must add nothing to steps. If it ran through, words such as "capture"
        // would stand between "report" and "wait" and the expected order would no longer match.
        TratarErroCom(*this, QStringLiteral("FrmPrincipal"), QStringLiteral("TimerPendente_Timer()"), 5, QStringLiteral("x"), 0);
        reportOpen = false;
    }
    void WaitForUpdateAssistant() override { steps << QStringLiteral("wait"); }
    void StopChildProcesses() override { steps << QStringLiteral("stop"); }
    void EndProcess(int exitCode) override
    {
        // The exit code becomes part of the step, so code 70 reads "end 70" and a wrong code fails
        // the same comparison as a wrong order.
        steps << QStringLiteral("end %1").arg(exitCode);
    }

    bool reportOpen = false;
    bool assistantOpen = false;
    // Where the capture writes its picture (nothing when empty).
    QString shotPath;
    QStringList steps;
    QStringList prompts;
    QString textWhileShowing;
};

class ErrorHandlerTest : public servicestest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The default locale holds for the whole process. The date pattern expected in the report,
        // dd/MM/yyyy, depends on it, and TearDown sets the C locale again so that later tests
        // don't inherit this one.
        QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
        ScopedEnv* support = new ScopedEnv("VIDLARK_REPORT_SMTP_USER", QStringLiteral("suporte@vidlark.test"));
        m_support.reset(support);
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        m_support.reset();
        ServicesTest::TearDown();
    }

    RecordingHost host;

private:
    std::unique_ptr<ScopedEnv> m_support;
};

} // namespace

// Runs the handler once per error and compares the complete list of steps. On both roads the list
// is saved before any window is shown or unloaded, and the children are stopped just before the
// end.
TEST_F(ErrorHandlerTest, EachErrorNumberTakesItsRoadAndTheProcessEndsAfterTheListWasSaved)
{
    struct Case {
        int32_t number;
        const char* description;
        const char* expectedSteps;
        // Text the message must contain, or null when the error opens the report window instead of
        // a message.
        const char* inPrompt;
    };
    // The number is looked at before the description: 429 gets the ActiveX message although its
    // text says "Automation error". A number without a message of its own is judged by its
    // description in any letter case, so -2147417848 with "AUTOMATION error" gets the automation
    // message, and 5 with "Invalid procedure call" goes to the report.
    const Case cases[] = {
        {429, "Automation error: no object", "capture save message wait stop end 70", "erro de ActiveX"},
        {339, "missing", "capture save message wait stop end 70", "erro de ActiveX"},
        {372, "load", "capture save message wait stop end 70", "erro de ActiveX"},
        {7, "Out of memory", "capture save message wait stop end 70", "Memória insuficiente"},
        {-2147417848, "the AUTOMATION error of an object", "capture save message wait stop end 70", "erro de automação"},
        {5, "Invalid procedure call", "capture save unload report wait stop end 70", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Without this the handler would still hold the error of the previous case and return at
        // once, leaving steps empty.
        reiniciarRelatorioErros();
        host = RecordingHost();
        // Set after the new host is assigned, since that assignment clears the path. With a path,
        // the capture leaves a real file whose removal can be checked.
        host.shotPath = home.filePath(QStringLiteral("12.34.56.78.jpg"));
        // Given a value first, so that the empty one read after the call shows that the handler
        // cleared it.
        SalvarPropriedade(13, QStringLiteral("20240102"));
        TratarErroCom(host, QStringLiteral("FrmGravadorCDDVD"), QStringLiteral("Gravar()"), c.number, QString::fromUtf8(c.description), 12);
        EXPECT_EQ(host.steps.join(u' '), QString::fromLatin1(c.expectedSteps));
        // The picture is gone before the end, with or without a report window.
        EXPECT_FALSE(QFileInfo::exists(host.shotPath));
        EXPECT_TRUE(ArquivoCapturaTela().isEmpty());
        EXPECT_EQ(CarregarPropriedade(13).toString(), QString());
        if (c.inPrompt) {
            ASSERT_EQ(host.prompts.size(), 1);
            EXPECT_TRUE(host.prompts[0].contains(QString::fromUtf8(c.inPrompt))) << host.prompts[0].toStdString();
            EXPECT_TRUE(host.prompts[0].contains(QStringLiteral("suporte@vidlark.test")));
            EXPECT_TRUE(host.textWhileShowing.startsWith(QStringLiteral("Esta variável tem que conter dados")));
        }
    }
    // The ActiveX message repeats the details, in their order.
    reiniciarRelatorioErros();
    host = RecordingHost();
    TratarErroCom(host, QStringLiteral("modGeneral"), QStringLiteral("CriarPlugin()"), 429, QStringLiteral("<sem plug-in>"), 3);
    ASSERT_EQ(host.prompts.size(), 1);
    const QString prompt = host.prompts[0];
    EXPECT_LT(prompt.indexOf(QStringLiteral("Descrição: ")), prompt.indexOf(QStringLiteral("Módulo: modGeneral")));
    EXPECT_LT(prompt.indexOf(QStringLiteral("Módulo: ")), prompt.indexOf(QStringLiteral("Função: CriarPlugin()")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("Linha: 3")));
    // Outside text cannot make markup.
    EXPECT_FALSE(prompt.contains(QStringLiteral("<sem plug-in>")));
}

TEST_F(ErrorHandlerTest, TheMessagesOfferTheSupportAddressOnlyWhenOneIsConfigured)
{
    struct Road {
        int32_t number;
        const char* description;
    };
    // All three end in a message. Error 5 gets there through its description alone; with other
    // words the same number opens the report window.
    const Road roads[] = {{429, "no object"}, {7, "Out of memory"}, {5, "Automation error"}};
    for (const bool configured : {true, false}) {
        // Replaces the fixture's address for one round of the outer loop; nullopt stands for no
        // address configured.
        ScopedEnv support("VIDLARK_REPORT_SMTP_USER",
                          configured ? std::optional<QString>(QStringLiteral("suporte@vidlark.test")) : std::nullopt);
        for (const Road& road : roads) {
            SCOPED_TRACE(road.number);
            reiniciarRelatorioErros();
            host = RecordingHost();
            TratarErroCom(host, QStringLiteral("modGeneral"), QStringLiteral("Main()"), road.number, QString::fromUtf8(road.description), 0);
            ASSERT_EQ(host.prompts.size(), 1);
            const QString& prompt = host.prompts[0];
            if (configured) {
                EXPECT_TRUE(prompt.endsWith(QStringLiteral("suporte técnico através do e-mail: suporte@vidlark.test."))) << prompt.toStdString();
            } else {
                EXPECT_TRUE(prompt.endsWith(QStringLiteral("entre em contato com o suporte técnico."))) << prompt.toStdString();
                EXPECT_FALSE(prompt.contains(QStringLiteral("e-mail"))) << prompt.toStdString();
            }
        }
    }
}

TEST_F(ErrorHandlerTest, TheReportHoldsItsNineLinesAndTheOperatingSystemBlock)
{
    // A negative number, line zero and a line break inside the description all go into the report
    // unchanged. The break spreads the description over two lines of the expected text.
    TratarErroCom(host, QStringLiteral("FrmGravadorCDDVD"), QStringLiteral("Gravar()"), -5, QStringLiteral("Disco\r\ncheio"), 0);
    const QString expected = QStringLiteral(
        "RELATÓRIO DE ERROS - VIDLARK 5.1.04\r\n"
        "\r\n"
        "Formulário: FrmGravadorCDDVD\r\n"
        "Função: Gravar()\r\n"
        "Linha: 0\r\n"
        "Número do erro: -5\r\n"
        "Descrição do erro: Disco\r\ncheio\r\n"
        "Formato da data do Windows: dd/MM/yyyy\r\n"
        "XML instalado: Verdadeiro\r\n");
    EXPECT_EQ(TextoRelatorioErros(), expected);

    // The system's description and the kernel release are passed in, so the result doesn't depend
    // on the machine. PRETTY_NAME becomes Plataforma and VERSION_ID becomes Versão, both without
    // their quotes, and the second argument becomes Revisão.
    const QString block = BlocoSistemaOperacional(
        QStringLiteral("NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
        QStringLiteral("6.1.0-18-amd64"));
    EXPECT_EQ(expected + block, expected
                                    + QStringLiteral("\r\nInformações do Sistema Operacional:\r\n"
                                                     "Plataforma: Debian GNU/Linux 12 (bookworm)\r\n"
                                                     "Versão: 12\r\n"
                                                     "Revisão: 6.1.0-18-amd64"));
    // With no system description at all, the platform falls back to plain "Linux".
    EXPECT_TRUE(BlocoSistemaOperacional(QString(), QStringLiteral("6.1")).contains(QStringLiteral("Plataforma: Linux\r\n")));
    EXPECT_TRUE(CorpoRelatorio(expected, QStringLiteral("ana@exemplo.com")).endsWith(QStringLiteral("\r\n\r\nE-mail do usuário: ana@exemplo.com")));
}

TEST_F(ErrorHandlerTest, ASecondErrorOrAnOpenAssistantReturnsAtOnce)
{
    TratarErroCom(host, QStringLiteral("FrmPrincipal"), QStringLiteral("BaixarArquivos(Verdadeiro)"), 5, QStringLiteral("x"), 0);
    // A copy, taken before the second call, because host.steps itself would change along with it.
    // reportOpen is false again by now, so what stops the second error is the state the first one
    // left.
    const QStringList afterFirst = host.steps;
    // The report's text stays: a later error changes nothing.
    TratarErroCom(host, QStringLiteral("FrmPrincipal"), QStringLiteral("AddLink()"), 5, QStringLiteral("y"), 0);
    EXPECT_EQ(host.steps, afterFirst);
    EXPECT_TRUE(TextoRelatorioErros().contains(QStringLiteral("BaixarArquivos")));

    // Clears the first error, so that only the open assistant can turn the next one away.
    reiniciarRelatorioErros();
    RecordingHost busy;
    busy.assistantOpen = true;
    TratarErroCom(busy, QStringLiteral("XTelaAssistenteAtualizacoes"), QStringLiteral("Form_Load"), 5, QStringLiteral("x"), 0);
    EXPECT_TRUE(busy.steps.isEmpty());
    // The return comes before any report text is written, not just before the first step.
    EXPECT_TRUE(TextoRelatorioErros().isEmpty());
}

TEST_F(ErrorHandlerTest, TheShortDatePatternComesFromTheLocaleAndALongOneIsLeftOut)
{
    // Ten characters, the longest pattern this test expects to be kept.
    EXPECT_EQ(FormatoDataWindows(), QStringLiteral("dd/MM/yyyy"));
    // "yyyy. MM. dd." needs thirteen.
    QLocale::setDefault(QLocale(QStringLiteral("hu_HU")));
    // Makes sure the locale data really gives a pattern that is too long; with a shorter one the
    // empty result below would not be due.
    ASSERT_GT(QLocale().dateFormat(QLocale::ShortFormat).size(), 10);
    EXPECT_EQ(FormatoDataWindows(), QString());
}
