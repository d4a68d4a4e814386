#pragma once
// Set-up of the main window's logic tests: the window's real download grid
// (as its form file designs it) on a form of the headless display, the
// logic over it, and recording stand-ins for the window, the plug-in, the
// download engine, the converter and the copier. Each stand-in does what a
// test scripts and records what it was asked.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "linkwell/LinkwellPlugin.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/shell/Folders.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/progressbar/IProgressBar.h"
#include "vidlark/core/tests/CoreFixture.h"
#include "vidlark/engines/tests/MotorConversaoInerte.h"
#include "vidlark/mainwindow/DownloadGrid.h"
#include "vidlark/mainwindow/MainWindowCore.h"

namespace mainwindowtest {

struct Box {
    QString prompt;
    int32_t buttons = 0;
    int32_t waitMs = 0;
    QString title;
};

class Bar : public vellumark::IProgressBar {
public:
    int32_t Min() const override { return m_min; }
    void setMin(int32_t v) override { m_min = v; }
    int32_t Max() const override { return m_max; }
    void setMax(int32_t v) override { m_max = v; }
    int32_t Value() const override { return m_value; }
    void setValue(int32_t v) override { m_value = v; }
    bool visible = false;

private:
    int32_t m_min = 0, m_max = 100, m_value = 0;
};

class FakeHost : public vidlark::IMainWindowHost {
public:
    std::vector<Box> boxes;
    std::deque<int32_t> answers; // for boxes that ask (a box with none answers 0)
    QStringList balloons;
    std::deque<QString> folders; // folder picker answers ("" cancels)
    int pickerShown = 0;
    QString status;
    std::vector<int32_t> taskbarValues;
    std::vector<int32_t> taskbarStates;
    QStringList totals;
    QStringList info;
    bool timerPendente = false;
    bool minimizar = false, minimizado = false, desligar = false;
    int desligamentos = 0;
    int edicoesFinalizadas = 0;
    Bar conv, copy;
    // Runs at every box, before it answers (to act while it is open).
    std::function<void(const Box&)> onBox;
    // Runs where the window lets the message loop run (none: nothing runs).
    std::function<void()> onDoEvents;

    int32_t MsgBox(const QString& prompt, int32_t buttons, int32_t waitMs, const QString& title) override
    {
        boxes.push_back({prompt, buttons, waitMs, title});
        if (onBox)
            onBox(boxes.back());
        if ((buttons == 36 || buttons == 292) && !answers.empty()) {
            const int32_t a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == 36 || buttons == 292 ? 0 : 1;
    }
    void Balloon(const QString& text, int32_t icon, int32_t) override { balloons << QString::number(icon) + QLatin1Char('|') + text; }
    bool NaBandeja() const override { return minimizar && minimizado; }
    bool DesligarAoConcluir() const override { return desligar; }
    void VerificarDesligamento() override { ++desligamentos; }
    QString Status() const override { return status; }
    void MostrarStatus(const QString& text) override { status = text; }
    void TaskbarProgresso(int32_t p) override { taskbarValues.push_back(p); }
    void TaskbarEstado(int32_t s) override { taskbarStates.push_back(s); }
    void setPonteiro(int16_t) override {}
    vellumark::IProgressBar* Barra(vidlark::BarraProgresso b) override
    {
        return b == vidlark::BarraProgresso::Conversao ? &conv : &copy;
    }
    void MostrarBarra(vidlark::BarraProgresso b, bool v) override { (b == vidlark::BarraProgresso::Conversao ? conv : copy).visible = v; }
    QString SelecionarPasta(const QString&, const QString&) override
    {
        ++pickerShown;
        if (folders.empty())
            return QString();
        const QString f = folders.front();
        folders.pop_front();
        return f;
    }
    void MostrarTotais(const QString& t, const QString& c, const QString& i, const QString& l) override { totals = {t, c, i, l}; }
    void MostrarInformacoesArquivo(const QStringList& v) override { info = v; }
    void setTimerPendente(bool on) override { timerPendente = on; }
    void FinalizarEdicao() override { ++edicoesFinalizadas; }
    void DoEvents() override
    {
        if (onDoEvents)
            onDoEvents();
    }

    // The prompts shown, in order.
    QStringList prompts() const
    {
        QStringList out;
        for (const Box& b : boxes)
            out << b.prompt;
        return out;
    }
};

class FakePlugin : public linkwell::IPlugin {
public:
    // Answers per address asked (popped in order; none left: "").
    std::map<QString, std::deque<QString>> links;
    QStringList asked;
    bool busy = false;
    std::function<void(const QString&)> during; // runs inside each request

