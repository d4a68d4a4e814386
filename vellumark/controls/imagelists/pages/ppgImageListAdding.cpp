// The page's editing actions: pictures browsed, pasted or dropped wait as
// the pending picture (alone or as one of several files) until they are
// appended or forgotten; the selected image or the whole list is removed;
// lists are exported to and imported from ".KIL" files and form files.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/DataObject.h"
#include "platform/forms/HScrollBar.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PopupMenuList.h"
#include "platform/forms/TextBox.h"
#include "platform/runtime/ErrorRecord.h"
#include "platform/runtime/RegularFile.h"
#include "platform/shell/CommonDialogs.h"
#include "platform/win/Input.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/controls/imagelists/pages/FormImageListImport.h"
#include "vellumark/controls/imagelists/pages/ppgImageList.h"
#include "vellumark/foundation/modMain.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Runs the editing side of the image list page. Browse, paste and drop fill m_pendingImage, and
// for several files also m_pendingFiles with its parallel key/tag and mask vectors, then hand over
// to LoadPendingImage. AppendPendingImages moves that state into the current list, while
// AbortPending throws it away. m_pendingIndex is 0 for a single picture and counts from 1 for
// several, so it has to be set before LoadPendingImage is called. Errors travel through plat::Err
// and are mostly turned into a page message by the click handlers.
constexpr int32_t kBrowseBuffer = 2562;
// Counted in characters with the closing NULs, so an import path of 254 characters needs 256 and
// just fits.
constexpr int32_t kImportBuffer = 256;
// An exported list is at most about 4 MB of pixels plus its keys and tags.
constexpr qint64 kMaxListFile = 64 * 1024 * 1024;

