// Names fitted to a name's limit: the stem is cut between characters, as
// much as a mark ("(1)") and the extension need, and only the last element
// of the path; numbered names are fitted so.
#include "platform/runtime/FittedNames.h"

#include <QFile>

#include <gtest/gtest.h>

#include "platform/runtime/FreeName.h"
#include "testing/CutNames.h"

using namespace plat;

// Names of 250 to 260 bytes (the cut inside characters of 2, 3 and 4
// bytes), with no mark and with a number: each fitted name holds within
// the limit, is whole UTF-8, keeps its mark and extension, and keeps as
// much of the stem as leaves room for them; a name that fits is unchanged.
TEST(FittedNames, TheStemIsCutBetweenCharactersToLeaveRoomForTheMarkAndTheExtension)
{
    const QString folder = QStringLiteral("/home/ana/v\u00eddeos.2024/");
    for (const QByteArray& extension : {QByteArray(".mp4"), QByteArray(".iso"), QByteArray()}) {
        for (const cutnames::CutName& c : cutnames::namesOfLength(extension)) {
            for (const int n : {0, 1, 12, 999}) {
                SCOPED_TRACE(c.what.toStdString() + " " + extension.constData() + " " + std::to_string(n));
                const QByteArray mark = n == 0 ? QByteArray() : "(" + QByteArray::number(n) + ")";
                const QByteArray expected = c.name.size() - extension.size() + mark.size() + extension.size() <= NAME_MAX
                                                ? c.name.chopped(extension.size()) + mark + extension
                                                : cutnames::fittedFor(c.name, extension, mark);
                const QString path = folder + QString::fromUtf8(c.name);
                EXPECT_EQ(QFile::encodeName(fittedName(path, QString::fromLatin1(mark))), QFile::encodeName(folder) + expected);
                EXPECT_EQ(QFile::encodeName(numberedName(path, n)), QFile::encodeName(folder) + expected);
                EXPECT_LE(nameBytes(numberedName(path, n)), kLongestName);
                EXPECT_EQ(nameBytes(path), c.name.size());
            }
        }
    }
}

// Where the stem cannot keep a character beside the extension, the name is
// cut whole at its end instead, so it never becomes its extension alone (a
// hidden ".iso"); a dot in a folder or leading the name is no extension.
TEST(FittedNames, ANameWithNoRoomForItsStemIsCutWhole)
{
    const QByteArray longExtension = "." + QByteArray(253, 'e');
    const struct {
        QByteArray path;
        QByteArray mark;
        QByteArray expected;
    } cases[] = {
        {"/v/x" + longExtension, "", "/v/x" + longExtension},
        {"/v/x" + longExtension, "(1)", "/v/x" + longExtension.left(251) + "(1)"},
        {"/v/\xF0\x9F\x98\x80" + longExtension.left(251), "", "/v/\xF0\x9F\x98\x80" + longExtension.left(251)},
        {"/v/\xF0\x9F\x98\x80" + longExtension.left(251), "(1)", "/v/\xF0\x9F\x98\x80" + longExtension.left(248) + "(1)"},
        {"/v." + QByteArray(300, 'd') + "/" + QByteArray(256, 'n'), "", "/v." + QByteArray(300, 'd') + "/" + QByteArray(255, 'n')},
        {"/v/." + QByteArray(255, 'o'), "(2)", "/v/." + QByteArray(251, 'o') + "(2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.size());
        EXPECT_EQ(QFile::encodeName(fittedName(QFile::decodeName(c.path), QString::fromLatin1(c.mark))), c.expected);
    }
}
