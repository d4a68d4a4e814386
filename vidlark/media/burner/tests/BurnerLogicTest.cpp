// The burner's logic without its window: a request value in (kind, target,
// options, files), and what it tells a stand-in window back (the look of a
// job, the status line, the failed rows and their converted files). The
// stand-in has no rows to read: it only records what it is told.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>

#include "testing/LoopWait.h"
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

// Records what the logic tells its window, row by row as it is told.
class StandInWindow : public vidlark::burner::IJanelaGravador {
public:
    struct Row {
        QString tag;
        bool failed = false;
        // Every converted file told for the row, in order.
        QStringList tagsTold;
    };
    std::vector<Row> rows;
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
    void setTaskbar(int32_t) override {}
    void BotaoGravar(bool ocupado) override { burnButton.push_back(ocupado); }
    void setTimerDescarregar(bool) override {}
    void setHabilitado(ControleGravador, bool) override {}
    void ListarProjetos(std::span<const vidlark::burner::ProjectType>) override {}
    void ListarDestinos(const QStringList&) override {}
    void setDestino(int32_t item) override { target = item; }
    void ListarVelocidades(const QStringList&) override {}
    void setVelocidade(int32_t) override {}
    void setOpcao(OpcaoGravador, bool) override {}
    void setOpcaoHabilitada(OpcaoGravador, bool) override {}
    void EscolherArquivoImagem() override { ++imageAsked; }
    void setMarca(int32_t linha, const QString& valor) override
    {
        row(linha).tag = valor;
        if (!valor.isEmpty())
            row(linha).tagsTold << valor;
    }
    void setFalha(int32_t linha, bool falha) override { row(linha).failed = falha; }
    void setLinhaAtual(int32_t) override {}
    void CongelarLista() override {}
    void LiberarLista() override {}

private:
    Row& row(int32_t linha)
    {
        EXPECT_GE(linha, 0);
        const size_t index = size_t(std::max(linha, 0));
        if (index >= rows.size())
            rows.resize(index + 1);
        return rows[index];
    }
};

class BurnerLogicTest : public testing_support::WindowLayerFixture {
protected:
    BurnerLogicTest() : WindowLayerFixture({true, true, true}) {}

    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        home = std::make_unique<testing_support::TempHome>();
        ASSERT_TRUE(files.isValid());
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

    // A source file for the next requests' list.
    void addRow(const QString& name)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("some video");
        sources << path;
    }

    // A request for the listed sources, of that project type (by default a
    // data disc of MPEG files).
    PedidoGravacao requestOf(int type = 5) const
    {
        PedidoGravacao request;
        const vidlark::burner::ProjectType& kind = vidlark::burner::ProjectTypes().at(size_t(type));
        request.projeto = kind.number;
        request.preset = QString::fromUtf8(kind.preset);
        request.arquivos = sources;
        return request;
    }

    bool settle()
    {
        return testing_support::runLoopUntil([this] { return !logic->Ocupado() && !logic->CriandoProjeto() && !engine->script.running(); });
    }

    std::unique_ptr<testing_support::TempHome> home;
    QTemporaryDir files;
    QStringList sources;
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
        PedidoGravacao request = requestOf();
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
    PedidoGravacao request = requestOf();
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

// The request's kind and files are what is burned; the window told the logic
// neither: its files are converted in the request's order with its kind's
// preset into that kind's work folder, the window hears which file each row
// became, and those files go once written.
TEST_F(BurnerLogicTest, TheRequestsKindAndFilesAreWhatIsBurned)
{
    addRow(QStringLiteral("b.mp4"));
    addRow(QStringLiteral("a.mp4"));
    const struct {
        int type;
        const char* extension;
    } kinds[] = {{5, "mpg"}, {7, "mp3"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.type);
        PedidoGravacao request = requestOf(k.type);
        request.destino = 0;
        request.arquivoImagem = files.filePath(QStringLiteral("disco.iso"));
        window.rows.clear();
        logic->ComandoGravar(request);
        ASSERT_TRUE(settle());
        const QString extension = QString::fromLatin1(k.extension);
        ASSERT_EQ(engine->data.root.files.size(), 2u) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(engine->data.root.files[0].second, QStringLiteral("/b.") + extension);
        EXPECT_EQ(engine->data.root.files[1].second, QStringLiteral("/a.") + extension);
        ASSERT_EQ(window.rows.size(), 2u);
        for (size_t r = 0; r < 2; ++r) {
            const StandInWindow::Row& row = window.rows[r];
            ASSERT_EQ(row.tagsTold.size(), 1);
            EXPECT_EQ(row.tagsTold[0], engine->data.root.files[r].first);
            EXPECT_TRUE(row.tagsTold[0].contains(QStringLiteral("/projeto%1-").arg(k.type))) << row.tagsTold[0].toStdString();
            EXPECT_TRUE(row.tag.isEmpty());
            EXPECT_FALSE(QFile::exists(row.tagsTold[0]));
        }
    }

    // The audio CD has no image: its request is refused before converting.
    const int runs = converter->runs;
    PedidoGravacao cd = requestOf(6);
    cd.destino = 0;
    cd.arquivoImagem = files.filePath(QStringLiteral("cd.iso"));
    logic->ComandoGravar(cd);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(boxes.saw(QStringLiteral("Não é possível criar imagem de cd")));
    EXPECT_EQ(converter->runs, runs);
}

} // namespace
} // namespace burner_test
