/*
 * Keeps a collection of image lists alive for a form control and carries it through the property
 * bag as numbered byte records. Loading imports the records in order, and saving exports the lists
 * again under consecutive numbers. Both clear the shared error record, so one list that fails
 * neither stops the others nor leaves an error behind.
 */
#include "vellumark/controls/imagelists/USImageList.h"

#include "platform/forms/ControlRegistry.h"
#include "platform/runtime/ErrorRecord.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/controls/imagelists/pages/ppgImageList.h"

namespace vellumark {

namespace {

// Registered during static initialisation, so forms can create the control by its class name.
const bool registeredUSImageList = plat::forms::ControlRegistry::global().add(QString::fromLatin1(USImageList::ClassName),
                                                                   [] { return std::make_unique<USImageList>(); });

QString imageKey(int32_t n)
{
    return QStringLiteral("Img") + QString::number(n);
}

} // namespace

USImageList::USImageList() : m_imageLists(cImageLists::create())
{
    (void)registeredUSImageList;
    setBackColor(0x80000005u);
    setScaleMode(plat::forms::ScaleMode::Pixels);
    setCanGetFocus(false);
}

USImageList::~USImageList()
{
    // Others may still hold the shared collection, so it is emptied here and not merely released.
    m_imageLists->Clear();
}

bool USImageList::ShowPropertyPage()
{
    // Created on first use and then reused until the control terminates.
    if (!m_page)
        m_page = std::make_unique<ppgImageList>();
    return m_page->open({this});
}

void USImageList::ListsChanged(int32_t value)
{
    (void)value;
    PropertyChanged(QStringLiteral("UpdateLists"));
}

plat::HICON USImageList::ExtractListIcon(const QVariant& Key, const QVariant& Index)
{
    const std::shared_ptr<cImageList> list = m_imageLists->Item(Key);
    return list ? list->Images()->ExtractIcon(Index) : 0;
}

void USImageList::hideInRunMode()
{
    if (Ambient().UserMode)
        setVisible(false);
}

void USImageList::UserControl_InitProperties()
{
    m_imageLists->AttachGDIplusGuard(containerWindow());
    Move(Left(), Top(), kWidthTwips, 435);
    hideInRunMode();
}

void USImageList::UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag)
{
    m_imageLists->AttachGDIplusGuard(containerWindow());
    const int32_t n = PropBag.readLong(QStringLiteral("Count"), 0);
    for (int32_t i = 1; i <= n; ++i) {
        const QByteArray bytes = PropBag.readBytes(imageKey(i));
        // A missing or empty record is passed over, and the remaining numbers are still read.
        if (!bytes.isEmpty())
            m_imageLists->ImportImageList(bytes);
    }
    plat::Err::Clear();
    hideInRunMode();
}

void USImageList::UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const
{
    // Counts only the lists that exported, so the names have no gaps: if the second of three
    // fails, the third is saved as Img2 and Count is 2.
    int32_t saved = 0;
    for (int32_t i = 1; i <= m_imageLists->Count(); ++i) {
        QByteArray bytes;
        // Without this, an error left from earlier would make a good export look failed.
        plat::Err::Clear();
        if (m_imageLists->ExportImageList(i, bytes) && plat::Err::Number() == 0)
            PropBag.WriteProperty(imageKey(++saved), bytes, QByteArray());
    }
    plat::Err::Clear();
    PropBag.WriteProperty(QStringLiteral("Count"), saved, 0);
}

void USImageList::UserControl_Resize()
{
    // Moves only when the size is off, so a resize raised by the Move itself ends here.
    if (Width() != kWidthTwips || Height() != kHeightTwips)
        Move(Left(), Top(), kWidthTwips, kHeightTwips);
}

void USImageList::UserControl_Paint()
{
    // The design-time face: a 34 x 29 strip of three framed pictures.
    plat::forms::DrawingSurface& s = surface();
    s.Line(0, 0, 33, 28, 0x00808080u, true, true);
    s.Line(0, 0, 33, 28, 0x00000000u, true);
    const plat::forms::OleColor colours[] = {0x000000FFu, 0x0000C000u, 0x00FF0000u};
    for (int i = 0; i < 3; ++i) {
        // The frames start at x = 3, 13 and 23, each a white box with a coloured one set one pixel
        // inside.
        const float x = 3 + 10.0f * i;
        s.Line(x, 9, x + 7, 19, 0x00FFFFFFu, true, true);
        s.Line(x + 1, 10, x + 6, 18, colours[i], true, true);
    }
}

void USImageList::UserControl_Terminate()
{
    // The page goes with its control, while the windows still exist.
    m_page.reset();
    m_imageLists->Clear();
}

} // namespace vellumark
