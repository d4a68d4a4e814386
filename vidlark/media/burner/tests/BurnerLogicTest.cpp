// The burner's logic without its window: a request value in, and what it
// tells a stand-in window back (the look of a job, the status line and the
// failed rows).

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>

#include "testing/TempHome.h"
#include "testing/WindowLayerFixture.h"
#include "vidlark/media/burner/BurnerProjects.h"
#include "vidlark/media/burner/GravadorCDDVD.h"
#include "vidlark/media/burner/tests/BurnerFakes.h"

namespace burner_test {
namespace {

using vidlark::burner::ControleGravador;
using vidlark::burner::OpcaoGravador;
using vidlark::burner::PedidoGravacao;

// Records what the logic tells its window; the rows are the test's.
class StandInWindow : public vidlark::burner::IJanelaGravador {
public:
    struct Row {
        QString file;
        QString tag;
        bool failed = false;
    };
    std::vector<Row> rows;
    int32_t project = 0;
    QString preset;
    int32_t target = -1;
    QStringList statuses;
    std::vector<bool> burnButton;
    int imageAsked = 0;

    QString Nome() const override { return QStringLiteral("FrmGravadorCDDVD"); }
    uint64_t Janela() const override { return 0; }
    void Centralizar() override {}
    void Descarregar() override {}
    void Status(const QString& texto) override { statuses << texto; }
    void setProgressoMaximo(int32_t) override {}
    void setProgresso(int32_t) override {}
    int32_t ProgressoPorcento() const override { return 0; }
    void setTaskbar(int32_t) override {}
    void BotaoGravar(bool ocupado) override { burnButton.push_back(ocupado); }
    void setTimerDescarregar(bool) override {}
    void setHabilitado(ControleGravador, bool) override {}
    void ListarProjetos(std::span<const vidlark::burner::ProjectType>) override {}
    int32_t Projeto() const override { return project; }
    QString Preset() const override { return preset; }
    void ListarDestinos(const QStringList&) override {}
    int32_t Destino() const override { return target; }
    void setDestino(int32_t item) override { target = item; }
    void ListarVelocidades(const QStringList&) override {}
    QString TextoVelocidade() const override { return {}; }
    void setVelocidade(int32_t) override {}
    void setOpcao(OpcaoGravador, bool) override {}
    void setOpcaoHabilitada(OpcaoGravador, bool) override {}
    void EscolherArquivoImagem() override { ++imageAsked; }
    int32_t Linhas() const override { return int32_t(rows.size()); }
    QString Arquivo(int32_t linha) const override { return rows.at(size_t(linha)).file; }
    QString Marca(int32_t linha) const override { return rows.at(size_t(linha)).tag; }
    void setMarca(int32_t linha, const QString& valor) override { rows.at(size_t(linha)).tag = valor; }
    void setFalha(int32_t linha, bool falha) override { rows.at(size_t(linha)).failed = falha; }
    int32_t LinhaAtual() const override { return -1; }
    void setLinhaAtual(int32_t) override {}
    void RemoverLinha(int32_t linha) override { rows.erase(rows.begin() + linha); }
    void CongelarLista() override {}
    void LiberarLista(bool, bool) override {}
};

class BurnerLogicTest : public testing_support::WindowLayerFixture {
protected:
    BurnerLogicTest() : WindowLayerFixture({true, true, true}) {}

    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        home = std::make_unique<testing_support::TempHome>();
        ASSERT_TRUE(files.isValid());
        // A data disc of MPEG files.
        const vidlark::burner::ProjectType& type = vidlark::burner::ProjectTypes()[5];
        window.project = type.number;
        window.preset = QString::fromUtf8(type.preset);
        engineOwned = std::make_unique<FakeEngine>();
        engine = engineOwned.get();
        auto converterOwned = std::make_unique<FakeConverter>();
        converter = converterOwned.get();
        vidlark::burner::BurnerServices services;
        services.engine = [this] { return std::unique_ptr<plat::disc::DiscEngine>(std::move(engineOwned)); };
        services.messageBox = [this](const QString& p, int32_t b, int32_t w) { return boxes(p, b, w); };
        services.programFolder = QStringLiteral(VIDLARK_PROGRAM_FOLDER);
        services.watchDevices = false;
        logic = std::make_unique<vidlark::burner::GravadorCDDVD>(window, std::move(converterOwned), services);
        logic->Form_Load();
    }