// Whether the folder holds an entry of this name in any letter case.
bool nameTaken(const QStringList& entries, const QString& name)
{
    // Case is ignored because names that differ only in case are the same file on many file
    // systems.
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Returns a full path whose name is free when the call is made. A 32 by 16 list gives
// ImageList_00032x00016.KIL, or ImageList_00032x00016(1).KIL if that is taken, and so on. The
// folder is read anew on each call, so lists of equal size exported in one run get different
// names.
QString ppgImageList::ExportFileName(const QString& folder, int32_t width, int32_t height)
{
    const QString base = QStringLiteral("ImageList_") + modMain::FormatValue(width, QStringLiteral("00000")) + QLatin1Char('x')
                         + modMain::FormatValue(height, QStringLiteral("00000"));
    // Folders, hidden and system entries are listed too, since each of them would stop a new file
    // from being created under its name.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QString name = base + QStringLiteral(".KIL");
    for (int i = 1; nameTaken(entries, name); ++i)
        name = base + QStringLiteral("(%1).KIL").arg(i);
    return QDir(folder).filePath(name);
}

void ppgImageList::showMultiSelect(bool show)
{
    for (int i = 0; i <= 2; ++i)
        if (Label* l = lblMultiSelect(i))
            l->setVisible(show);
}

// Enables Append (2) and shows Abort (5) together, so the two agree on whether a picture is
// waiting.
void ppgImageList::setAppendState(bool pending)
{
    if (CommandButton* b = cmdAct(2))
        b->setEnabled(pending);
    if (CommandButton* b = cmdAct(5))
        b->setVisible(pending);
}

void ppgImageList::clearMaskCheck()
{
    if (CheckBox* mask = chkUseMask()) {
        // A filled Tag makes chkUseMask_Click return without touching the pending picture or its
        // stored mask.
        mask->setTag(QStringLiteral("Na"));
        mask->setValue(vbUnchecked);
        // The click handler empties the Tag itself, but it may not run if the box was already
        // unchecked; a Tag left behind would swallow the user's next click.
        mask->setTag({});
    }
    for (int i = 0; i <= 1; ++i)
        if (TextBox* t = txtKeyTag(i))
            t->setText({});
}

// Goes back to the single-picture state. The index and the three vectors are cleared together
// because the index, less 1, addresses all of them; m_pendingImage is left to the caller.
void ppgImageList::dropMultipleChoice()
{
    showMultiSelect(false);
    m_pendingIndex = 0;
    m_pendingFiles.clear();
    m_pendingKeyTags.clear();
    m_pendingMasks.clear();
}

// Dispatches the buttons: 0 browse, 1 remove, 2 append, 3 paste, 4 delete the list, 5 abort. A
// handler may leave an error in plat::Err, such as too many files from ShowFileDialog; it is shown
// and cleared once at the end.
void ppgImageList::cmdAct_Click(int index)
{
    // The combo has one entry that names no list, so fewer than two entries means that there is no
    // list yet.
    const bool noLists = !cboKey() || cboKey()->ListCount() < 2;
    switch (index) {
    case 0:
    case 3:
        if (noLists)
            ShowPageMessage(QStringLiteral("You must first create at least one image list."), 0, 1, 0, 0);
        else if (index == 0)
            BrowseForImages();
        else
            PasteImages();
        break;
    case 1:
        if (!m_pendingImage)
            RemoveSelectedImage();
        break;
    case 2:
        if (m_pendingImage)
            AppendPendingImages();
        break;
    case 4:
        // A list with images is deleted only after a question. No (7) sits on button 0, which gets
        // the focus, and Yes (6) on button 1; the answer comes back later with context 1. An empty
        // list goes at once.
        if (imageCount() > 0)
            ShowPageMessage(QStringLiteral("Are you sure you want to delete the entire image list?"), 1, 7, 6, 0);
        else
            DeleteCurrentList();
        break;
    case 5:
        AbortPending();
        break;
    default:
        break;
    }
    if (plat::Err::Number() != 0) {
        ShowPageMessage(plat::Err::Description(), 0, 1, 0, 0);
        plat::Err::Clear();
    }
}

void ppgImageList::AbortPending()
{
    dropMultipleChoice();
    if (CommandButton* b = cmdAct(2))
        b->setEnabled(false);
    if (CommandButton* b = cmdAct(5))
        b->setVisible(false);
    m_pendingImage.reset();
    ShowSelectedImage();
    ShowImageDetails();
}

// Returns the first chosen path, or an empty string on cancel and when the names exceed
// bufferLength; in the second case plat::Err holds 1985, which lets callers tell the two apart.
// With allowMultiple it also prepares the pending state: several files fill the vectors and set
// m_pendingIndex to 1, one file clears them. Without it the pending state is not touched.
QString ppgImageList::ShowFileDialog(const QStringList& filters, const QString& title, bool allowMultiple, int32_t bufferLength)
{
    plat::FileDialogOptions o;
    o.owner = hWnd();
    o.title = title;
    o.allowMultiple = allowMultiple;
    o.fileMustExist = true;
    // Filters come in pairs of description and pattern; a last entry without a partner is ignored.
    for (qsizetype i = 0; i + 1 < filters.size(); i += 2)
        o.filters.push_back({filters[i], filters[i + 1]});
    const plat::FileDialogResult r = plat::showOpenFileDialog(o);
    if (!r.accepted || r.paths.isEmpty())
        return {};
    // The names as the dialog's buffer holds them: the folder and the
    // names, each ended by a NUL, and one more NUL.
    qsizetype needed = 1;
    // One file counts with its full path: C:/a/x.png has 10 characters and needs 12. For x.png and
    // y.png in C:/a the folder counts once, giving 1 + 5 + 6 + 6 = 18.
    if (r.paths.size() == 1) {
        needed += r.paths.front().size() + 1;
    } else {
        needed += QFileInfo(r.paths.front()).absolutePath().size() + 1;
        for (const QString& p : r.paths)
            needed += QFileInfo(p).fileName().size() + 1;
    }
    if (needed > bufferLength) {
        plat::Err::Raise(1985, QStringLiteral("ImageList"), QStringLiteral("Too many files were selected"));
        return {};
    }
    if (!allowMultiple)
        return r.paths.front();
    if (r.paths.size() == 1) {
        dropMultipleChoice();
        return r.paths.front();
    }
    m_pendingFiles = r.paths;
    // -1 stands for no mask. Colours lie between 0 and 0xFFFFFF, so a test for >= 0 tells them
    // apart.
    m_pendingMasks.assign(static_cast<size_t>(r.paths.size()), -1);
    m_pendingKeyTags.assign(static_cast<size_t>(r.paths.size()), {});
    m_pendingIndex = 1;
    return m_pendingFiles.front();
}

void ppgImageList::BrowseForImages()
{
    // Without a current list a temporary c32bppDIB answers whether GDI+ is enabled, which decides
    // if the TIFF patterns are offered.
    const bool gdiplus = m_current ? m_current->Images()->GetStrip().isGDIplusEnabled() : c32bppDIB().isGDIplusEnabled();
    QStringList filters;
    filters << QStringLiteral("Image Files")
            << QStringLiteral("*gif;*.bmp;*.jpg;*.jpeg;*.ico;*.cur;*.wmf;*.emf;*.png") + (gdiplus ? QStringLiteral(";*.tiff;*.tif") : QString())
            << QStringLiteral("Bitmaps") << QStringLiteral("*.bmp") << QStringLiteral("GIFs") << QStringLiteral("*.gif")
            << QStringLiteral("Icons and Cursors") << QStringLiteral("*.ico;*.cur") << QStringLiteral("JPGs") << QStringLiteral("*.jpg;*.jpeg")
            << QStringLiteral("Meta Files") << QStringLiteral("*.wmf;*.emf") << QStringLiteral("PNGs") << QStringLiteral("*.png");
    if (gdiplus)
        filters << QStringLiteral("Tiff") << QStringLiteral("*.tiff;*.tif");
    filters << QStringLiteral("All Files") << QStringLiteral("*.*");
    // A cancelled dialog keeps whatever was pending before.
    const QString path = ShowFileDialog(filters, QStringLiteral("Select Image"), true, kBrowseBuffer);
    if (path.isEmpty())
        return;
    m_pendingImage = std::make_unique<c32bppDIB>();
    clearMaskCheck();
    LoadPendingImage(path);
}

// Takes dropped files once a list exists. Several files replace the pending vectors, a single one
// clears them, and loading starts with the first file in both cases.
void ppgImageList::picBase_OLEDragDrop(DataObject& Data)
{
    if (!cboKey() || cboKey()->ListCount() < 2)
        return;
    c32bppDIB probe;
    if (!probe.GetDroppedFileNames(&Data) || Data.Files().Count() == 0)
        return;
    if (!m_pendingImage)
        m_pendingImage = std::make_unique<c32bppDIB>();
    const int n = Data.Files().Count();
    if (n > 1) {
        m_pendingFiles.clear();
        // Files() counts from 1 and m_pendingFiles from 0, so dropped file 1 lands at position 0.
        for (int i = 1; i <= n; ++i)
            m_pendingFiles << Data.Files().Item(i);
        m_pendingKeyTags.assign(static_cast<size_t>(n), {});
        m_pendingMasks.assign(static_cast<size_t>(n), -1);
        m_pendingIndex = 1;
    } else if (m_pendingIndex != 0) {
        dropMultipleChoice();
    }
    clearMaskCheck();
    LoadPendingImage(Data.Files().Item(1));
    plat::Err::Clear();
}

// Tries the clipboard as a picture first and as copied files second. For a picture
// LoadPendingImage gets an empty name, meaning that m_pendingImage is already loaded. If neither
// works, the whole pending state is dropped.
void ppgImageList::PasteImages()
{
    if (!m_pendingImage)
        m_pendingImage = std::make_unique<c32bppDIB>();
    if (m_pendingImage->LoadPicture_ClipBoard()) {
        dropMultipleChoice();
        clearMaskCheck();
        LoadPendingImage({});
        return;
    }
    QStringList names; // from 1
    const int32_t n = m_pendingImage->GetPastedFileNames(names);
    if (n > 1) {
        // The first file is at position 1 of names; with n = 3, mid takes positions 1 to 3 and
        // leaves out position 0.
        m_pendingFiles = names.mid(1, n);
        m_pendingKeyTags.assign(static_cast<size_t>(n), {});
        m_pendingMasks.assign(static_cast<size_t>(n), -1);
        // Must be set before LoadPendingImage, which would otherwise load the first file as a
        // single picture.
        m_pendingIndex = 1;
        LoadPendingImage(m_pendingFiles.front());
    } else if (n == 1) {
        dropMultipleChoice();
        clearMaskCheck();
        LoadPendingImage(names.value(1));
        m_pendingFiles.clear();
    } else {
        dropMultipleChoice();
        ShowPageMessage(QStringLiteral("Failed to load the pasted image or file(s)."), 0, 1, 0, 0);
        m_pendingImage.reset();
        setAppendState(false);
    }
    if (plat::Err::Number() != 0) {
        ShowPageMessage(plat::Err::Description(), 0, 1, 0, 0);
        plat::Err::Clear();
        RedrawStrip();
    }
}

// Loads and shows what is waiting. A name with m_pendingIndex set goes through
// lblMultiSelect_Click, a name alone is loaded here, and an empty name means the picture is
// already in place. A failed single load releases the picture, turns Append off and shows the
// selected image again.
void ppgImageList::LoadPendingImage(const QString& FileName)
{
    if (!FileName.isEmpty() && m_pendingIndex != 0) {
        lblMultiSelect_Click(-1);
        // Picture and index are tested again after the handler has run, so the labels and Append
        // are not turned on with nothing to append.
        if (!m_pendingImage) {
            ShowPageMessage(QStringLiteral("Failed to load the selected file(s)."), 0, 1, 0, 0);
        } else if (m_pendingIndex != 0) {
            showMultiSelect(true);
            setAppendState(true);
        }
        return;
    }
    showMultiSelect(false);
    if (!m_pendingImage)
        return;
    if (!FileName.isEmpty()) {
        const int32_t w = m_current ? m_current->Width() : 0;
        const int32_t h = m_current ? m_current->Height() : 0;
        if (m_pendingImage->LoadPicture_File(FileName, w, h, true, 32)) {
            FillSourceSizes();
            setAppendState(true);
            if (TextBox* t = txtKeyTag(0))
                t->SetFocus();
            ShowPendingImage();
        } else {
            m_pendingImage.reset();
            ShowPageMessage(QStringLiteral("Failed to load the selected file."), 0, 1, 0, 0);
            setAppendState(false);
            ShowSelectedImage();
        }
    } else {
        setAppendState(true);
        ShowPendingImage();
        if (TextBox* t = txtKeyTag(0))
            t->SetFocus();
    }
    plat::Err::Clear();
}

// Inserts the waiting picture or files after the selected image. A single picture takes key and
// tag from the text boxes, several files take theirs from m_pendingKeyTags. Past the first checks
// the pending state is used up, whether or not the append works. On success the selection moves on
// by one, to the first place filled.
void ppgImageList::AppendPendingImages()
{
    setAppendState(false);
    if (!m_current || !m_pendingImage)
        return;
    cListImages& images = *m_current->Images();
    // The place of the next image, counted from 1: with image 2 selected it is 3, with nothing
    // selected (0) it is 1.
    int32_t P = m_selected + 1;
    const bool scaled = chkScale() && chkScale()->Value() == vbChecked;
    bool ok = false;
    const bool several = m_pendingIndex != 0;
    if (several) {
        const int32_t w = m_current->Width();
        const int32_t h = m_current->Height();
        showMultiSelect(false);
        const auto n = static_cast<int32_t>(m_pendingFiles.size());
        images.EditorPlaceImages(*m_pendingImage, P, {}, {}, true, n);
        int32_t i = 1;
        for (; i <= n; ++i) {
            m_pendingIndex = i;
            lblIndex()->setCaption(QStringLiteral("Appending %1 of %2").arg(i).arg(n));
            picBase()->Refresh();
            const auto at = static_cast<size_t>(i - 1);
            // A file that cannot be loaded is skipped without moving P, so the next file takes its
            // place.
            if (!m_pendingImage->LoadPicture_File(m_pendingFiles[static_cast<qsizetype>(at)], w, h, false, 32))
                continue;
            // The picture has just been read afresh from its file, so a mask chosen in the sample
            // frame has to be applied again.
            if (m_pendingMasks[at] >= 0)
                m_pendingImage->MakeTransparent(static_cast<plat::COLORREF>(m_pendingMasks[at]));
            if (!images.EditorPlaceImages(*m_pendingImage, P, m_pendingKeyTags[at][0], m_pendingKeyTags[at][1], scaled, 0))
                break;
            ++P;
        }
        // Counts the files that were not placed. With m_selected 2 and two of three files placed,
        // P went from 3 to 5 and k is 2 + 3 + 1 - 5 = 1.
        const int32_t k = m_selected + n + 1 - P;
        if (k > 0)
            images.EditorPlaceImages(*m_pendingImage, m_selected + n, {}, {}, true, -k);
        ok = i > n;
        m_pendingFiles.clear();
        m_pendingKeyTags.clear();
        m_pendingMasks.clear();
    } else {
        ok = images.EditorPlaceImages(*m_pendingImage, P, txtKeyTag(0)->Text(), txtKeyTag(1)->Text(), scaled, 1) != nullptr;
    }
    m_pendingImage.reset();
    plat::Err::Clear();
    if (ok) {
        picImages()->setEnabled(true);
        ++m_selected;
        m_marked = 0;
        HScrollBar* bar = picScroll();
        // Up to nine images need no scroll bar. From ten on its last position is the count less 8,
        // so 2 for ten images.
        if (images.Count() < 10) {
            RedrawStrip();
        } else {
            bar->setMax(static_cast<int16_t>(images.Count() - 8));
            bar->setVisible(true);
            bar->setValue(bar->Max());
            m_marked = 0;
            RedrawStrip();
        }
        cmdAct(1)->setEnabled(true);
        markChanged();
    } else {
        ShowPageMessage(several ? QStringLiteral("Failed to append all of the selected image(s).") : QStringLiteral("Failed to append the image."),
                        0, 1, 0, 0);
    }
    picImages()->SetFocus();
    m_pendingIndex = 0;
}

// Keeps m_selected inside the list after the removal: removing 5 of 5 selects 4, while removing 2
// of 5 leaves 2, now the former image 3. When the list runs empty, strip and sample are cleared
// and the remove button is disabled.
void ppgImageList::RemoveSelectedImage()
{
    if (!m_current || imageCount() == 0 || m_selected <= 0)
        return;
    m_current->Images()->Remove(m_selected);
    const int32_t count = imageCount();
    if (count > 0) {
        m_selected = std::min(m_selected, count);
        HScrollBar* bar = picScroll();
        if (bar->Visible()) {
            if (count > 9) {
                bar->setMax(static_cast<int16_t>(count - 8));
            } else {
                bar->setMax(1);
                bar->setVisible(false);
            }
        }
        m_marked = 0;
        RedrawStrip();
    } else {
        picImages()->Cls();
        picBase()->Cls();
        picImages()->setEnabled(false);
        cmdAct(1)->setEnabled(false);
        lblIndex()->setCaption({});
        m_selected = m_marked = 0;
    }
    markChanged();
    plat::Err::Clear();
}

// Unsaved changes have to be settled first: the question returns at once, its answer arrives with
// context 2, and no menu is shown in that call.
void ppgImageList::cmdImportExport_Click()
{
    if (Changed()) {
        ShowPageMessage(QStringLiteral("You have made changes to this image list. Save those changes?"), 2, 2, 7, 6);
        return;
    }
    if (!m_edited)
        return;
    const bool noLists = !cboKey() || cboKey()->ListCount() < 2;
    std::vector<PopupMenuItem> items;
    items.push_back({100, QStringLiteral("Export Current List"), noLists});
    items.push_back({110, QStringLiteral("Export All Lists"), noLists});
    items.push_back({0, {}, false, true});
    items.push_back({200, QStringLiteral("Import From an Exported List")});
    items.push_back({210, QStringLiteral("Import From a VB Image Control")});
    items.push_back({0, {}, false, true});
    items.push_back({50, QStringLiteral("Compress Image Data"), false, false, m_edited->ImageLists()->Compression()});
    plat::POINT at{};
    plat::GetCursorPos(&at);
    const int command = showPopupMenu(items, hWnd(), at.x, at.y);
    // The same name reads the setting without an argument and sets it with one, so this flips it.
    if (command == 50)
        m_edited->ImageLists()->Compression(!m_edited->ImageLists()->Compression());
    else if (command == 100 || command == 110)
        ExportLists(command == 110);
    else if (command == 200 || command == 210)
        ImportList(command == 210);
}

// Writes the current list or all lists, each to its own file. It stops at the first one that
// fails, and files written before that stay. It relies on m_edited and the combo having been
// checked by cmdImportExport_Click.
void ppgImageList::ExportLists(bool all)
{
    plat::FolderDialogOptions o;
    o.owner = hWnd();
    o.title = QStringLiteral("Select Target Folder");
    const plat::DialogChoice<QString> folder = plat::showFolderDialog(o);
    if (!folder.accepted)
        return;
    ComboBox* combo = cboKey();
    QStringList keys;
    if (all) {
        for (int32_t i = 0; i <= combo->ListCount() - 2; ++i)
            keys << combo->List(i);
    } else {
        keys << combo->Text();
    }
    if (folder.value.isEmpty() || !QFileInfo(folder.value).isDir()) {
        ShowPageMessage(QStringLiteral("Failed to open that folder"), 0, 1, 0, 0);
        return;
    }
    const std::shared_ptr<cImageLists>& lists = m_edited->ImageLists();
    for (const QString& key : keys) {
        std::shared_ptr<cImageList> list = lists->Item(key);
        if (!list) {
            // "[New Image List]" names no list.
            ShowPageMessage(plat::Err::Number() != 0 ? plat::Err::Description() : QStringLiteral("Failed to create file for ") + key, 0, 1, 0, 0);
            plat::Err::Clear();
            return;
        }
        QByteArray bytes;
        // The bytes are complete in memory before the file is created, so a list that cannot be
        // exported leaves no file behind.
        if (!lists->ExportImageList(key, bytes)) {
            ShowPageMessage(plat::Err::Description(), 0, 1, 0, 0);
            plat::Err::Clear();
            return;
        }
        // The name is free in any letter case; it is created, never replaced,
        // and a link put there meanwhile is not followed.
        QFile file(ExportFileName(folder.value, list->Width(), list->Height()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            ShowPageMessage(QStringLiteral("Failed to create file for ") + key, 0, 1, 0, 0);
            return;
        }
        // Both results count, because buffered data may fail only when flushed, for example on a
        // full disk.
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (!written) {
            ShowPageMessage(QStringLiteral("Failed to create file for ") + key, 0, 1, 0, 0);
            return;
        }
    }
    ShowPageMessage(QStringLiteral("Successfully exported image list(s)"), 0, 1, 0, 0);
}

// Reads a list from a form file or an export and makes it current only when no error is recorded
// and a list came back, so a failed import leaves m_current as it was.
void ppgImageList::ImportList(bool formFile)
{
    QStringList filters;
    if (formFile)
        filters << QStringLiteral("VB Forms") << QStringLiteral("*.frm") << QStringLiteral("VB User Controls") << QStringLiteral("*.ctl");
    else
        filters << QStringLiteral("Image List Exports") << QStringLiteral("*.kIL");
    filters << QStringLiteral("All Files") << QStringLiteral("*.*");
    const QString path = ShowFileDialog(filters, QStringLiteral("Select ImageList Source"), false, kImportBuffer);
    if (path.isEmpty()) {
        // A cancelled dialog stays silent; an error is present if the path was too long for
        // kImportBuffer.
        if (plat::Err::Number() != 0) {
            ShowPageMessage(plat::Err::Description(), 0, 1, 0, 0);
            plat::Err::Clear();
        }
        return;
    }
    const std::shared_ptr<cImageLists>& lists = m_edited->ImageLists();
    std::shared_ptr<cImageList> list;
    // Cleared so that the test after the import sees only errors raised from here on.
    plat::Err::Clear();
    if (formFile) {
        if (!QFileInfo(path).isFile()) {
            ShowPageMessage(QStringLiteral("Failed to open that file"), 0, 1, 0, 0);
            return;
        }
        list = imagelists::ImportFormImageList(*lists, path);
    } else {
        const std::optional<QByteArray> bytes = plat::readRegularFile(path, kMaxListFile);
        if (!bytes) {
            ShowPageMessage(QStringLiteral("Failed to open that file"), 0, 1, 0, 0);
            return;
        }
        list = lists->ImportImageList(*bytes);
    }
    if (plat::Err::Number() != 0) {
        ShowPageMessage(plat::Err::Description(), 0, 1, 0, 0);
        plat::Err::Clear();
        return;
    }
    if (!list) {
        ShowPageMessage(QStringLiteral("Failed to import that file. It is not in the proper format or failed permission."), 0, 1, 0, 0);
        return;
    }
    // This call still finds the old m_current and snapshot(1) the new one, so the assignment has
    // to stay between them.
    snapshot(3);
    m_current = list;
    snapshot(1);
    notifyControl();
    ShowPageMessage(QStringLiteral("Successfully imported imagelist"), 7, 1, 0, 0);
}

} // namespace vellumark
