#pragma once
// The independent image tools of the tests (ImageMagick's convert, the
// libjpeg-turbo programs cjpeg and djpeg): they make fixtures and decode what
// our code writes, so that our readers and writers are checked against code
// that is not ours. Programs are found on PATH and run with an argument
// vector.

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testing_support {

// Runs the program with `input` on its standard input, on one thread; its
// standard output, or nothing when it is missing, fails or is still running
// when the test's time is nearly spent (testing/Waits.h).
std::optional<QByteArray> runImageTool(const QString& program, const QStringList& args, const QByteArray& input = {});

// A decoded picture: top-down, one pixel a value B | G << 8 | R << 16 | A << 24
// with straight (not premultiplied) colours; A is 255 where the file has no alpha.
struct ToolImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// A PNM or PAM file (P5, P6, P7 of 8-bit samples: grey, RGB, RGB_ALPHA).
std::optional<ToolImage> parseNetpbm(const QByteArray& bytes);

// ImageMagick's decoding of a file (a frame of it with "file[n]").
std::optional<ToolImage> magickDecode(const QString& file);

// ImageMagick's `compare -metric AE`: the count of pixels that differ, or
// nothing when it cannot compare the two files.
std::optional<long> magickDifferentPixels(const QString& a, const QString& b);

// djpeg's decoding of a JPEG file (its default method, as a PNM).
std::optional<ToolImage> djpegDecode(const QString& file);

} // namespace testing_support
