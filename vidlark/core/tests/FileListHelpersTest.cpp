// The file-list and form helpers: real clips made with ffmpeg read through
// the real libmediainfo, real files, and forms on the headless display.
#include "vidlark/core/FileListHelpers.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "CoreFixture.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/Units.h"
#include "testing/MediaClips.h"
#include "vellumark/controls/flexgrid/IFlexGrid.h"
#include "vellumark/controls/label/LabelAdapter.h"
#include "vellumark/util/VL.h"

using namespace vidlark;
using testing_support::ClipKind;

namespace {

// An in-memory grid, so the list helpers run without a window. Reads outside the rows or cells
// give an empty text or 0, and writes there are dropped, so a helper that addresses a wrong column
// shows up as a missing text rather than a crash.
class MemoryGrid : public vellumark::IFlexGrid {
public:
    struct Row {
        QStringList cells;
        int32_t data = 0;
    };
    // Tests fill the rows directly. Nothing adds cells later, so a row must start with as many
    // cells as the helper under test will write to.
    std::vector<Row> rows;

    int32_t ListCount() const override { return static_cast<int32_t>(rows.size()); }
    QString CellText(int32_t row, int32_t column) const override
    {
        return valid(row, column) ? rows[static_cast<size_t>(row)].cells[column] : QString();
    }
    void setCellText(int32_t row, int32_t column, const QString& text) override
    {
        if (valid(row, column))
            rows[static_cast<size_t>(row)].cells[column] = text;
    }
    int32_t RowData(int32_t row) const override
    {
        return row >= 0 && row < ListCount() ? rows[static_cast<size_t>(row)].data : 0;
    }

private:
    bool valid(int32_t row, int32_t column) const
    {
        // The row is checked before its cells are counted; in the other order a bad row would
        // index past the vector.
        return row >= 0 && row < ListCount() && column >= 0 && column < rows[static_cast<size_t>(row)].cells.size();
    }
};

class FileListHelpersTest : public coretest::CoreTest {
protected:
    // Deleting the QTemporaryDir removes the clips from disk. It happens after the last test of
    // the suite, because the tests share them, and the pointer is cleared so that a repeated run
    // makes a new folder.
    static void TearDownTestSuite()
    {
        delete s_clips;
        s_clips = nullptr;
    }
    // Made on first use, once per test program.
    static QString clip(ClipKind kind)
    {
        if (!s_clips)
            s_clips = new QTemporaryDir;
        const QString path = s_clips->filePath(testing_support::clipFileName(kind));
        // The file itself marks a clip as made. Callers get the shared path and must copy the clip
        // before changing it.
        if (!QFileInfo::exists(path))
            testing_support::makeClip(s_clips->path(), kind);
        return path;
    }

    // Leaves an empty, closed file, and would empty one that already exists. A failed assertion
    // returns from this helper only, not from the calling test.
    void touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    static QTemporaryDir* s_clips;
};

QTemporaryDir* FileListHelpersTest::s_clips = nullptr;

} // namespace