    // Sites supported (none given: every address).
    std::function<bool(const QString&)> supported;
    bool IsServerSupported(const QString& url) override { return !supported || supported(url); }
    void SuppertedServers(QStringList&) override {}
    void PornoSuppertedServers(QStringList&) override {}
    QString GetDownloadLink(const QString& Url) override
    {
        asked << Url;
        if (during)
            during(Url);
        QString base = Url;
        const qsizetype rnd = std::max(base.indexOf(QStringLiteral("?rnd=")), base.indexOf(QStringLiteral("&rnd=")));
        if (rnd >= 0)
            base = base.left(rnd);
        auto& queue = links[base];
        if (queue.empty())
            return QString();
        const QString l = queue.front();
        queue.pop_front();
        return l;
    }
    QString Version() const override { return QStringLiteral("1.0"); }
    bool IsBusy() const override { return busy; }
    QString Server() const override { return QString(); }
    void CancelSearch() override {}
    void setHTTPLoadingHandler(std::function<void(const QString&)>) override {}
};

class FakeDownload : public vidlark::IDownloadEngine {
public:
    // Per link: the size the server gives (absent: 0, no answer).
    std::map<QString, int64_t> sizes;
    // Per link: what Baixar does; by default writes `sizes[link]` bytes and succeeds.
    std::map<QString, std::function<bool(const QString& destino)>> scripts;
    QStringList sizeRequests, downloads;
    int cancels = 0;
    bool baixando = false;
    int64_t tamanho = 0;
    std::function<void(const QString& url)> duringSize; // runs inside each size request (as the loop runs there)

    bool Baixando() const override { return baixando; }
    int64_t Tamanho() const override { return tamanho; }
    void setTamanho(int64_t v) override { tamanho = v; }
    int64_t PegarTamanhoDownload(const QString& url, bool) override
    {
        sizeRequests << url;
        if (duringSize)
            duringSize(url);
        const auto it = sizes.find(url);
        return it == sizes.end() ? 0 : it->second;
    }
    bool Baixar(const QString& url, const QString& destino) override
    {
        downloads << url;
        baixando = true;
        bool ok = false;
        const auto script = scripts.find(url);
        if (script != scripts.end()) {
            ok = script->second(destino);
        } else {
            const int64_t n = sizes.count(url) ? sizes[url] : 0;
            tamanho = n;
            if (n > 0) {
                Progresso.raise(50, QStringLiteral("Baixando"));
                ok = writeFile(destino, n);
            } else {
                Erros.raise(QStringLiteral("<b>Atenção</b>: O servidor não retornou o tamanho do arquivo."), 99);
            }
        }
        baixando = false;
        return ok;
    }
    void Cancelar() override
    {
        ++cancels;
        if (duringCancel)
            duringCancel();
    }
    std::function<void()> duringCancel;

    static bool writeFile(const QString& path, int64_t n)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(QByteArray(static_cast<int>(n), 'v')) == n;
    }
};

class FakeConverter : public vidlark::testing_engines::MotorConversaoInerte {
public:
    QString formato, entrada, saida, erro;
    bool falhar = false;
    bool convertendo = false;
    QString convertido;
    QStringList conversions;
    std::function<void()> during; // runs while it converts
    // Presets the presets file knows.
    QStringList presets{QStringLiteral("[Audio] MP3 192Kbps"), QStringLiteral("[AVI] Avi Fullscreen 4:3")};

