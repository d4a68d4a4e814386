#pragma once
// Shared by the picture reader tests: byte helpers and a fixture that has
// ImageMagick make its files from one source picture (header only: tests
// that use it link GoogleTest).
#include <cstring>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/gdi/BmpDecoder.h"
#include "testing/ImageTools.h"

namespace testing_support {

inline std::span<const uint8_t> bytesOf(const QByteArray& b)
{
    return {reinterpret_cast<const uint8_t*>(b.constData()), static_cast<size_t>(b.size())};
}

inline void put16(QByteArray& b, int at, uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
inline void put32(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
inline uint32_t get32(const QByteArray& b, int at) { return plat::gdi::readU32(reinterpret_cast<const uint8_t*>(b.constData()) + at); }
inline uint16_t get16(const QByteArray& b, int at) { return plat::gdi::readU16(reinterpret_cast<const uint8_t*>(b.constData()) + at); }

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ImageMagickFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // A colour ramp whose alpha grows from left to right.
        m_source = m_dir.filePath(QStringLiteral("source.png"));
        ASSERT_TRUE(runImageTool(
            QStringLiteral("convert"),
            {QStringLiteral("-size"), QStringLiteral("37x11"), QStringLiteral("xc:"), QStringLiteral("-sparse-color"), QStringLiteral("bilinear"),
             QStringLiteral("0,0 red 36,0 yellow 0,10 blue 36,10 lime"), QStringLiteral("-alpha"), QStringLiteral("set"), QStringLiteral("-channel"),
             QStringLiteral("A"), QStringLiteral("-fx"), QStringLiteral("(i+1)/w"), QStringLiteral("+channel"), m_source}))
            << "ImageMagick's convert is needed (scripts/install-deps installs it)";
    }

    // ImageMagick's file from the source picture; `format` is its prefix
    // ("BMP3:") naming the kind of file.
    QByteArray make(const QString& name, const QStringList& options, const QString& format = {})
    {
        const QString file = path(name);
        if (!runImageTool(QStringLiteral("convert"), QStringList{m_source} + options + QStringList{format + file}))
            return {};
        return readFile(file);
    }
    // cjpeg's file of the source picture (flattened to RGB by ImageMagick).
    QByteArray cjpeg(const QString& name, const QStringList& options)
    {
        const auto ppm = runImageTool(QStringLiteral("convert"), {m_source, QStringLiteral("-alpha"), QStringLiteral("off"), QStringLiteral("ppm:-")});
        if (!ppm)
            return {};
        const auto jpeg = runImageTool(QStringLiteral("cjpeg"), options, *ppm);
        if (!jpeg)
            return {};
        save(name, *jpeg);
        return *jpeg;
    }
    QString save(const QString& name, const QByteArray& bytes)
    {
        const QString file = path(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return file;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_source;
};

} // namespace testing_support