TEST_F(FileListHelpersTest, TheExtensionOfADownloadComesFromItsContent)
{
    // Named ".flv" as downloads are, whatever they hold.
    struct Case {
        ClipKind kind;
        const char* expected;
    } cases[] = {{ClipKind::Mp4, "mp4"}, {ClipKind::Mp3, "mp3"}, {ClipKind::WebM, "webm"}, {ClipKind::Flv, "flv"}};
    for (const Case& c : cases) {
        // QFile::copy refuses to overwrite, so the kind's number keeps the four download names
        // apart.
        const QString download = home.filePath(QStringLiteral("download-%1.flv").arg(int(c.kind)));
        ASSERT_TRUE(QFile::copy(clip(c.kind), download));
        EXPECT_EQ(ExtensaoArquivo(download), QLatin1String(c.expected)) << c.expected;
    }
    const QString text = home.filePath(QStringLiteral("pagina.flv"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>not a video</body></html>\n");
    f.close();
    // Content that is no media, and a file that does not exist, both end as "flv", and neither may
    // leave an entry in errors.
    EXPECT_EQ(ExtensaoArquivo(text), QStringLiteral("flv"));
    EXPECT_EQ(ExtensaoArquivo(home.filePath(QStringLiteral("nada.flv"))), QStringLiteral("flv"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileListHelpersTest, AFileListGetsSizeDurationAndState)
{
    MemoryGrid grid;
    // The columns are path, size, duration and state. The helper reads the first and fills the
    // other three.
    grid.rows.push_back({{clip(ClipKind::Mp4), "", "", ""}});
    grid.rows.push_back({{clip(ClipKind::Mp3), "", "", ""}});
    // The file is missing and its cells hold old text, which shows that a refresh overwrites them:
    // the size becomes that of 0 bytes, the duration is emptied and the state is still set.
    grid.rows.push_back({{home.filePath(QStringLiteral("sumiu.mp4")), "x", "y", ""}});
    AtualizarLista(grid);

    vellumark::VL vl;
    for (int row : {0, 1}) {
        EXPECT_EQ(grid.CellText(row, 1), vl.VL_FormatarBytes(double(QFileInfo(grid.CellText(row, 0)).size()))) << row;
        EXPECT_EQ(grid.CellText(row, 2), QStringLiteral("00:00:03")) << row;
        EXPECT_EQ(grid.CellText(row, 3), QStringLiteral("Aguardando...")) << row;
    }
    // The sizes above are compared with the formatter's own output, so this fixed suffix is the
    // check that does not depend on it.
    EXPECT_TRUE(grid.CellText(0, 1).endsWith(QStringLiteral(" Kb")));
    EXPECT_EQ(grid.CellText(2, 1), vl.VL_FormatarBytes(0));
    EXPECT_EQ(grid.CellText(2, 2), QString());
    EXPECT_EQ(grid.CellText(2, 3), QStringLiteral("Aguardando..."));

    // Rows by their key; 0 when none has it.
    grid.rows[0].data = 11;
    grid.rows[1].data = 22;
    // Two rows share the key 22, so the search must stop at the first of them, row 1.
    grid.rows[2].data = 22;
    EXPECT_EQ(LocalizarLinha(22, grid), 1);
    EXPECT_EQ(LocalizarLinha(11, grid), 0);
    EXPECT_EQ(LocalizarLinha(99, grid), -1);
    EXPECT_EQ(LocalizarLinha(11, MemoryGrid()), -1);
}

TEST_F(FileListHelpersTest, MediaExtensionsNamesSizesAndTimes)
{
    // Upper and mixed case count as well, and the folder part of a path does no harm.
    for (const char* yes : {"filme.MKV", "a.mp4", "/x/y.3gpp2", "musica.Flac", "v.m4p"})
        EXPECT_TRUE(ExtensaoMidiaValida(QString::fromLatin1(yes))) << yes;
    // Refused are a name without a dot, a dot that belongs to a folder, an extension with a space
    // inside and an empty name.
    for (const char* no : {"filme", "texto.txt", "/pasta.mp4/arquivo", "a.mp 4", ""})
        EXPECT_FALSE(ExtensaoMidiaValida(QString::fromLatin1(no))) << no;

    // Unique names: the number goes before the last element's extension.
    const QString video = home.filePath(QStringLiteral("video.mp4"));
    EXPECT_EQ(NomeArquivoUnico(video), video);
    touch(video);
    touch(home.filePath(QStringLiteral("video(1).mp4")));
    // Both "video.mp4" and "video(1).mp4" are taken by now, so counting goes on to 2. While the
    // name was free it came back unchanged.
    EXPECT_EQ(NomeArquivoUnico(video), home.filePath(QStringLiteral("video(2).mp4")));
    const QString bare = home.filePath(QStringLiteral("video"));
    touch(bare);
    // "video(1).mp4" exists but is a different name, so the bare file still gets 1.
    EXPECT_EQ(NomeArquivoUnico(bare), home.filePath(QStringLiteral("video(1)")));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("my.dir"))));
    const QString inDottedFolder = home.filePath(QStringLiteral("my.dir/clipe"));
    touch(inDottedFolder);
    // The only dot is in the folder's name. Splitting the whole path at its last dot would give
    // "my(1).dir/clipe", in a folder that does not exist.
    EXPECT_EQ(NomeArquivoUnico(inDottedFolder), home.filePath(QStringLiteral("my.dir/clipe(1)")));

    // Sizes beyond 2 GiB.
    const QString big = home.filePath(QStringLiteral("grande.bin"));
    touch(big);
    // Truncating upwards sets the length without writing the data. 3 << 30 is 3221225472, above
    // the 2147483647 a signed 32-bit size can hold, so a narrowed result would differ.
    ASSERT_EQ(::truncate(QFile::encodeName(big).constData(), 3LL << 30), 0);
    EXPECT_EQ(TamanhoArquivo(big), 3LL << 30);
    EXPECT_EQ(TamanhoArquivo(home.filePath(QStringLiteral("nada"))), 0);
    EXPECT_EQ(TamanhoArquivo(home.path()), 0);

    // Halves round to the even second: 59.5 and 60.5 both become 60, while 61.5 becomes 62. The
    // hours neither wrap at 24 nor stop at two digits, so 90000 is 25:00:00. The sign is dropped,
    // and a value that is no number counts as zero.
    struct Time {
        double seconds;
        const char* text;
    } times[] = {{0, "00:00:00"},      {3725, "01:02:05"},     {59.5, "00:01:00"},        {60.5, "00:01:00"},
                 {61.5, "00:01:02"},   {40000, "11:06:40"},    {90000, "25:00:00"},       {-75, "00:01:15"},
                 {360000, "100:00:00"}, {std::nan(""), "00:00:00"}};
    for (const Time& t : times)
        EXPECT_EQ(FormatarTempo(t.seconds), QLatin1String(t.text)) << t.seconds;

    EXPECT_EQ(NuloParaTexto(QVariant()), QString());
    // A variant that has a type but no value is another case than the invalid one above; both must
    // give an empty text.
    EXPECT_EQ(NuloParaTexto(QVariant(QMetaType::fromType<QString>())), QString());
    EXPECT_EQ(NuloParaTexto(42), QStringLiteral("42"));
    EXPECT_EQ(NuloParaTexto(QStringLiteral("texto")), QStringLiteral("texto"));
    EXPECT_EQ(NomeProdutoSemEspacos(), QStringLiteral("Vidlark"));
}

TEST_F(FileListHelpersTest, AStatusLineIsCentredInPixelAndTwipsForms)
{
    for (const plat::forms::ScaleMode mode : {plat::forms::ScaleMode::Pixels, plat::forms::ScaleMode::Twips}) {
        plat::forms::FormDefinition definition;
        definition.name = QStringLiteral("FrmStatus");
        definition.properties.WriteProperty(QStringLiteral("Width"), 9000, 0);
        definition.properties.WriteProperty(QStringLiteral("Height"), 3000, 0);
        plat::forms::ControlDefinition label;
        label.className = QStringLiteral("VB.Label");
        label.name = QStringLiteral("lblStatus");
        label.left = 30;
        label.top = 300;
        label.width = 600;
        label.height = 300;
        // Without AutoSize the label would keep its width of 600 and the new caption would not
        // take part in the centring.
        label.properties.WriteProperty(QStringLiteral("AutoSize"), true, false);
        definition.controls.push_back(label);
        plat::forms::Form form(definition);
        ASSERT_TRUE(form.Load());
        form.surface().setScaleMode(mode);
        auto* lbl = form.control<plat::forms::Label>(QStringLiteral("lblStatus"));
        ASSERT_TRUE(lbl);

        vellumark::LabelAdapter adapter(*lbl);
        // The width is in the form's current scale, whereas the label's own Left and Width are in
        // twips in both modes. The helper has to bring the two together.
        const float width = form.surface().ScaleWidth();
        CentralizarTexto(adapter, width, QStringLiteral("Convertendo o arquivo, aguarde..."));
        EXPECT_EQ(lbl->Caption(), QStringLiteral("Convertendo o arquivo, aguarde..."));
        ASSERT_GT(lbl->Width(), 600); // sized to the new caption before centring
        // One pixel is 15 twips here. With a client width of 600 pixels and a label of 3000 twips,
        // the label is 200 pixels wide, the margin is (600 - 200) / 2 = 200 pixels, and Left is
        // 3000 twips.
        const double perUnit = mode == plat::forms::ScaleMode::Pixels ? 15.0 : 1.0;
        const double expectedTwips = (width - lbl->Width() / perUnit) / 2 * perUnit;
        EXPECT_NEAR(lbl->Left(), expectedTwips, 1.0) << int(mode);
        // Centred in the form's client area whatever the scale.
        const double clientTwips = form.surface().widthPixels() * 15.0;
        // Equal margins mean that twice Left plus the width fills the client area, as 2 * 3000 +
        // 3000 = 9000. Doubling Left doubles its rounding error, hence the tolerance of 2.
        EXPECT_NEAR(lbl->Left() * 2 + lbl->Width(), clientTwips, 2.0) << int(mode);
        form.Unload();
    }
}

TEST_F(FileListHelpersTest, ClosingEveryWindowButTheOneToKeep)
{
    // The test owns the forms through unique_ptr, so an unloaded one still exists and can be asked
    // whether it is loaded.
    auto make = [](const char* name) {
        plat::forms::FormDefinition d;
        d.name = QString::fromLatin1(name);
        return std::make_unique<plat::forms::Form>(d);
    };
    auto main1 = make("FrmPrincipal"), main2 = make("FrmPrincipal"), about = make("FrmSobre"), other = make("FrmHistorico");
    for (auto* f : {main1.get(), main2.get(), about.get(), other.get()})
        ASSERT_TRUE(f->Load());
    // The second "FrmPrincipal" stays loaded too although it is another object: the forms differ
    // only in their names, so the form to keep is matched by name and not by its address.
    DescarregarFormularios(main1.get());
    EXPECT_TRUE(main1->isLoaded());
    EXPECT_TRUE(main2->isLoaded());
    EXPECT_FALSE(about->isLoaded());
    EXPECT_FALSE(other->isLoaded());
    // With no form to keep, the two main windows go as well and the list of forms is left empty.
    DescarregarFormularios(nullptr);
    EXPECT_FALSE(main1->isLoaded());
    EXPECT_FALSE(main2->isLoaded());
    EXPECT_TRUE(plat::forms::Forms().empty());
}
