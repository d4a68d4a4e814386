/*
 * Checks the import of image lists from Visual Basic form text whose pictures lie in a separate
 * binary side file. The helpers build both halves in memory: SideFile lays out the picture records
 * and notes their offsets, picture() and block() write form lines that quote those offsets, and
 * form() wraps and encodes the whole. Records must therefore be added before the text is built.
 * Two tests hand the text to the importer with a callback that supplies the side file's bytes and
 * notes the name asked for; the last one writes real files and imports by path.
 */
#include "ImageListsFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/runtime/Windows1252.h"
#include "vellumark/controls/imagelists/ImageListStream.h"
#include "vellumark/controls/imagelists/pages/FormImageListImport.h"

using namespace imagelists_test;
using namespace vellumark::imagelists;

namespace {

// A side file holding one record per picture (24 bytes, the length, a BMP
// of one colour) and the offsets where they start.
struct SideFile {
    QByteArray bytes;
    std::vector<int> offsets;
    void add(uint32_t bgr, int padding = 0)
    {
        // Padding goes in before the offset is noted, so it widens the gap ahead of the record and
        // never becomes part of it.
        bytes.append(padding, 'p');
        offsets.push_back(int(bytes.size()));
        QByteArray bmp;
        solid(16, 16, bgr)->SaveToStream_Bitmap(bmp);
        bytes.append(24, 'h');
        QByteArray n(4, '\0');
        // The length counts the BMP alone, so a whole record takes 24 + 4 + bmp.size() bytes.
        writeInt32(n, 0, int32_t(bmp.size()));
        bytes += n + bmp;
    }
};

// The declared count is written as given, whatever the number of picture lines, so a test can make
// the two disagree.
QString block(const char* library, int declared, int w, int h, const QStringList& pictureLines)
{
    QString s = QStringLiteral("   Begin %1.ImageList ImageList1\r\n      BackColor = -2147483643\r\n").arg(QLatin1String(library));
    s += QStringLiteral("      ImageWidth = %1\r\n      ImageHeight = %2\r\n").arg(w).arg(h);
    s += QStringLiteral("      BeginProperty Images {2C247F25-8591-11D1-B16A-00C0F0283628}\r\n");
    s += QStringLiteral("         NumListImages = %1\r\n").arg(declared);
    for (const QString& p : pictureLines)
        s += p;
    s += QStringLiteral("      EndProperty\r\n   End\r\n");
    return s;
}

// Each entry is called ListImage1, even when a block holds several, so only their order tells them
// apart.
QString picture(const char* side, int offset, const QString& key = {}, const QString& tag = {})
{
    QString s = QStringLiteral("         BeginProperty ListImage1 {2C247F27-8591-11D1-B16A-00C0F0283628}\r\n");
    // The offset is written in hexadecimal without a prefix: 255 becomes FF.
    s += QStringLiteral("            Picture         =   \"%1\":%2\r\n").arg(QLatin1String(side), QString::number(offset, 16).toUpper());
    if (!key.isEmpty())
        s += QStringLiteral("            Key             =   \"%1\"\r\n").arg(key);
    if (!tag.isEmpty())
        s += QStringLiteral("            Object.Tag             =   \"%1\"\r\n").arg(tag);
    return s + QStringLiteral("         EndProperty\r\n");
}

// The text is encoded with one byte per letter, so "ação" takes four bytes here and would take six
// in UTF-8; the tag only survives if the importer decodes with the same code page.
QByteArray form(const QString& blocks)
{
    return plat::toWindows1252(QStringLiteral("VERSION 5.00\r\nBegin VB.Form Form1\r\n   Caption = \"x\"\r\n") + blocks +
                               QStringLiteral("End\r\nAttribute VB_Name = \"Form1\"\r\n"));
}

} // namespace

TEST(FormImageListImport, BlocksBecomeListsKeyedBySize)
{
    SideFile side;
    side.add(0x0000FF);
    // An importer that read these digits into a signed 16-bit number would look in the wrong
    // place.
    side.add(0x00FF00, 0x8000); // an offset above 8000 (hexadecimal)
    side.add(0xFF0000);
    const QString first = block("MSComctlLib", 3, 16, 16,
                                {picture("Form1.frx", side.offsets[0], QStringLiteral("a"), QString::fromUtf8("ação")),
                                 picture("Form1.frx", side.offsets[1], QStringLiteral("b\"\"q")),
                                 picture("Form1.frx", side.offsets[2], QStringLiteral("c"))});
    // Differs from the first block in its library prefix, its list size and the letter case of the
    // side file's name.
    const QString second = block("ComctlLib", 1, 8, 8, {picture("FORM1.FRX", side.offsets[2])});
    const QByteArray text = form(first + second);
    QString asked;
    auto reader = [&](const QString& name) -> std::optional<QByteArray> {
        asked = name;
        return side.bytes;
    };
    auto lists = cImageLists::create();
    auto last = importFormImageLists(*lists, text, reader);
    ASSERT_TRUE(last);
    // Holds the last name requested, so the capitals of the second block did not reach the reader
    // in that request.
    EXPECT_EQ(asked, QStringLiteral("Form1.frx"));
    ASSERT_EQ(lists->Count(), 2);
    // The return value is the list created last, not the first one.
    EXPECT_EQ(last->Key(), QStringLiteral("8x8"));
    cListImages& im = *lists->Item(QStringLiteral("16x16"))->Images();
    ASSERT_EQ(im.Count(), 3);
    EXPECT_EQ(im.Item(1)->Tag(), QString::fromUtf8("ação"));
    // The doubled quote inside the key is kept as it stands in the form, not folded into one.
    EXPECT_EQ(im.Item(2)->Key(), QStringLiteral("b\"\"q"));
    // The answer is a position rather than a flag, and "C" finds "c".
    EXPECT_EQ(im.IsKeyAssigned(QStringLiteral("C")), 3);
    // Image 2 covers columns 16 to 31 of the strip, so column 24 is inside it; green proves that
    // the large offset was followed.
    EXPECT_EQ(px(im.strip(), 24, 8), 0xFF00FF00u);

    // Again: the key takes the next number.
    ASSERT_TRUE(importFormImageLists(*lists, text, reader));
    EXPECT_EQ(lists->IsKeyAssigned(QStringLiteral("16x16(1)")), 3);
}

