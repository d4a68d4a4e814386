/*
 * Tests the registry store, a tree of keys and typed values kept in an SQLite file. Most cases
 * work through the fixture's user store under a temporary home: they create or open a key by hive
 * and path, then set, list or delete through the key they get back. A second store opened on the
 * same path shows what really reached the file. The last cases set the store against a file that
 * is no database, a lock held by another connection, and two processes writing together.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>

#include "platform/shell/RegistryStore.h"
#include "testing/HeldDatabase.h"
#include "testing/SqliteSleeps.h"
#include "testing/TempHome.h"

using namespace plat;

namespace {

// Gives each test a home of its own with the user's store opened in it.
class RegistryStoreTest : public ::testing::Test {
protected:
    testing_support::TempHome home;
    // Must stay below home: members are built in order of declaration, and the store has to find
    // the temporary home already in place. They go in reverse, so this reference is dropped before
    // the home is.
    std::shared_ptr<RegistryStore> store = RegistryStore::userStore();
};

TEST_F(RegistryStoreTest, LivesUnderTheHomeFolder)
{
    ASSERT_TRUE(store);
    EXPECT_EQ(store->path(), home.filePath("registry.sqlite3"));
    EXPECT_TRUE(QFile::exists(store->path()));
    // Asking again while the store is held gives the same object, not a second connection.
    EXPECT_EQ(RegistryStore::userStore(), store);
}

TEST_F(RegistryStoreTest, EveryTypeRoundTripsThroughAFreshConnection)
{
    // Covers the awkward cases: the unnamed value, empty data, the largest DWORD and types without
    // a helper of their own. The byte arrays are given a length because they may hold zero bytes,
    // at which a plain C string would end.
    const std::vector<RegistryValue> values = {
        RegistryValue::text("Texto", "Configuração \\ \"x\""),
        RegistryValue::text("", "padrão"),
        RegistryValue::text("Caminho", "%HOME%/bin", RegistryValueType::ExpandString),
        RegistryValue::binary("Dados", QByteArray("\x01\x00\xff\x0a", 4)),
        RegistryValue::binary("Vazio", QByteArray()),
        RegistryValue::dword("Contador", 0xFFFFFFFFu),
        RegistryValue{"Grande", RegistryValueType::DWordBigEndian, QByteArray("\x00\x00\x01\x02", 4)},
        RegistryValue::multiText("Lista", {"um", "dois", "três"}),
        RegistryValue::qword("Tamanho", 0x0123456789ABCDEFull),
        RegistryValue{"Nada", RegistryValueType::None, QByteArray("z", 1)},
        RegistryValue{"Recursos", RegistryValueType::ResourceList, QByteArray("\x05\x06", 2)},
    };
    {
        auto key = store->createKey(RegistryHive::CurrentUser, "Software\\Vidlark\\Tipos");
        ASSERT_TRUE(key);
        for (const auto& v : values)
            EXPECT_TRUE(key->setValue(v)) << v.name.toStdString();
    }
    // Reads through a second connection, so the values must come from the file and not from
    // anything the first store remembers.
    auto other = RegistryStore::open({store->path()});
    ASSERT_TRUE(other);
    auto key = other->openKey(RegistryHive::CurrentUser, "Software\\Vidlark\\Tipos");
    ASSERT_TRUE(key);
    for (const auto& v : values) {
        const auto got = key->queryValue(v.name);
        ASSERT_TRUE(got) << v.name.toStdString();
        EXPECT_EQ(got->name, v.name);
        EXPECT_EQ(got->type, v.type);
        EXPECT_EQ(got->data, v.data) << v.name.toStdString();
    }
    EXPECT_EQ(key->queryValue("Texto")->toText(), "Configuração \\ \"x\"");
    EXPECT_EQ(key->queryValue("Contador")->toDWord(), 0xFFFFFFFFu);
    // The bytes 00 00 01 02 are read with the highest first: 1 * 256 + 2 = 258, or 0x102. Read the
    // other way round they would give 0x02010000.
    EXPECT_EQ(key->queryValue("Grande")->toDWord(), 0x102u);
    EXPECT_EQ(key->queryValue("Tamanho")->toQWord(), 0x0123456789ABCDEFull);
    EXPECT_EQ(key->queryValue("Lista")->toTextList(), QStringList({"um", "dois", "três"}));
    EXPECT_EQ(key->queryValue("Vazio")->data.size(), 0);
    // A name never set gives no value at all, unlike Vazio, which is there with no data.
    EXPECT_FALSE(key->queryValue("Ausente"));
}

TEST_F(RegistryStoreTest, NamesCompareWithoutCaseAndKeepTheirSpelling)
{
    auto key = store->createKey(RegistryHive::CurrentUser, "Software\\Vidlark\\Configuração");
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->setValue(RegistryValue::text("Pasta", "a")));
    ASSERT_TRUE(key->setValue(RegistryValue::text("Ação", "b")));

    // The path differs in case in its accented letters too, so folding ASCII alone would not find
    // the key.
    auto same = store->openKey(RegistryHive::CurrentUser, "SOFTWARE\\VIDLARK\\CONFIGURAÇÃO", RegistryAccess::ReadWrite);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->id(), key->id());
    ASSERT_TRUE(same->setValue(RegistryValue::dword("PASTA", 7)));
    // Creating a key that exists under another spelling opens it. The list of sub-keys below still
    // holds one entry, spelled as at first.
    EXPECT_EQ(store->createKey(RegistryHive::CurrentUser, "software\\vidlark\\configuração")->id(), key->id());

    EXPECT_EQ(*store->openKey(RegistryHive::CurrentUser, "Software\\Vidlark")->subkeyNames(),
              QStringList({"Configuração"}));
    const auto values = *key->values();
    ASSERT_EQ(values.size(), 2u);
    // Replacing a value keeps its first spelling and its place.
    EXPECT_EQ(values[0].name, "Pasta");
    // PASTA replaced both type and data of the text value Pasta, and added no second value.
    EXPECT_EQ(values[0].type, RegistryValueType::DWord);
    EXPECT_EQ(values[1].name, "Ação");
    EXPECT_EQ(key->queryValue("AÇÃO")->toText(), "b");
}

TEST_F(RegistryStoreTest, SubkeysEnumerateInNameOrderValuesInFirstSetOrder)
{
    for (const char* name : {"beta", "Alfa", "gama", "Delta"})
        ASSERT_TRUE(store->createKey(RegistryHive::LocalMachine, QString("Software\\Ordem\\") + name));
    // One backslash at the end of a path is accepted, while a leading or doubled one is refused in
    // HivesAndMalformedPaths.
    auto key = store->openKey(RegistryHive::LocalMachine, "Software\\Ordem\\", RegistryAccess::ReadWrite);
    ASSERT_TRUE(key);
    // The order disregards case. By character code Delta would come before beta.
    EXPECT_EQ(*key->subkeyNames(), QStringList({"Alfa", "beta", "Delta", "gama"}));

    for (const char* name : {"z", "a", "m"})
        ASSERT_TRUE(key->setValue(RegistryValue::text(name, "1")));
    ASSERT_TRUE(key->setValue(RegistryValue::text("", "padrão")));
    // Setting "a" again changes its data but not its place, so five calls leave four values, with
    // "a" still second.
    ASSERT_TRUE(key->setValue(RegistryValue::text("a", "2")));
    QStringList order;
    const auto values = key->values();
    ASSERT_TRUE(values);
    for (const auto& v : *values)
        order << v.name;
    EXPECT_EQ(order, QStringList({"z", "a", "m", ""}));

    const auto info = key->info();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->subkeyCount, 4);
    EXPECT_EQ(info->valueCount, 4);
    // The longest sub-key name is Delta, with 5 letters. Value names reach 1, as the unnamed one
    // counts 0.
    EXPECT_EQ(info->maxSubkeyNameLength, 5);
    EXPECT_EQ(info->maxValueNameLength, 1);
    EXPECT_EQ(info->maxValueDataSize, 14); // "padrão" and its zero in UTF-16
}

TEST_F(RegistryStoreTest, DeletingKeysAndValues)
{
    auto top = store->createKey(RegistryHive::CurrentUser, "Software\\Apagar");
    // Creates the missing Filho on the way to Neto.
    auto child = store->createKey(RegistryHive::CurrentUser, "Software\\Apagar\\Filho\\Neto");
    ASSERT_TRUE(top && child);
    ASSERT_TRUE(top->setValue(RegistryValue::text("v", "1")));
    ASSERT_TRUE(child->setValue(RegistryValue::text("w", "2")));

    // A key with sub-keys is refused by the plain delete.
    EXPECT_FALSE(store->deleteKey(RegistryHive::CurrentUser, "Software\\Apagar"));
    EXPECT_TRUE(store->openKey(RegistryHive::CurrentUser, "Software\\Apagar\\Filho\\Neto"));
    EXPECT_TRUE(store->deleteKey(RegistryHive::CurrentUser, "software\\apagar\\filho\\neto"));
    // The object outlives the key it stood for. It must report that, and a write through it must
    // fail and not bring the key back.
    EXPECT_FALSE(child->exists());
    EXPECT_FALSE(child->setValue(RegistryValue::text("w", "3")));
    EXPECT_FALSE(child->values());

    // The plain delete took only Neto, so it is made again to give deleteTree more than one level
    // to remove.
    ASSERT_TRUE(store->createKey(RegistryHive::CurrentUser, "Software\\Apagar\\Filho\\Neto"));
    EXPECT_TRUE(store->deleteTree(RegistryHive::CurrentUser, "Software\\Apagar"));
    EXPECT_FALSE(store->openKey(RegistryHive::CurrentUser, "Software\\Apagar"));
    EXPECT_FALSE(store->openKey(RegistryHive::CurrentUser, "Software\\Apagar\\Filho"));
    auto again = store->createKey(RegistryHive::CurrentUser, "Software\\Apagar\\Filho\\Neto");
    ASSERT_TRUE(again);
    // Keys made again after the delete start empty: neither Neto nor its parent Apagar gets old
    // values back.
    EXPECT_TRUE(again->values()->empty());
    EXPECT_FALSE(store->openKey(RegistryHive::CurrentUser, "Software\\Apagar")->queryValue("v"));

    // The empty path names the hive's own root, which cannot be deleted.
    EXPECT_FALSE(store->deleteKey(RegistryHive::CurrentUser, ""));
    EXPECT_FALSE(store->deleteTree(RegistryHive::CurrentUser, "Software\\Ausente"));
    EXPECT_TRUE(again->setValue(RegistryValue::text("x", "1")));
    EXPECT_TRUE(again->deleteValue("X"));
    EXPECT_FALSE(again->deleteValue("X"));
}

TEST_F(RegistryStoreTest, HivesAndMalformedPaths)
{
    for (auto hive : {RegistryHive::ClassesRoot, RegistryHive::CurrentUser, RegistryHive::LocalMachine,
                      RegistryHive::Users, RegistryHive::CurrentConfig}) {
        // The roots of these five hives can be opened for writing without being created first.
        auto root = store->openKey(hive, "", RegistryAccess::ReadWrite);
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->setValue(RegistryValue::text("", "raiz")));
    }
    EXPECT_FALSE(store->openKey(RegistryHive::PerformanceData, ""));
    EXPECT_FALSE(store->createKey(RegistryHive::DynData, "X"));
    EXPECT_FALSE(store->createKey(RegistryHive::CurrentUser, "a\\\\b"));
    EXPECT_FALSE(store->createKey(RegistryHive::CurrentUser, "\\a"));
    // A single name may have 255 characters but not 256.
    EXPECT_FALSE(store->createKey(RegistryHive::CurrentUser, QString(256, 'k')));
    EXPECT_TRUE(store->createKey(RegistryHive::CurrentUser, QString(255, 'k')));
    // Depth has a limit as well: 512 levels are accepted and the 513th is refused.
    QStringList deep(512, "d");
    EXPECT_TRUE(store->createKey(RegistryHive::CurrentUser, deep.join('\\')));
    deep << "d";
    EXPECT_FALSE(store->createKey(RegistryHive::CurrentUser, deep.join('\\')));
}

TEST_F(RegistryStoreTest, ReadOnlyStoreRefusesChanges)
{
    ASSERT_TRUE(store->createKey(RegistryHive::CurrentUser, "Software\\Leitura"));
    // The second field asks for a read-only store. Reading still works, but opening for writing,
    // creating and deleting are each refused.
    auto reader = RegistryStore::open({store->path(), true});
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->isWritable());
    EXPECT_TRUE(reader->openKey(RegistryHive::CurrentUser, "Software\\Leitura"));
    EXPECT_FALSE(reader->openKey(RegistryHive::CurrentUser, "Software\\Leitura", RegistryAccess::ReadWrite));
    EXPECT_FALSE(reader->createKey(RegistryHive::CurrentUser, "Software\\Outra"));
    EXPECT_FALSE(reader->deleteKey(RegistryHive::CurrentUser, "Software\\Leitura"));
    // The limit holds for a single key too: the store is writable here, but the key was opened
    // without ReadWrite.
    auto readKey = store->openKey(RegistryHive::CurrentUser, "Software\\Leitura");
    EXPECT_FALSE(readKey->setValue(RegistryValue::text("a", "b")));
}

// Only a busy database is waited for: a file that is none fails without a
// single wait (the user's store, which is moved aside then, is the
// start-up's test).
TEST_F(RegistryStoreTest, AFileThatIsNoDatabaseFailsAtOnce)
{
    const QString other = home.filePath("other.sqlite3");
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The same byte 8192 times over cannot hold the header SQLite expects at the start of a file.
    file.write(QByteArray(8192, '\x5a'));
    file.close();
    testing_support::SqliteSleeps sleeps;
    EXPECT_FALSE(RegistryStore::open({other}));
    EXPECT_EQ(sleeps.count(), 0) << "waited " << sleeps.milliseconds() << " ms";
    EXPECT_FALSE(RegistryStore::takeUserStoreNotice());
}

// Another copy's write, which is short, is waited for, at the first
// opening as once the store was opened in this run, and never turns the
// store to defaults or to memory. Here the write ends while the store
// waits for it.
TEST_F(RegistryStoreTest, AnotherCopysWriteIsWaitedForAndNeverTurnsTheStoreToDefaults)
{
    for (const bool openedBefore : {false, true}) {
        SCOPED_TRACE(openedBefore ? "opened before" : "first opening");
        testing_support::TempHome own;
        const QString path = RegistryStore::defaultPath();
        // Both branches make the database file, which must exist before it can be held. Only the
        // first goes through userStore(), so in the other round the call under the lock is the
        // first for this home.
        ASSERT_TRUE(openedBefore ? RegistryStore::userStore() : RegistryStore::open({path}));
        testing_support::HeldDatabase other(path);
        ASSERT_TRUE(other.holding());
        testing_support::SqliteSleeps sleeps;
        // Lets the other connection go just before the store's first sleep, so the wait is certain
        // to happen and also to end. No timing is involved.
        sleeps.beforeEachSleep([&] { other.release(); });
        auto again = RegistryStore::userStore();
        ASSERT_TRUE(again);
        auto key = again->createKey(RegistryHive::CurrentUser, "Software\\Vidlark");
        EXPECT_TRUE(key && key->setValue(RegistryValue::text("a", "b")));
        EXPECT_GT(sleeps.count(), 0) << "it did not wait";
        EXPECT_FALSE(again->inMemory());
        EXPECT_FALSE(RegistryStore::takeUserStoreNotice());
        auto fresh = RegistryStore::open({path});
        ASSERT_TRUE(fresh);
        EXPECT_TRUE(fresh->openKey(RegistryHive::CurrentUser, "Software\\Vidlark"));
    }
}

// Two processes create the same key and write into it at the same moment;
// every write of both must be there afterwards.
TEST_F(RegistryStoreTest, TwoProcessesWritingAtOnceLoseNothing)
{
    const QString path = store->path();
    // An SQLite connection must not be carried across fork(), so the fixture gives up its
    // reference first and each child opens a store of its own. The path was copied above because
    // store is null from here on.
    store.reset();
    constexpr int kWrites = 200;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);

    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            // The child must close its copy of the writing end, or its own read below would never
            // see the end of the pipe.
            close(gate[1]);
            char go;
            // Blocks until no writing end is open, when read returns 0. The exit codes tell the
            // failures apart: 3 the gate, 1 the opening, 2 a write. _exit keeps the child from
            // running the test program's own exit handlers.
            if (read(gate[0], &go, 1) != 0)
                _exit(3);
            auto mine = RegistryStore::open({path});
            if (!mine)
                _exit(1);
            for (int i = 0; i < kWrites; ++i) {
                // Creating the key in each round makes the children compete over the key as well
                // as its values. Each child adds p0_0, p0_1 and so on under its own number and
                // keeps overwriting its one Ultimo value.
                auto key = mine->createKey(RegistryHive::CurrentUser, "Software\\Vidlark\\Compartilhada");
                if (!key || !key->setValue(RegistryValue::dword(QString("p%1_%2").arg(c).arg(i), i))
                    || !key->setValue(RegistryValue::dword(QString("Ultimo%1").arg(c), i)))
                    _exit(2);
            }
            _exit(0);
        }
    }
    close(gate[0]);
    close(gate[1]); // both children start now
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit code to read, so that is ruled out first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    auto check = RegistryStore::open({path});
    ASSERT_TRUE(check);
    auto key = check->openKey(RegistryHive::CurrentUser, "Software\\Vidlark\\Compartilhada");
    ASSERT_TRUE(key);
    // 200 values from each child and one Ultimo each: 2 * 200 + 2 = 402.
    EXPECT_EQ(key->values()->size(), 2u * kWrites + 2);
    for (int c = 0; c < 2; ++c) {
        // The last round writes 199, so an earlier number here would mean a lost overwrite.
        EXPECT_EQ(key->queryValue(QString("Ultimo%1").arg(c))->toDWord(), kWrites - 1u);
        for (int i = 0; i < kWrites; ++i)
            ASSERT_TRUE(key->queryValue(QString("p%1_%2").arg(c).arg(i))) << c << " " << i;
    }
    // One entry shows that the competing creates made a single key, not one for each process.
    EXPECT_EQ(*check->openKey(RegistryHive::CurrentUser, "Software\\Vidlark")->subkeyNames(),
              QStringList({"Compartilhada"}));
}

} // namespace
