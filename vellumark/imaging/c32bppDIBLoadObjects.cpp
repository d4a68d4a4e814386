// Loading pictures that come as objects: resources, picture objects, GDI
// handles, the clipboard, and files dropped or pasted.
#include <QDir>
#include <QFileInfo>

#include "platform/forms/DataObject.h"
#include "platform/shell/Clipboard.h"
#include "vellumark/imaging/PictureCodecs.h"
#include "vellumark/foundation/LibraryResources.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

namespace {

// The file of resource `index` in `section`: named by the index, with or
// without an extension. Names never leave the resource folder.
QString resourceFile(const QString& root, const QString& section, const QString& index)
{
    // Turns down empty names, names with a slash, and the two dot names, so an index such as
    // "../x" yields an empty path.
    const auto plain = [](const QString& name) {
        return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") && name != QLatin1String("..");
    };
    if (root.isEmpty() || !plain(section) || !plain(index))
        return {};
    const QDir dir(QDir(root).filePath(section));
    // A file named exactly by the index wins over one with an extension.
    if (QFileInfo(dir.filePath(index)).isFile())
        return dir.filePath(index);
    // Sorted by name, so the choice does not depend on the order of the directory: 5.bmp is taken
    // before 5.png.
    const QStringList matches = dir.entryList({index + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    return matches.isEmpty() ? QString() : dir.filePath(matches.first());
}

} // namespace

// A section given as a string names a folder whose file goes through the stream loader; a number
// picks one of the picture kinds and goes through StdPicture. The size, depth and range arguments
// serve only named sections.
bool c32bppDIB::LoadPicture_Resource(const QVariant& ResIndex, const QVariant& ResSection, const QString& ResourceFolder, int32_t iconCx,
                                     int32_t iconCy, int32_t streamOffset, int32_t streamLength, int32_t iconBitDepth)
{
    // The qualified name is needed because the parameter hides the function.
    const QString root = ResourceFolder.isEmpty() ? vellumark::ResourceFolder() : ResourceFolder;
    const QString index = ResIndex.toString();
    // The variant's type decides, not its text: the string "1" is a folder name, the integer 1 is
    // the icon kind.
    const bool numbered = ResSection.typeId() != QMetaType::QString;
    if (!numbered) {
        // When no file matches, the path is empty and the open fails.
        QFile file(resourceFile(root, ResSection.toString(), index));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        LoadPicture_Stream(file.readAll(), iconCx, iconCy, streamOffset, streamLength, false, iconBitDepth);
        return m_Handle != 0;
    }
    // Picture resources: bitmap 0, icon 1, cursor 2.
    static const char* const kSections[] = {"BITMAP", "ICON", "CURSOR"};
    bool ok = false;
    const int kind = ResSection.toInt(&ok);
    if (!ok || kind < 0 || kind > 2)
        return false;
    const QString path = resourceFile(root, QString::fromLatin1(kSections[kind]), index);
    if (path.isEmpty())
        return false;
    // Cursors are loaded as icons, since there is no picture type of their own for them here.
    LoadPicture_StdPicture(plat::forms::StdPicture::loadFile(path, kind == 0 ? plat::forms::PictureType::Bitmap : plat::forms::PictureType::Icon));
    return m_Handle != 0;
}

// The old image goes first, so after a failure the object is empty. The converters' results are
// not read: m_Handle tells whether one of them made an image.
bool c32bppDIB::LoadPicture_StdPicture(const plat::forms::PictureRef& Picture)
{
    DestroyDIB();
    if (!Picture)
        return false;
    // Each converter may be unset; then nothing is loaded and the result is false.
    const PictureConverters& converters = PictureCodecs::converters();
    switch (Picture->Type()) {
    case plat::forms::PictureType::None:
        break;
    case plat::forms::PictureType::Icon:
        if (converters.iconHandle)
            converters.iconHandle(Picture->Handle(), *this);
        break;
    case plat::forms::PictureType::Bitmap:
        if (converters.bitmapHandle)
            converters.bitmapHandle(Picture->Handle(), *this);
        break;
    default: // metafiles: drawn through the picture
        if (converters.picture)
            converters.picture(*Picture, *this);
        break;
    }
    return m_Handle != 0;
}

// Bitmaps are known by their object type; another handle is tried as an icon. Success needs both
// the converter's word and an image in m_Handle.
bool c32bppDIB::LoadPicture_ByHandle(plat::HGDIOBJ Handle)
{
    DestroyDIB();
    if (!Handle)
        return false;
    const PictureConverters& converters = PictureCodecs::converters();
    if (plat::GetObjectType(Handle) == plat::OBJ_BITMAP)
        return converters.bitmapHandle && converters.bitmapHandle(Handle, *this) && m_Handle;
    // No metafile objects exist here; anything else may be an icon.
    plat::ICONINFO info;
    // The call only tests whether the handle is an icon, but it also hands over two bitmaps that
    // belong to the caller, so they are deleted at once to avoid a leak.
    if (!plat::GetIconInfo(Handle, &info))
        return false;
    plat::DeleteObject(info.hbmMask);
    plat::DeleteObject(info.hbmColor);
    return converters.iconHandle && converters.iconHandle(Handle, *this) && m_Handle;
}

// Takes the first of the two formats that the clipboard announces. If that one yields no pixels
// the attempt ends there, with the current image still in place.
bool c32bppDIB::LoadPicture_ClipBoard()
{
    using plat::ClipboardFormat;
    for (ClipboardFormat format : {ClipboardFormat::Bitmap, ClipboardFormat::Dib}) {
        if (!plat::clipboardHasFormat(format))
            continue;
        std::optional<plat::Surface> pixels = plat::clipboardPicture(format);
        if (!pixels)
            return false;
        return LoadPicture_StdPicture(plat::forms::StdPicture::fromSurface(std::move(*pixels), plat::forms::PictureType::Bitmap));
    }
    return false; // metafiles never reach the clipboard here
}

// Rebuilds the object's Files collection from the dropped names; false means there was nothing to
// take.
bool c32bppDIB::GetDroppedFileNames(plat::forms::DataObject* VBDataObject)
{
    if (!VBDataObject || !VBDataObject->GetFormat(plat::forms::vbCFFiles) || VBDataObject->droppedFiles().isEmpty())
        return false;
    plat::forms::DataObjectFiles& files = VBDataObject->Files();
    // Cleared first so that a second call does not list the names twice. The names are read after
    // this, so droppedFiles() must not depend on the collection.
    files.Clear();
    for (const QString& name : VBDataObject->droppedFiles())
        files.Add(name);
    return true;
}

bool c32bppDIB::LoadPicture_DropedFiles(plat::forms::DataObject* VBDataObject, int32_t FileNumber, int32_t iconCx, int32_t iconCy, bool SaveFormat,
                                       int32_t iconBitDepth)
{
    // The order matters: the first call rejects a null object and fills the collection whose count
    // is then checked. FileNumber starts at 1.
    if (!GetDroppedFileNames(VBDataObject) || FileNumber < 1 || FileNumber > VBDataObject->Files().Count())
        return false;
    return LoadPicture_File(VBDataObject->Files().Item(FileNumber), iconCx, iconCy, SaveFormat, iconBitDepth);
}

// Returns the number of files, while the list is one longer because of its blank first entry: two
// files give three entries. With no files the list is wholly empty.
int32_t c32bppDIB::GetPastedFileNames(QStringList& FileNames)
{
    const QStringList files = plat::clipboardFiles();
    FileNames.clear();
    if (files.isEmpty())
        return 0;
    FileNames << QString() << files; // indexed from 1
    return static_cast<int32_t>(files.size());
}

// FileNumber 0 only asks for the count and succeeds without loading. FileCount is set on every
// path.
bool c32bppDIB::LoadPicture_PastedFiles(int32_t FileNumber, int32_t iconCx, int32_t iconCy, bool SaveFormat, int32_t iconBitDepth,
                                        int32_t& FileCount)
{
    QStringList names;
    FileCount = GetPastedFileNames(names);
    if (FileNumber == 0)
        return true;
    if (FileNumber < 1 || FileNumber > FileCount)
        return false;
    // The blank entry at 0 lets the 1-based number be used as the index directly.
    return LoadPicture_File(names.at(FileNumber), iconCx, iconCy, SaveFormat, iconBitDepth);
}

} // namespace vellumark