    void TearDown() override
    {
        logic.reset();
        WindowLayerFixture::TearDown();
    }

    void addRow(const QString& name)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("some video");
        window.rows.push_back({path, {}, false});
    }

    bool settle()
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            plat::DoEvents();
            if (!logic->Ocupado() && !logic->CriandoProjeto() && !engine->script.running())
                return true;
            plat::WaitMessageTimeout(5);
        }
        return false;
    }

    std::unique_ptr<testing_support::TempHome> home;
    QTemporaryDir files;
    StandInWindow window;
    MessageBoxes boxes;
    std::unique_ptr<FakeEngine> engineOwned; // until the logic takes it
    FakeEngine* engine = nullptr;
    FakeConverter* converter = nullptr;
    std::unique_ptr<vidlark::burner::GravadorCDDVD> logic;
};

// The write takes its options, the disc name and the image file from the
// request alone: the window has no options to read.
TEST_F(BurnerLogicTest, TheImageIsWrittenAsTheRequestAsks)
{
    addRow(QStringLiteral("a.mp4"));
    addRow(QStringLiteral("b.mp4"));
    for (const bool verify : {true, false}) {
        SCOPED_TRACE(verify);
        PedidoGravacao request;
        request.destino = 0;
        request.opcoes.set(OpcaoGravador::Verificar, verify ? 1 : 0);
        request.nomeDisco = QStringLiteral("FERIAS");
        request.arquivoImagem = files.filePath(QStringLiteral("disco.iso"));
        window.burnButton.clear();
        logic->ComandoGravar(request);
        ASSERT_TRUE(settle());
        ASSERT_FALSE(engine->data.written.isEmpty()) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(engine->data.written.last(), request.arquivoImagem);
        EXPECT_EQ(engine->data.Options.Verify, verify);
        EXPECT_TRUE(engine->data.Options.WriteToImage);
        EXPECT_EQ(engine->data.VolumeLabel, QStringLiteral("FERIAS"));
        EXPECT_EQ(engine->data.root.files.size(), 2u);
        EXPECT_EQ(window.burnButton, (std::vector<bool>{true, false})) << "busy look, then idle";
        EXPECT_FALSE(window.rows[0].failed || window.rows[1].failed);
    }
    EXPECT_EQ(window.imageAsked, 0);
}

// A conversion that fails marks its row and every row after it, and nothing
// is written; a request without its image file asks the window for one.
TEST_F(BurnerLogicTest, FailedRowsAndAMissingImageAreToldToTheWindow)
{
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        addRow(QString::fromLatin1(name));
    converter->failAt = 1;
    PedidoGravacao request;
    request.destino = 0;
    request.arquivoImagem = files.filePath(QStringLiteral("disco.iso"));
    logic->ComandoGravar(request);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(window.rows[0].failed);
    EXPECT_TRUE(window.rows[1].failed && window.rows[2].failed);
    EXPECT_TRUE(engine->data.written.isEmpty());
    EXPECT_TRUE(boxes.saw(QStringLiteral("Erro ao converter o arquivo")));
    EXPECT_TRUE(boxes.saw(QStringLiteral("<b>2</b> erros foram encontrados")));

    const int runs = converter->runs;
    request.arquivoImagem = QStringLiteral("   ");
    logic->ComandoGravar(request);
    EXPECT_EQ(window.imageAsked, 1);
    EXPECT_EQ(converter->runs, runs) << "nothing converted";
}

} // namespace
} // namespace burner_test