// Outside form files: nothing they name is opened but a bare name; key and
// tag lines outside the declared images, records running past the side
// file and sizes left over from an earlier block add nothing.
TEST(FormImageListImport, DamagedFormsAddOnlyWhatTheyHold)
{
    SideFile side;
    side.add(0x0000FF);
    const int o = side.offsets[0];
    struct Case {
        const char* what;
        QString blocks;
        int lists;
        int images;
        const char* key = "k"; // of the first image
    };
    // The record past the end starts 30 bytes before the end of the file, which leaves room for
    // the 24 bytes, the 4 of the length and only 2 more. Its list is still created, but stays
    // empty. In the last case the second block gives no width or height, so it must not borrow 16
    // x 16 from the first.
    const Case cases[] = {
        {"side file outside the folder", block("MSComctlLib", 1, 16, 16, {picture("../secret.frx", o)}), 0, 0},
        {"absolute side file", block("MSComctlLib", 1, 16, 16, {picture("/etc/passwd.frx", o)}), 0, 0},
        {"no list blocks", QString(), 0, 0},
        {"no pictures", block("MSComctlLib", 0, 16, 16, {}), 0, 0},
        {"key before the first picture",
         block("MSComctlLib", 1, 16, 16, {QStringLiteral("Key = \"early\"\r\n"), picture("Form1.frx", o, QStringLiteral("k"))}), 1, 1},
        {"more pictures than declared",
         block("MSComctlLib", 1, 16, 16, {picture("Form1.frx", o, QStringLiteral("k")), picture("Form1.frx", o, QStringLiteral("extra"))}), 1, 1},
        {"record past the end", block("MSComctlLib", 1, 16, 16, {picture("Form1.frx", int(side.bytes.size()) - 30)}), 1, 0},
        {"size from an earlier block",
         block("MSComctlLib", 1, 16, 16, {picture("Form1.frx", o)}) +
             QStringLiteral("   Begin MSComctlLib.ImageList IL2\r\n      BeginProperty Images {x}\r\n         NumListImages = 1\r\n") +
             picture("Form1.frx", o) + QStringLiteral("      EndProperty\r\n   End\r\n"),
         1, 1, ""},
    };
    for (const Case& c : cases) {
        auto lists = cImageLists::create();
        QString asked;
        importFormImageLists(*lists, form(c.blocks), [&](const QString& name) -> std::optional<QByteArray> {
            asked = name;
            return side.bytes;
        });
        EXPECT_EQ(lists->Count(), c.lists) << c.what;
        // The name stays empty when the reader is not called, which passes as well.
        EXPECT_FALSE(asked.contains(QLatin1Char('/'))) << c.what;
        if (lists->Count() > 0) {
            EXPECT_EQ(lists->Item(1)->Images()->Count(), c.images) << c.what;
            if (c.images) {
                EXPECT_EQ(lists->Item(1)->Images()->Item(1)->Key(), QLatin1String(c.key)) << c.what;
            }
        }
    }
}

TEST(FormImageListImport, FromFilesBesideEachOther)
{
    SideFile side;
    side.add(0x0000FF);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Form1.frm"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(form(block("MSComctlLib", 1, 16, 16, {picture("Form1.frx", side.offsets[0], QStringLiteral("k"))})));
    // Closing writes out what is buffered, so the import below reads the complete form.
    f.close();
    auto lists = cImageLists::create();
    EXPECT_FALSE(ImportFormImageList(*lists, path)); // no side file yet
    QFile s(dir.filePath(QStringLiteral("Form1.frx")));
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(side.bytes);
    s.close();
    // The same call succeeds once the side file exists, so the failed attempt left nothing behind
    // that blocks it.
    auto list = ImportFormImageList(*lists, path);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Images()->Item(QStringLiteral("K"))->Index(), 1);
}
