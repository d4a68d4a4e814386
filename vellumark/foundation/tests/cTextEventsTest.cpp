#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/data/SqliteConnection.h"
#include "vellumark/foundation/cTextEvents.h"

using namespace vellumark;

namespace {

// A text box as far as completion uses it; setting the text puts the caret
// at the start, as a text box does.
class FakeText : public plat::forms::EditText {
public:
    QString text;
    int32_t start = 0;
    int32_t length = 0;

    QString Text() const override { return text; }
    void setText(const QString& t) override
    {
        text = t;
        start = 0;
        length = 0;
    }
    int32_t SelStart() const override { return start; }
    void setSelStart(int32_t s) override
    {
        start = std::clamp<int32_t>(s, 0, static_cast<int32_t>(text.size()));
        length = 0;
    }
    int32_t SelLength() const override { return length; }
    void setSelLength(int32_t l) override { length = std::clamp<int32_t>(l, 0, static_cast<int32_t>(text.size()) - start); }
    QString SelText() const override { return text.mid(start, length); }
    void setSelText(const QString& t) override
    {
        text = text.left(start) + t + text.mid(start + length);
        start += static_cast<int32_t>(t.size());
        length = 0;
    }

    // The user types: the typed text replaces the selection.
    void type(cTextEvents& completion, const QString& typed)
    {
        completion.Texto_Verificar(0);
        setSelText(typed);
        completion.Texto_AutoCompletar(*this);
    }
};

class TextEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        auto db = plat::data::SqliteConnection::open(m_dir.filePath(QStringLiteral("cidades.db")));
        ASSERT_TRUE(db);
        m_db = std::move(db).value();
        ASSERT_TRUE(m_db->execute(QStringLiteral("CREATE TABLE cidades (nome TEXT, pais TEXT)")));
        const char* rows[][2] = {{"Brasil", "Brasil"}, {"Bruxelas", "Bélgica"}, {"Brasil", "Brasil"},
                                 {"D'Ávila", "Portugal"}, {"100% Pura", "Chile"}, {"100 Reais", "Peru"},
                                 {"Amsterdã", "Holanda"}, {"Bra_ga", "Portugal"}};
        for (auto& r : rows)
            ASSERT_TRUE(m_db->execute(QStringLiteral("INSERT INTO cidades VALUES (?, ?)"),
                                      {QString::fromUtf8(r[0]), QString::fromUtf8(r[1])}));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<plat::data::SqliteConnection> m_db;
};

} // namespace

TEST_F(TextEventsTest, CompletesAndSelectsTheCompletedPart)
{
    cTextEvents completion;
    completion.Texto_Inicializar(m_db.get(), QStringLiteral("cidades"), QStringLiteral("nome"));
    FakeText box;
    box.type(completion, QStringLiteral("Bra"));
    EXPECT_EQ(box.text, QStringLiteral("Brasil"));
    EXPECT_EQ(box.SelText(), QStringLiteral("sil"));

    // Backspace removes the selection; that change is not completed again.
    completion.Texto_Verificar(8);
    box.setSelText(QString());
    completion.Texto_AutoCompletar(box);
    EXPECT_EQ(box.text, QStringLiteral("Bra"));

    // A text that matches nothing stays and sends the search to the top.
    box.setText(QString());
    box.type(completion, QStringLiteral("Xy"));
    EXPECT_EQ(box.text, QStringLiteral("Xy"));
    EXPECT_EQ(completion.currentPosition(), 1);

    FakeText empty;
    completion.Texto_AutoCompletar(empty);
    EXPECT_TRUE(empty.text.isEmpty());
}

TEST_F(TextEventsTest, QuotesAndWildcardsAreLiteral)
{
    cTextEvents completion;
    completion.Texto_Inicializar(m_db.get(), QStringLiteral("cidades"), QStringLiteral("nome"));
    struct Case {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"D'", "D'Ávila"},
        {"100%", "100% Pura"},
        {"100 ", "100 Reais"},
        {"%", "%"},           // no value starts with "%"
        {"Bra_", "Bra_ga"},   // "_" is no single-character wildcard
        {"'", "'"},
        {"' OR 1=1 --", "' OR 1=1 --"},
    };
    for (const Case& c : cases) {
        FakeText box;
        box.type(completion, QString::fromUtf8(c.typed));
        EXPECT_EQ(box.text, QString::fromUtf8(c.expected)) << c.typed;
        completion.Texto_Verificar(0);
    }
    EXPECT_TRUE(m_db->execute(QStringLiteral("SELECT count(*) FROM cidades")));
}

