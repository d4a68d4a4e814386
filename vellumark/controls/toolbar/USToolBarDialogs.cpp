// The toolbar's colour, font and open-file dialogs on the platform's
// dialogs: custom colours kept after OK, the font starting regular, the
// open dialog's defaults.

#include <QFileInfo>

#include "platform/runtime/Numbers.h"
#include "platform/shell/CommonDialogs.h"
#include "vellumark/controls/toolbar/USToolBar.h"
#include "vellumark/foundation/LibraryResources.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// These two bits are tested in the Flags passed to ShowOpenDialog; its other bits have no effect
// there.
constexpr uint32_t OFN_ALLOWMULTISELECT = 0x200;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;

// "Description\0pattern\0...\0\0" as the layer's filters.
std::vector<plat::FileFilter> parseFilter(const QString& native)
{
    std::vector<plat::FileFilter> filters;
    // The closing nulls leave empty parts at the end: "Text\0*.txt\0" splits into "Text", "*.txt"
    // and "", and the last one has no partner, so the loop ends before it.
    const QStringList parts = native.split(QChar(0));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // A pair of empty parts is the list's double null, so whatever follows it is not read.
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break;
        filters.push_back({parts[i], parts[i + 1]});
    }
    return filters;
}

} // namespace

// Text without a null comes back unchanged; a null in first place gives an empty string.
QString USToolBar::TrimAtNull(const QString& Text)
{
    const qsizetype nul = Text.indexOf(QChar(0));
    return nul < 0 ? Text : Text.left(nul);
}

// Returns the chosen colour, or -1 when the dialog is cancelled, so callers must test for -1
// before using the result as a colour.
int32_t USToolBar::ShowColorDialog(uint64_t hWndParent, int32_t DefColor)
{
    // The dialog works on a copy, so a cancel leaves m_CustomColors as it was.
    std::array<uint32_t, 16> custom = m_CustomColors;
    plat::ColourDialogOptions options;
    options.owner = hWndParent;
    options.initialColour = static_cast<uint32_t>(DefColor);
    options.customColours = &custom;
    const plat::DialogChoice<uint32_t> choice = plat::showColourDialog(options);
    if (!choice.accepted)
        return -1;
    m_CustomColors = custom;
    return static_cast<int32_t>(choice.value);
}

// Changes the caller's font object in place and returns true once the dialog is accepted; a null
// font or a cancel returns false with nothing changed.
bool USToolBar::ShowFontDialog(const FontRef& SelectedFont)
{
    if (!SelectedFont)
        return false;
    plat::FontDialogOptions options;
    options.initial.family = SelectedFont->Name();
    // The dialog takes tenths of a point and always opens regular.
    options.initial.pointSize = plat::roundHalfEven(SelectedFont->Size() * 10.0) / 10.0;
    options.minPointSize = 8;
    options.maxPointSize = 72;
    const plat::DialogChoice<plat::FontChoice> choice = plat::showFontDialog(options);
    if (!choice.accepted)
        return false;
    const plat::FontChoice& f = choice.value;
    if (!f.family.isEmpty())
        SelectedFont->setName(f.family);
    // The styles are cleared first and then set from the answer, so a style the font had before is
    // lost unless the dialog gives it back.
    SelectedFont->setBold(false);
    SelectedFont->setItalic(false);
    SelectedFont->setUnderline(false);
    SelectedFont->setStrikethrough(false);
    // Sizes are kept to a tenth of a point: 8.26 becomes 82.6, rounds to 83 and is stored as 8.3.
    SelectedFont->setSize(static_cast<float>(plat::roundHalfEven(f.pointSize * 10.0) / 10.0));
    if (f.italic)
        SelectedFont->setItalic(true);
    if (f.underline)
        SelectedFont->setUnderline(true);
    // An effective weight of exactly 700 counts as bold; 600 or 800 leaves the font regular.
    if (f.effectiveWeight() == 700)
        SelectedFont->setBold(true);
    if (f.strikeOut)
        SelectedFont->setStrikethrough(true);
    return true;
}

QString USToolBar::ShowOpenDialog(const QString& Filter, int32_t Flags, const QString& InitialDir, const QString& Title)
{
    plat::FileDialogOptions options;
    // absolutePath drops the last part of the path, so a resource folder of "/a/b/res" starts the
    // dialog in "/a/b/".
    options.initialFolder = InitialDir.isEmpty() ? QFileInfo(ResourceFolder()).absolutePath() + QLatin1Char('/') : InitialDir;
    options.filters = parseFilter(Filter.isEmpty() ? QStringLiteral("All Files (*.*)") + QChar(0) + QStringLiteral("*.*") + QChar(0) : Filter);
    options.title = Title.isEmpty() ? QStringLiteral("Vellumark 2013") : Title;
    options.filterIndex = m_lastFilterIndex;
    options.allowMultiple = (static_cast<uint32_t>(Flags) & OFN_ALLOWMULTISELECT) != 0;
    options.fileMustExist = (static_cast<uint32_t>(Flags) & OFN_FILEMUSTEXIST) != 0;
    const plat::FileDialogResult result = plat::showOpenFileDialog(options);
    // A cancel returns an empty string and keeps the filter index of the last accepted dialog.
    if (!result.accepted || result.paths.isEmpty())
        return QString();
    m_lastFilterIndex = result.filterIndex;
    // Several files chosen: the folder alone, as the first part of the dialog's answer.
    if (result.paths.size() > 1)
        return QFileInfo(result.paths.first()).absolutePath();
    return TrimAtNull(result.paths.first());
}

} // namespace vellumark