    void Limpar() override { formato = entrada = saida = erro = convertido = QString(); }
    void setFormato(const QString& v) override { formato = v; }
    QString ArquivoEntrada() const override { return entrada; }
    void setArquivoEntrada(const QString& v) override { entrada = v; }
    void setArquivoSaida(const QString& v) override { saida = v; }
    bool Converter(const QString&) override
    {
        conversions << formato;
        convertendo = true;
        if (during)
            during();
        convertendo = false;
        if (falhar) {
            erro = QStringLiteral("Formato desconhecido.");
            return false;
        }
        convertido = saida + QStringLiteral(".mp3");
        return FakeDownload::writeFile(convertido, 10);
    }
    bool Convertendo() const override { return convertendo; }
    QString UltimaMensagemErro() const override { return erro; }
    QString ArquivoConvertido() const override { return convertido; }
    bool VerificaFormato(const QString& f, const QString&) override { return presets.contains(f); }
};

class FakeCopier : public vidlark::IFileCopier {
public:
    double livre = 1e12;
    bool falhar = false;
    std::function<void()> during;
    QStringList copies;
    // Cancelar was called during the last copy, which then copied nothing.
    bool cancelada = false;
    // When set, the program's own copier makes the copies (after `during`),
    // and a cancel goes to it.
    std::shared_ptr<vidlark::IFileCopier> real;
    bool Copiar(const QString& origem, QString& destino, vellumark::IProgressBar* barra) override
    {
        copies << destino;
        cancelada = false;
        if (during)
            during();
        if (real)
            return real->Copiar(origem, destino, barra);
        return !falhar && !cancelada && QFile::copy(origem, destino);
    }
    void Cancelar() override
    {
        cancelada = true;
        if (real)
            real->Cancelar();
    }
    double EspacoLivre(const QString&) override { return livre; }
    QString ExtensaoArquivo(const QString&) override { return QStringLiteral("flv"); }
};

// The grid of the main window's form file, alone on a form.
inline plat::forms::FormDefinition gridForm()
{
    auto read = plat::forms::FormFile::read(QStringLiteral(MAINWINDOW_FORMS "/FrmPrincipal.json"));
    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmLista");
    if (!read)
        return d;
    d.properties = read.value().properties;
    for (const plat::forms::ControlDefinition& c : read.value().controls)
        if (c.name == QLatin1String("GridDownloads"))
            d.controls.push_back(c);
    return d;
}

class MainWindowTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        form = std::make_unique<plat::forms::Form>(gridForm());
        ASSERT_TRUE(form->Load()) << form->loadError().description.toStdString();
        flex = form->control<vellumark::USFlexGrid>(QStringLiteral("GridDownloads"));
        ASSERT_TRUE(flex);
        ASSERT_EQ(flex->Cols(), 9);
        const auto work = plat::engineWorkFolder(QStringLiteral("download"));
        ASSERT_TRUE(work.ok());
        downloadFolder = work.value();
        folder = home.filePath(QStringLiteral("Vídeos")) + QLatin1Char('/');
        QDir().mkpath(folder);
        makeCore();
    }
    void TearDown() override
    {
        if (core)
            core->detach();
        core.reset();
        form.reset();
        CoreTest::TearDown();
    }

public:
    // Open to the tables of cases that arrange and check from outside.
    void makeCore()
    {
        grid = std::make_shared<vidlark::FlexDownloadGrid>(flex);
        vidlark::MainWindowCorePorts ports{grid, host, download, converter, copier, home.path(), home.filePath(QStringLiteral("ListaPessoal.Tb")),
                                           downloadFolder};
        core = vidlark::MainWindowCore::create(ports);
        core->setPlugin(plugin);
    }
    // A row as the list file or AddLink would leave it.
    int32_t addRow(const QString& url, const QString& title, const QString& format = QStringLiteral("[Audio] MP3 192Kbps"),
                   const QString& status = QStringLiteral("0%"))
    {
        core->AddLink(url, title, format, folder, QStringLiteral("N"), QString(), false);
        const int32_t row = flex->ListCount() - 1;
        flex->setCellText(row, vidlark::coluna::Status, status);
        return row;
    }
    QString cell(int32_t row, int32_t col) const { return flex->CellText(row, col); }
    // The row marked failed, as the queue marks it.
    void markFailed(int32_t row) const { vidlark::RowByKey(*core, flex->RowData(row)).markFailed(); }
    bool failed(int32_t row) const { return flex->CellFontStrikethrough(row, 0) && flex->CellForeColor(row, 0) == 255; }

    std::unique_ptr<plat::forms::Form> form;
    vellumark::USFlexGrid* flex = nullptr;
    std::shared_ptr<vidlark::FlexDownloadGrid> grid;
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    std::shared_ptr<FakePlugin> plugin = std::make_shared<FakePlugin>();
    std::shared_ptr<FakeDownload> download = std::make_shared<FakeDownload>();
    std::shared_ptr<FakeConverter> converter = std::make_shared<FakeConverter>();
    std::shared_ptr<FakeCopier> copier = std::make_shared<FakeCopier>();
    std::shared_ptr<vidlark::MainWindowCore> core;
    QString downloadFolder;
    QString folder;
};

} // namespace mainwindowtest