TEST_F(TextEventsTest, SearchStartsAtTheCurrentRecordAndTriesEveryField)
{
    cTextEvents completion;
    completion.Texto_Inicializar(m_db.get(), QStringLiteral("cidades"), QStringLiteral("nome"));
    FakeText box;
    box.type(completion, QStringLiteral("Bru")); // a hit on a later record
    EXPECT_EQ(box.text, QStringLiteral("Bruxelas"));
    FakeText other;
    other.type(completion, QStringLiteral("Bras")); // only an earlier record matches: missed
    EXPECT_EQ(other.text, QStringLiteral("Bras"));
    other.type(completion, QStringLiteral("i")); // the miss went to the top: found now
    EXPECT_EQ(other.text, QStringLiteral("Brasil"));

    cTextEvents twoFields;
    twoFields.Texto_Inicializar(m_db.get(), QStringLiteral("cidades"), QStringLiteral("nome,pais"));
    FakeText country;
    country.type(twoFields, QStringLiteral("Hol"));
    EXPECT_EQ(country.text, QStringLiteral("Holanda"));

    // New rows show after re-reading.
    ASSERT_TRUE(m_db->execute(QStringLiteral("INSERT INTO cidades VALUES ('Zurique', 'Suíça')")));
    FakeText late;
    late.type(completion, QStringLiteral("Zu"));
    EXPECT_EQ(late.text, QStringLiteral("Zu"));
    completion.Texto_AtualizarDados();
    late.setText(QString());
    late.type(completion, QStringLiteral("Zu"));
    EXPECT_EQ(late.text, QStringLiteral("Zurique"));

    // A closed completion, or one over a bad table, does nothing.
    completion.Texto_Finalizar();
    FakeText after;
    after.type(completion, QStringLiteral("Bra"));
    EXPECT_EQ(after.text, QStringLiteral("Bra"));
    cTextEvents broken;
    broken.Texto_Inicializar(m_db.get(), QStringLiteral("nada"), QStringLiteral("nome"));
    after.type(broken, QStringLiteral("s"));
    EXPECT_EQ(after.text, QStringLiteral("Bras"));
}

// Table and column names reach the statements only as plain identifiers:
// anything else gives an object without records, whatever the text could
// have done to the statement.
TEST_F(TextEventsTest, NamesThatAreNotIdentifiersFindNothing)
{
    const char* names[][2] = {{"cidades", "nome FROM cidades --"}, {"cidades; DROP TABLE cidades", "nome"},
                              {"cidades", "nome,"},             {"cidades", "1nome"},
                              {"cid ades", "nome"},             {"cidades", "nome,pais)"}, {"(SELECT nome, pais FROM cidades)", "nome"}};
    for (auto& n : names) {
        cTextEvents completion;
        completion.Texto_Inicializar(m_db.get(), QString::fromLatin1(n[0]), QString::fromLatin1(n[1]));
        FakeText box;
        box.type(completion, QStringLiteral("Bru"));
        EXPECT_EQ(box.text, QStringLiteral("Bru")) << n[0] << " / " << n[1];
    }
    auto rows = m_db->execute(QStringLiteral("SELECT COUNT(*) FROM cidades"));
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows.value()->moveFirst());
    EXPECT_EQ(rows.value()->text(0), QStringLiteral("8"));

    // Blanks around the commas are no part of the names.
    cTextEvents spaced;
    spaced.Texto_Inicializar(m_db.get(), QStringLiteral("cidades"), QStringLiteral("nome , pais"));
    FakeText box;
    box.type(spaced, QStringLiteral("Bél"));
    EXPECT_EQ(box.text, QStringLiteral("Bélgica"));
}
