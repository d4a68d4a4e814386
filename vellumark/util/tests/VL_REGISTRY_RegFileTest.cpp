/*
 * Exercises the REGEDIT4 text format in both directions: ExportToReg writes a registry tree to a
 * file and ImportFromReg applies one back. The fixture shares one store between the registry under
 * test and the helpers, so trees are prepared and inspected directly while the transfer goes
 * through the file. Round trips compare a dump taken before the export with one taken after
 * deleting the tree and importing it, so the delete must come in between. Other tests feed
 * hand-written files to pin what is skipped, what fails the result and what stops the reading.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/runtime/Windows1252.h"
#include "testing/TempHome.h"
#include "vellumark/util/VL_REGISTRY.h"

using namespace plat;
using vellumark::VL_REGISTRY;

namespace {

// Keeps the progress texts in arrival order, so a test can check which keys the export announced
// and in what sequence.
class Recorder : public vellumark::VL_REGISTRY_Output {
public:
    void setText(const QString& text) override { texts << text; }
    QStringList texts;
};

class RegFileTest : public ::testing::Test {
protected:
    // Returns a marker text when the file cannot be opened, so a missing export shows up as a
    // mismatch and is not taken for an empty file.
    QByteArray readFile(const QString& name)
    {
        QFile f(home.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The text goes to the file in the code page.
    QString writeFile(const QString& name, const QString& text)
    {
        // The QFile is local, so it is closed and its data written out by the time the caller
        // passes the returned name to ImportFromReg.
        QFile f(home.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toWindows1252(text));
        return f.fileName();
    }
    RegistryKey key(const QString& path)
    {
        auto k = store->createKey(RegistryHive::CurrentUser, path);
        EXPECT_TRUE(k);
        return *k;
    }
    // Every key below `path` with its values, as text, for comparing trees.
    QStringList dump(const QString& path)
    {
        // Depth first: the key line, its values, then the dump of each sub-key. A value line is
        // name, type number and raw bytes in hex, so a change of type shows even if the text reads
        // the same.
        QStringList out;
        auto k = store->openKey(RegistryHive::CurrentUser, path);
        if (!k)
            return {"<no key " + path + ">"};
        out << "[" + path + "]";
        const auto values = k->values();
        const auto names = k->subkeyNames();
        QStringList lines; // the file orders values by type
        for (const auto& v : *values)
            lines << QString("%1|%2|%3").arg(v.name).arg(int(v.type)).arg(QString::fromLatin1(v.data.toHex()));
        lines.sort();
        out += lines;
        for (const QString& s : *names)
            out += dump(path + "\\" + s);
        return out;
    }

    // Declaration order matters: home is built before userStore() is called, and store before reg,
    // which is constructed from it.
    testing_support::TempHome home;
    std::shared_ptr<RegistryStore> store = RegistryStore::userStore();
    VL_REGISTRY reg{store};
};

TEST_F(RegFileTest, ExportWritesTheKeyInTheFileFormat)
{
    auto k = key("Software\\Example");
    // Set in the order dword, binary, text, while the file lists texts first, then binary, then
    // dword; 26 becomes eight hex digits, 0000001A.
    k.setValue(RegistryValue::dword("Count", 26));
    k.setValue(RegistryValue::binary("Data", QByteArray("\x01\x0a\xff", 3)));
    k.setValue(RegistryValue::text("Name", "Value"));
    k.setValue(RegistryValue::text("", "Hello"));
    key("Software\\Example\\Sub");

    const QByteArray expected = "REGEDIT4\r\n\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Example]\r\n"
                                "@=\"Hello\"\r\n"
                                "\"Name\"=\"Value\"\r\n"
                                "\"Data\"=hex:01,0A,FF\r\n"
                                "\"Count\"=dword:0000001A\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Example\\Sub]\r\n"
                                "\r\n";
    Recorder output;
    const QString file = home.filePath("out.reg");
    ASSERT_TRUE(reg.ExportToReg("HKCU\\Software\\Example", file, true, &output));
    EXPECT_EQ(readFile("out.reg"), expected);
    // The path is announced once per key, parent before child, with the root spelled out although
    // the call used HKCU.
    EXPECT_EQ(output.texts, QStringList({"HKEY_CURRENT_USER\\Software\\Example",
                                         "HKEY_CURRENT_USER\\Software\\Example\\Sub"}));

    // An existing file is left alone.
    EXPECT_FALSE(reg.ExportToReg("HKCU\\Software\\Example", file));
    EXPECT_EQ(readFile("out.reg"), expected);

    // Without sub-keys; a missing key is its key line alone.
    ASSERT_TRUE(reg.ExportToReg("HKEY_CURRENT_USER\\Software\\Example\\Sub", home.filePath("sub.reg"), false));
    EXPECT_EQ(readFile("sub.reg"), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Example\\Sub]\r\n\r\n");
    ASSERT_TRUE(reg.ExportToReg("HKCU\\Software\\Ausente", home.filePath("none.reg")));
    EXPECT_EQ(readFile("none.reg"), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Ausente]\r\n\r\n");
}

TEST_F(RegFileTest, ExportThenImportGivesTheTreeBack)
{
    // 12 characters repeated 500 times give a text of 6000 characters, full of backslashes and
    // quotes, which must come back unchanged.
    const QString longText = QString("0123456789\\\"").repeated(500);
    auto top = key("Software\\Vidlark\\Configuração");
    top.setValue(RegistryValue::text("", "padrão"));
    top.setValue(RegistryValue::text("Caminho", "C:\\Pasta\\Arquivo \"x\".txt"));
    top.setValue(RegistryValue::text("Longo", longText));
    top.setValue(RegistryValue::text("Ação", "  Não  "));
    top.setValue(RegistryValue::binary("Dados", QByteArray("\x00\xff\x0a\x0d", 4)));
    top.setValue(RegistryValue::binary("Vazio", QByteArray()));
    top.setValue(RegistryValue::dword("Contador", 0xFFFFFFFFu));
    // Sub has no values of its own and returns because Neto below it does. An import makes no key
    // for a bare key line, so a leaf without values would be missing from the second dump.
    auto sub = key("Software\\Vidlark\\Configuração\\Sub\\Neto");
    sub.setValue(RegistryValue::binary("", QByteArray("\x01\x0a\xff", 3)));
    sub.setValue(RegistryValue::text("Nome", "Neto"));
    auto other = key("Software\\Vidlark\\Outra");
    other.setValue(RegistryValue::dword("", 26));
    other.setValue(RegistryValue::text("Pasta", "/home/usuário/Vídeos"));

    // Taken before the two values of unsupported types are added, so the comparison after the
    // import does not expect them. Leaving them out does not fail the export.
    const QStringList before = dump("Software\\Vidlark");
    // Types the file does not carry are left out of it.
    top.setValue(RegistryValue::text("Expande", "%HOME%", RegistryValueType::ExpandString));
    other.setValue(RegistryValue::multiText("Lista", {"a", "b"}));

    const QString file = home.filePath("tree.reg");
    ASSERT_TRUE(reg.ExportToReg("HKCU\\Software\\Vidlark", file));
    const QByteArray bytes = readFile("tree.reg");
    // One byte per character: ç is E7 and ã is E3 in Windows-1252.
    EXPECT_TRUE(bytes.contains("[HKEY_CURRENT_USER\\Software\\Vidlark\\Configura\xe7\xe3o]\r\n"));
    // Data keeps its inner quotes and backslashes as they are, without escapes; the last quote on
    // the line closes the text.
    EXPECT_TRUE(bytes.contains("\"Caminho\"=\"C:\\Pasta\\Arquivo \"x\".txt\"\r\n"));
    // A default value that is not text is written with an empty quoted name, while a default text
    // uses @.
    EXPECT_TRUE(bytes.contains("\"\"=hex:01,0A,FF\r\n"));
    EXPECT_TRUE(bytes.contains("\"\"=dword:0000001A\r\n"));
    EXPECT_TRUE(bytes.contains("\"Vazio\"=hex:\r\n"));
    EXPECT_FALSE(bytes.contains("Expande"));
    EXPECT_FALSE(bytes.contains("Lista"));

    ASSERT_TRUE(store->deleteTree(RegistryHive::CurrentUser, "Software\\Vidlark"));
    ASSERT_TRUE(reg.ImportFromReg(file));
    EXPECT_EQ(dump("Software\\Vidlark").join('\n').toStdString(), before.join('\n').toStdString());
}

TEST_F(RegFileTest, ValuesTheFormatCannotCarryFailTheExport)
{
    const struct {
        const char* name;
        RegistryValue value;
    } cases[] = {
        {"line feed", RegistryValue::text("Texto", "um\ndois")},
        {"carriage return", RegistryValue::text("Texto", "um\rdois")},
        {"name with a line feed", RegistryValue::dword("a\nb", 1)},
        {"outside the code page", RegistryValue::text("Texto", QString::fromUtf8("Ωmega"))},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh key and file per case: ExportToReg refuses an existing file, so a shared name
        // would make later cases fail for the wrong reason.
        const QString path = QString("Software\\Falha%1").arg(n++);
        auto k = key(path);
        k.setValue(c.value);
        k.setValue(RegistryValue::text("Bom", "sim"));
        const QString file = home.filePath(path.section('\\', 1) + ".reg");
        EXPECT_FALSE(reg.ExportToReg("HKCU\\" + path, file)) << c.name;
        const QByteArray bytes = readFile(path.section('\\', 1) + ".reg");
        EXPECT_TRUE(bytes.contains("\"Bom\"=\"sim\"")) << c.name;
        // The count shows that the refused value left no partial line behind, while Bom was still
        // written although the result is false.
        EXPECT_EQ(bytes.count('\n'), 5) << c.name; // header, blank, key, "Bom", blank
    }
    // A failing sub-key stops the export.
    key("Software\\Pai\\A").setValue(RegistryValue::text("x", "1\r\n2"));
    key("Software\\Pai\\B");
    EXPECT_FALSE(reg.ExportToReg("HKCU\\Software\\Pai", home.filePath("pai.reg")));
    EXPECT_FALSE(readFile("pai.reg").contains("Pai\\B]"));
}

TEST_F(RegFileTest, ImportOfAHandWrittenFile)
{
    // Sozinha has no sub-keys and ComFilhos has one; the file asks to delete both, and the one
    // with a child stays.
    key("Software\\Apagar\\Sozinha");
    key("Software\\Apagar\\ComFilhos\\Filho");
    auto k = key("Software\\Teste");
    k.setValue(RegistryValue::text("Velho", "x"));
    k.setValue(RegistryValue::text("@", "arroba"));
    k.setValue(RegistryValue::text("", "padrão"));

    // The header is matched without regard to case, lines starting with a semicolon are comments,
    // and a value line before the first key has nowhere to go and is skipped. Key lines may be
    // indented and quoted.
    const QString file = writeFile("hand.reg",
                                   "regedit4\r\n"
                                   "; comentario\r\n"
                                   "\"Solta\"=\"antes da primeira chave\"\r\n"
                                   "\r\n"
                                   "[-HKEY_CURRENT_USER\\Software\\Apagar\\Sozinha]\r\n"
                                   "\"Ignorada\"=\"1\"\r\n"
                                   "[-HKCU\\Software\\Apagar\\ComFilhos]\r\n"
                                   "  [\"HKEY_CURRENT_USER\\Software\\Teste\"]  \r\n"
                                   "; outro comentario\r\n"
                                   "\"Velho\"=-\r\n"
                                   "\"@\"=-\r\n"
                                   "\"Hex\"=dword:ff\r\n"
                                   "\"Todos\"=dword:FFFFFFFF\r\n"
                                   "\"Lixo\"=dword:zz\r\n"
                                   "\"Bin\"=hex:01,02,\\\r\n"
                                   "  03,04\r\n"
                                   "@=\"novo padrão\"\r\n"
                                   "\"Aspas\"=\"C:\\dir\\\"a\"\"\r\n"
                                   "semigual\r\n"
                                   "\r\n"
                                   "[HKEY_PERFORMANCE_DATA\\X]\r\n"
                                   "\"a\"=\"b\"\r\n"
                                   "[HKEY_NOWHERE\\X]\r\n"
                                   "\"a\"=\"b\"\r\n"
                                   "[HKEY_CLASSES_ROOT\\.xyz]\r\n"
                                   "@=\"xyzfile\"\r\n"
                                   "[HKCU\\Software\\Vazia]\r\n");
    // Import creates missing keys even with this setting off, as .xyz shows, and puts the setting
    // back to what the caller had.
    reg.setCreateKeyIfDoesntExists(false);
    ASSERT_TRUE(reg.ImportFromReg(file));
    EXPECT_FALSE(reg.CreateKeyIfDoesntExists());

    EXPECT_FALSE(reg.KeyExists("HKCU\\Software\\Apagar\\Sozinha"));
    EXPECT_TRUE(reg.KeyExists("HKCU\\Software\\Apagar\\ComFilhos"));
    EXPECT_FALSE(reg.ValueExists("HKCU\\Software\\Apagar\\Sozinha", "Ignorada"));
    const QString t = "HKCU\\Software\\Teste";
    EXPECT_FALSE(reg.ValueExists(t, "Velho"));
    // The quoted @ names a value called @, so it is that one which is deleted; the bare @= line
    // sets the default value.
    EXPECT_FALSE(reg.ValueExists(t, "@"));
    EXPECT_EQ(reg.ReadString(t, ""), "novo padrão");
    EXPECT_EQ(reg.ReadDWORD(t, "Hex"), 255);
    // ReadDWORD gives a signed number, so FFFFFFFF reads as -1.
    EXPECT_EQ(reg.ReadDWORD(t, "Todos"), -1);
    EXPECT_EQ(reg.ReadDWORD(t, "Lixo"), 0);
    EXPECT_EQ(reg.ReadBinary(t, "Bin"), "01 02 00");
    // The outer pair of quotes is removed and what lies between is taken literally, so the text
    // ends in a quote.
    EXPECT_EQ(reg.ReadString(t, "Aspas"), "C:\\dir\\\"a\"");
    EXPECT_FALSE(reg.ValueExists(t, "Solta"));
    EXPECT_EQ(reg.ReadString("HKCR\\.xyz", ""), "xyzfile");
    // A key line creates nothing by itself; the key appears with its first value.
    EXPECT_FALSE(reg.KeyExists("HKCU\\Software\\Vazia"));
    EXPECT_FALSE(reg.KeyExists("HKCU\\X"));
}

// Names are quoted and escaped, so a value called "@", names holding "=",
// quotes or backslashes, and key names with quotes come back as they were.
// Whatever the format cannot carry (zeros inside a text or a name, text
// outside the code page) is left out and the export says so.
TEST_F(RegFileTest, NamesComeBackExactlyAndWhatCannotBeCarriedFailsTheExport)
{
    auto k = key("Software\\Nomes");
    k.setValue(RegistryValue::text("", "padrão"));
    k.setValue(RegistryValue::text("@", "arroba"));
    k.setValue(RegistryValue::text("a=b", "igual"));
    k.setValue(RegistryValue::text("a\"b", "x\"y"));
    k.setValue(RegistryValue::text("\"", "\""));
    // A name ending in a backslash comes right before the closing quote, the place where an
    // unescaped one would hide the end of the name.
    k.setValue(RegistryValue::dword("C:\\dir\\", 5));
    k.setValue(RegistryValue::binary("\\\"=", QByteArray("\x01", 1)));
    k.setValue(RegistryValue::text("vazio", ""));
    key("Software\\Nomes\\Aspas\"Chave\"").setValue(RegistryValue::text("v", "1"));
    key("Software\\Nomes\\Vazio").setValue(RegistryValue::text("", ""));
    const QStringList before = dump("Software\\Nomes");

    ASSERT_TRUE(reg.ExportToReg("HKCU\\Software\\Nomes", home.filePath("nomes.reg")));
    ASSERT_TRUE(store->deleteTree(RegistryHive::CurrentUser, "Software\\Nomes"));
    ASSERT_TRUE(reg.ImportFromReg(home.filePath("nomes.reg")));
    EXPECT_EQ(dump("Software\\Nomes").join('\n').toStdString(), before.join('\n').toStdString());

    auto bad = key("Software\\Estranhos");
    bad.setValue(RegistryValue::text("bom", "sim"));
    bad.setValue(RegistryValue::text("nul", QString("um") + QChar(0) + "dois"));
    bad.setValue(RegistryValue::dword(QString("no") + QChar(0) + "me", 1));
    bad.setValue(RegistryValue::text("grego", QString::fromUtf8("Ωmega")));
    bad.setValue(RegistryValue::binary(QString::fromUtf8("Ωmega"), QByteArray("\x02", 1)));
    bad.setValue(RegistryValue::text("@", "fica"));
    EXPECT_FALSE(reg.ExportToReg("HKCU\\Software\\Estranhos", home.filePath("estranhos.reg")));
    ASSERT_TRUE(store->deleteTree(RegistryHive::CurrentUser, "Software\\Estranhos"));
    ASSERT_TRUE(reg.ImportFromReg(home.filePath("estranhos.reg")));
    // Text is stored as UTF-16 little-endian with a closing zero, so sim is 8 bytes. The first
    // entry is the value named @; a default value would have nothing before the first bar.
    EXPECT_EQ(dump("Software\\Estranhos"), QStringList({"[Software\\Estranhos]",
                                                         "@|1|" + QString::fromLatin1(QByteArray("f\0i\0c\0a\0\0\0", 10).toHex()),
                                                         "bom|1|" + QString::fromLatin1(QByteArray("s\0i\0m\0\0\0", 8).toHex())}));
}

// Each value that cannot be written fails the import, while the rest is
// applied; hex(2) and hex(7) are expandable and multi-string values.
TEST_F(RegFileTest, ImportReportsWhatItCouldNotWriteAndReadsTypedHex)
{
    // 600 nested keys here and the 256-character name further down exceed the Windows registry
    // limits of 512 levels and 255 characters.
    QString deep = "HKEY_CURRENT_USER\\Software\\Fundo";
    for (int level = 0; level < 600; ++level)
        deep += "\\n";
    // In hex(2) and hex(7) a byte is one Windows-1252 character: 25,48,4f,4d,45,25,5c,e7,00 is
    // %HOME%\ç and its closing zero, and 61,00,e9,20,62,00,00,00 is a, then é b, then the end of
    // the list. hex(b) is little-endian, so 80 is the top byte. The nine-digit dword and the hex(2
    // without its bracket are refused.
    const QString text = "REGEDIT4\r\n\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Tipos]\r\n"
                         "\"Expande\"=hex(2):25,48,4f,4d,45,25,5c,e7,00\r\n"
                         "\"Lista\"=hex(7):61,00,e9,20,62,00,00,00\r\n"
                         "\"Grande\"=hex(b):01,00,00,00,00,00,00,80\r\n"
                         "\"Largo\"=dword:123456789\r\n"
                         "\"Quebrado\"=hex(2:41\r\n"
                         "\"Depois\"=\"aplicado\"\r\n"
                         "\r\n"
                         "[" + deep + "]\r\n"
                         "\"x\"=\"1\"\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\Software\\" + QString(256, 'k') + "]\r\n"
                         "\"x\"=\"1\"\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Fim]\r\n"
                         "\"ultimo\"=dword:00000007\r\n";
    EXPECT_FALSE(reg.ImportFromReg(writeFile("falhas.reg", text)));

    auto k = store->openKey(RegistryHive::CurrentUser, "Software\\Tipos");
    ASSERT_TRUE(k);
    const auto expand = k->queryValue("Expande");
    ASSERT_TRUE(expand);
    EXPECT_EQ(expand->type, RegistryValueType::ExpandString);
    EXPECT_EQ(expand->toText(), QString::fromUtf8("%HOME%\\ç"));
    const auto list = k->queryValue("Lista");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->type, RegistryValueType::MultiString);
    EXPECT_EQ(list->toTextList(), QStringList({"a", QString::fromUtf8("é b")}));
    const auto big = k->queryValue("Grande");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->toQWord(), 0x8000000000000001ull);
    EXPECT_FALSE(k->queryValue("Largo"));
    EXPECT_FALSE(k->queryValue("Quebrado"));
    EXPECT_EQ(reg.ReadString("HKCU\\Software\\Tipos", "Depois"), "aplicado");
    EXPECT_FALSE(reg.KeyExists("HKCU\\Software\\Fundo\\n"));
    // The last key follows the failures, so its value shows that the reading went on to the end.
    EXPECT_EQ(reg.ReadDWORD("HKCU\\Software\\Fim", "ultimo"), 7);
}

TEST_F(RegFileTest, ImportFailures)
{
    reg.setCreateKeyIfDoesntExists(false);
    EXPECT_FALSE(reg.ImportFromReg(home.filePath("ausente.reg")));
    // The caller's setting must survive a failed import as well as a successful one.
    EXPECT_FALSE(reg.CreateKeyIfDoesntExists());
    EXPECT_FALSE(reg.ImportFromReg(home.path()));

    // Another header, bare line feeds instead of CR LF, and an empty file are turned down before
    // the key is created.
    const char* const refused[] = {
        "Windows Registry Editor Version 5.00\r\n\r\n[HKCU\\Software\\A]\r\n\"a\"=\"1\"\r\n",
        "REGEDIT4\n\n[HKCU\\Software\\A]\n\"a\"=\"1\"\n",
        "",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(reg.ImportFromReg(writeFile("refused.reg", text))) << text;
        EXPECT_FALSE(reg.KeyExists("HKCU\\Software\\A"));
    }

    // A value line with no data, or a key line of one character, stops the
    // reading; what came before stays.
    EXPECT_FALSE(reg.ImportFromReg(
        writeFile("stop.reg", "REGEDIT4\r\n[HKCU\\Software\\B]\r\n\"a\"=\"1\"\r\n\"b\"=\r\n\"c\"=\"3\"\r\n")));
    EXPECT_EQ(reg.ReadString("HKCU\\Software\\B", "a"), "1");
    EXPECT_FALSE(reg.ValueExists("HKCU\\Software\\B", "c"));
    EXPECT_FALSE(reg.ImportFromReg(writeFile("stop2.reg", "REGEDIT4\r\n[HKCU\\Software\\C]\r\n\"a\"=\"1\"\r\n[\"\r\n")));
    EXPECT_EQ(reg.ReadString("HKCU\\Software\\C", "a"), "1");
    EXPECT_FALSE(reg.CreateKeyIfDoesntExists());
}

} // namespace
