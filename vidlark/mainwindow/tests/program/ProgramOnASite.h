#pragma once
// A private home for the program beside a loopback video site (header
// only): a clip for the site to serve, the folder the rows copy it into,
// the default list file and the rows it holds, and the partial files and
// list fields looked at afterwards.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "ProgramOnScreen.h"
#include "testing/GuiApp.h"
#include "testing/MediaClips.h"
#include "testing/TempHome.h"
#include "testing/VideoSite.h"

namespace programtest {

// "Baixar" on the ribbon, from the main window's top-left corner; "Adicionar"
// and "Cancelar" on the same line.
constexpr int kBaixarX = 215, kBaixarY = 82, kAdicionarX = 40, kCancelarX = 264;

// The fields of the list file's line whose title (or the field at
// `column`) is `value`.
inline QList<QByteArray> fieldsOf(const QString& list, const QByteArray& value, int column = 2)
{
    for (const QByteArray& line : bytesOf(list).split('\n'))
        if (const QList<QByteArray> fields = line.trimmed().split('\t'); fields.size() > 7 && fields[column] == value)
            return fields;
    return {};
}

class ProgramOnASite : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::guiApplication();
        clip = testing_support::makeClip(home.path(), testing_support::ClipKind::Flv);
        ASSERT_FALSE(clip.isEmpty());
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    // The default list, holding `lines`.
    void writeList(const QByteArray& lines) const
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines);
    }
    // A row of the video site to copy as it comes into the folder.
    QByteArray row(const QByteArray& title, int page = 1) const
    {
        return "N\t" + testing_support::VideoSite::page(page).toUtf8() + '\t' + title + "\tNão Converter\t0\t0\t" + QFile::encodeName(folder)
               + "\t\t\tN\t\t\r\n";
    }
    // The partial files anywhere in the home.
    QStringList partialFiles() const
    {
        QStringList found;
        for (QDirIterator it(home.path(), {QStringLiteral("*.part")}, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
             it.hasNext();)
            found << it.next();
        return found;
    }
    // What the folder holds, hidden files too, by name.
    std::string inFolder() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u'|').toStdString(); }

    testing_support::TempHome home;
    QString clip;
    const QString folder = home.filePath(QStringLiteral("Vídeos")) + QLatin1Char('/');
    const QString list = home.filePath(QStringLiteral("ListaPessoal.Tb"));
};

} // namespace programtest
