/*
 * Moves text, local file lists and pictures between the program and the desktop clipboard through
 * Qt. Each operation first asks one helper for the QClipboard; when that is null, reads come back
 * empty, writes return false and clearing does nothing. File lists travel as URLs and are turned
 * back into local paths by the same filter that decides whether the Files format is present.
 * Pictures are converted between Surface rows and QImage scan lines, keeping alpha on the way in
 * and forcing it opaque on the way out.
 */
#include "Clipboard.h"

#include <cstring>

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "platform/runtime/Errors.h"

namespace plat {

namespace {

QClipboard* clipboard()
{
    // The cast also gives null for a plain QCoreApplication, which has no clipboard to ask for.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

bool isPictureFormat(ClipboardFormat format)
{
    return format == ClipboardFormat::Bitmap || format == ClipboardFormat::Dib;
}

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    // Web addresses are skipped, so a clipboard that holds just http links counts as having no
    // files.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url.toLocalFile());
    return files;
}

} // namespace

bool clipboardHasFormat(ClipboardFormat format)
{
    QClipboard* c = clipboard();
    const QMimeData* data = c ? c->mimeData() : nullptr;
    if (!data)
        return false;
    switch (format) {
    case ClipboardFormat::Text:
        return data->hasText();
    case ClipboardFormat::Bitmap:
    case ClipboardFormat::Dib:
        return data->hasImage();
    case ClipboardFormat::Files:
        return !localFiles(data).isEmpty();
    case ClipboardFormat::Metafile:
    case ClipboardFormat::EnhancedMetafile:
    case ClipboardFormat::Palette:
        break;
    }
    return false;
}

void clearClipboard()
{
    if (QClipboard* c = clipboard())
        c->clear();
}

QString clipboardText()
{
    QClipboard* c = clipboard();
    return c ? c->text() : QString();
}

bool setClipboardText(const QString& text)
{
    QClipboard* c = clipboard();
    if (!c)
        return false;
    c->setText(text);
    return true;
}

QStringList clipboardFiles()
{
    QClipboard* c = clipboard();
    return c ? localFiles(c->mimeData()) : QStringList();
}

bool setClipboardFiles(const QStringList& paths)
{
    QClipboard* c = clipboard();
    if (!c || paths.isEmpty())
        return false;
    // The whole list is checked before the clipboard is touched: an empty path in the middle
    // leaves the old content in place.
    QList<QUrl> urls;
    for (const QString& path : paths) {
        if (path.isEmpty())
            return false;
        // Made absolute now, because the program that pastes may have another current directory.
        urls.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    // The clipboard takes ownership of the object, so it must not be deleted here.
    c->setMimeData(data);
    return true;
}

std::optional<Surface> clipboardPicture(ClipboardFormat format)
{
    QClipboard* c = clipboard();
    if (!c || !isPictureFormat(format))
        return std::nullopt;
    // Another program's picture may be larger than the memory left for a copy.
    return guard(std::optional<Surface>(), [&]() -> std::optional<Surface> {
        // Without a picture on the clipboard the image is null and stays null through the
        // conversion, so one test covers both steps.
        const QImage image = c->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return std::nullopt;
        // Same memory layout as the surface: one 0xAARRGGBB word per pixel.
        Surface surface(image.width(), image.height());
        // Copied row by row, so the two strides need not agree.
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(surface.row(y), image.constScanLine(y), static_cast<size_t>(image.width()) * sizeof(uint32_t));
        return surface;
    });
}

bool setClipboardPicture(const Surface& picture, ClipboardFormat format)
{
    QClipboard* c = clipboard();
    if (!c || !isPictureFormat(format) || picture.isNull())
        return false;
    // RGB32 ignores the alpha byte: GDI drawing leaves it 0, which must not
    // turn the picture transparent.
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    if (image.isNull())
        return false;
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        const uint32_t* source = picture.row(y);
        // A red pixel stored as 0x00FF0000 goes out as 0xFFFF0000.
        for (int x = 0; x < picture.width(); ++x)
            line[x] = source[x] | 0xFF000000u;
    }
    c->setImage(image);
    return true;
}

} // namespace plat
