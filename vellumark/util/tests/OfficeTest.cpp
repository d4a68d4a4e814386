/*
 * Runs the text recognition and the document conversion end to end on files made on the spot in a
 * temporary home. The picture is drawn by the convert program and the document is a small RTF
 * written by hand, so the expected words are known. Both tests go on to input that cannot work and
 * check how the failure is reported.
 */
#include "vellumark/util/VL.h"
#include "vellumark/util/tests/Printers.h"

#include "testing/TempHome.h"
#include "testing/Waits.h"

#include <QFile>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using vellumark::ENUM_MI_LANGUAGE;
using vellumark::VL;

TEST(VLOffice, ReadsTheWordsOfAPicture)
{
    testing_support::TempHome home;
    const QString image = home.filePath(QStringLiteral("texto.png"));
    QProcess convert;
    // Large black letters on white leave the recognition little room for error, so the full
    // sentence can be compared.
    convert.start(QStringLiteral("convert"),
                  {QStringLiteral("-size"), QStringLiteral("900x200"), QStringLiteral("xc:white"), QStringLiteral("-font"),
                   QStringLiteral("DejaVu-Sans"), QStringLiteral("-pointsize"), QStringLiteral("56"), QStringLiteral("-fill"),
                   QStringLiteral("black"), QStringLiteral("-annotate"), QStringLiteral("+30+120"),
                   QStringLiteral("HELLO VIDLARK 2024"), image});
    ASSERT_TRUE(convert.waitForFinished(testing_support::patientMs()));
    ASSERT_TRUE(QFile::exists(image));

    VL vl;
    const QString text = vl.VL_LerOCR(image, ENUM_MI_LANGUAGE::LANG_ENGLISH);
    EXPECT_TRUE(text.contains(QStringLiteral("HELLO VIDLARK 2024"))) << text.toStdString();
    // Asks for just one word, a looser check than the English one above.
    EXPECT_TRUE(vl.VL_LerOCR(image, ENUM_MI_LANGUAGE::LANG_PORTUGUESE).contains(QStringLiteral("VIDLARK")));

    // Failures come back as their description, never as empty text.
    EXPECT_FALSE(vl.VL_LerOCR(home.filePath(QStringLiteral("missing.png"))).isEmpty());
    QFile junk(home.filePath(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Closed first so that the bytes have left the buffer when the file is read by name.
    junk.close();
    EXPECT_FALSE(vl.VL_LerOCR(junk.fileName()).isEmpty());
}

TEST(VLOffice, ConvertsADocumentToHtml)
{
    testing_support::TempHome home;
    const QString doc = home.filePath(QStringLiteral("carta.rtf"));
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi{\\fonttbl\\f0 Arial;}\\f0 Documento de teste Vidlark\\par Segunda linha\\par}");
    f.close();

    VL vl;
    const QString html = home.filePath(QStringLiteral("saida/carta.html"));
    // The target folder is made before the conversion that writes into it.
    QDir().mkpath(home.filePath(QStringLiteral("saida")));
    ASSERT_TRUE(vl.VL_ArquivoParaHTML(doc, html));
    QFile out(html);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(out.readAll());
    EXPECT_TRUE(content.contains(QStringLiteral("Documento de teste Vidlark")));
    EXPECT_TRUE(content.contains(QStringLiteral("<html"), Qt::CaseInsensitive));

    // A missing source and an empty target are both refused, even though the other argument is a
    // good one.
    EXPECT_FALSE(vl.VL_ArquivoParaHTML(home.filePath(QStringLiteral("missing.rtf")), html));
    EXPECT_FALSE(vl.VL_ArquivoParaHTML(doc, QString()));
}
