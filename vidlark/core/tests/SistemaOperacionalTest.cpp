// The os-release values the program shows.
#include "vidlark/core/SistemaOperacional.h"

#include <gtest/gtest.h>

// Parses a made-up os-release text key by key, so the results do not depend on the machine, then
// checks that the running kernel reports some version.
TEST(SistemaOperacional, ValuesOfAnOsReleaseText)
{
    // Quotes of either kind, backslash escapes, comments, the last line of a key.
    const QString texto = QStringLiteral("# comentário\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                                         "VERSION_ID='12'\nID=debian\nX=\"a \\\"b\\\" \\\\c\"\nY='sem \\\\ escape'\nID=outro\n");
    struct Case {
        const char* chave;
        QString valor;
    };
    // In double quotes X loses its escaping backslashes, while single-quoted Y keeps both of its
    // own. The later ID line wins, and the absent VERSION gives an empty text.
    for (const Case& c : {Case{"NAME", QStringLiteral("Debian GNU/Linux")}, Case{"PRETTY_NAME", QStringLiteral("Debian GNU/Linux 12 (bookworm)")},
                          Case{"VERSION_ID", QStringLiteral("12")}, Case{"X", QStringLiteral("a \"b\" \\c")},
                          Case{"Y", QStringLiteral("sem \\\\ escape")}, Case{"ID", QStringLiteral("outro")}, Case{"VERSION", QString()}})
        EXPECT_EQ(vidlark::ValorOsRelease(texto, QString::fromLatin1(c.chave)), c.valor) << c.chave;
    EXPECT_FALSE(vidlark::VersaoKernel().isEmpty());
}
