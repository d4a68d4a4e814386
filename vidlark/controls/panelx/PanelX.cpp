/*
 * Builds a clickable message panel from three child controls: a stretched background image, an
 * icon and a wrapping label. UserControl_Initialize creates them, and the other methods check the
 * pointers before use, since a creation may have given null. Text changes and resizes both end in
 * AjustarLayout, which fits the label's width, grows the panel if the text needs it, and then
 * places background and icon by the resulting size. Scale sizes are in pixels and control
 * positions in twips, hence the conversions by kTwips.
 */
#include "vidlark/controls/panelx/PanelX.h"

#include <algorithm>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Image.h"
#include "platform/forms/PropertyBag.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/runtime/Errors.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/button/HandCursor.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/foundation/LibraryResources.h"

namespace vidlark {

namespace {

// Runs during static initialisation, so the control can be created by class name without an
// explicit registration call.
const bool registeredPanelX =
    plat::forms::ControlRegistry::global().add(QString::fromLatin1(PanelX::ClassName), [] { return std::make_unique<PanelX>(); });

constexpr int kTwips = 15;
constexpr int kIcone = 32;
constexpr int kLabelLeft = 58;

// The background: white at the top running into a pale tint of the frame's
// blue at the bottom, stretched to the panel.
plat::forms::PictureRef fundo()
{
    // A strip one pixel wide and 64 high is enough because the image stretches it; it is built on
    // first use and then shared between panels.
    static const plat::forms::PictureRef picture = [] {
        constexpr int rows = 64;
        plat::Surface s(1, rows);
        for (int y = 0; y < rows; ++y) {
            const double t = double(y) / (rows - 1);
            // Adding 0.5 rounds, as the conversion truncates. For red at y = 31, 255 - 22 * 31 /
            // 63 is about 244.17, which gives 244.
            auto channel = [t](int top, int bottom) { return uint32_t(top + (bottom - top) * t + 0.5); };
            s.setPixel(0, y, 0xFF000000u | channel(0xFF, 0xE9) << 16 | channel(0xFF, 0xF0) << 8 | channel(0xFF, 0xF7));
        }
        return plat::forms::StdPicture::fromSurface(std::move(s));
    }();
    return picture;
}

// 99 selects the control's own MouseIcon, here the hand, and 0 the default pointer.
int16_t ponteiro(bool mao)
{
    return mao ? 99 : 0;
}

} // namespace

PanelX::PanelX()
{
    (void)registeredPanelX;
}

PanelX::~PanelX() = default;

void PanelX::UserControl_Initialize()
{
    setScaleMode(plat::forms::ScaleMode::Pixels);
    setBackColor(kCorFundo);
    setFont(plat::forms::StdFont::create(QStringLiteral("Verdana"), 8.25f));
    // Bottom to top: the background, then the icon and the text over it.
    m_fundo = dynamic_cast<plat::forms::Image*>(ControlsAdd(QStringLiteral("VB.Image"), QStringLiteral("imgBackEx")));
    if (m_fundo) {
        m_fundo->setStretch(true);
        m_fundo->setPicture(fundo());
        m_fundo->setMouseIcon(vellumark::handCursor());
        m_fundo->Click.connect([this] { Click.raise(); });
        m_fundo->Move(0, 0, Width(), Height());
        m_fundo->setVisible(true);
    }
    m_icone = dynamic_cast<vellumark::ZIDurirIdodi*>(ControlsAdd(QString::fromLatin1(vellumark::ZIDurirIdodi::ClassName), QStringLiteral("Icone")));
    if (m_icone) {
        m_icone->LoadImage_FromFile(vellumark::ResourceFolder() + QStringLiteral("/USMSGBOX/101.png"));
        m_icone->Move(kMargem * kTwips, 6 * kTwips, kIcone * kTwips, kIcone * kTwips);
        m_icone->setVisible(true);
    }
    m_label = dynamic_cast<vellumark::USLabel*>(ControlsAdd(QString::fromLatin1(vellumark::USLabel::ClassName), QStringLiteral("lblM")));
    if (m_label) {
        m_label->setBackStyle(vellumark::Transparent);
        m_label->setForeColor(0x80000012u);
        m_label->setFont(plat::forms::StdFont::create(QStringLiteral("Verdana"), 8.25f));
        m_label->setMouseIcon(vellumark::handCursor());
        m_label->setWordWrap(true);
        m_label->setAutoSize(true);
        m_label->Move(kLabelLeft * kTwips, kMargem * kTwips, m_label->Width(), m_label->Height());
        m_label->setVisible(true);
    }
    aplicarPonteiros();
}

QString PanelX::Texto() const
{
    return m_label ? m_label->Caption() : QString();
}

void PanelX::setTexto(const QString& texto)
{
    plat::guard(false, [&] {
        if (!m_label)
            return false;
        // Measured afresh at the label's width once wrapping is back on.
        m_label->setWordWrap(false);
        m_label->setAutoSize(false);
        m_label->setCaption(texto.trimmed());
        m_label->setWordWrap(true);
        m_label->setAutoSize(true);
        return true;
    });
    // Outside the guard, so layout and notification still happen when there is no label to take
    // the caption.
    AjustarLayout();
    PropertyChanged(QStringLiteral("Texto"));
}

void PanelX::setHandPoint(bool on)
{
    m_handPoint = on;
    PropertyChanged(QStringLiteral("HandPoint"));
    aplicarPonteiros();
}

void PanelX::aplicarPonteiros()
{
    if (m_fundo)
        m_fundo->setMousePointer(ponteiro(m_handPoint));
    if (m_label)
        m_label->setMousePointer(ponteiro(m_handPoint));
}

void PanelX::AjustarLayout()
{
    // Each step on its own: one that fails leaves the others to run.
    plat::guard(false, [&] {
        if (!m_label)
            return false;
        // Clamped at 0 for a panel narrower than the label's left edge plus margin. The width goes
        // first because the height of an auto-sized label depends on it, and the next step reads
        // that height.
        const int largura = std::max(0, int(ScaleWidth()) - (kLabelLeft + kMargem));
        m_label->Move(m_label->Left(), m_label->Top(), largura * kTwips, m_label->Height());
        return true;
    });
    plat::guard(false, [&] {
        if (!m_label)
            return false;
        // Label bottom in pixels plus a margin: 900 twips give 60 + kMargem. The panel grows by
        // the shortfall and does not shrink for shorter text.
        const int fundoDoTexto = (m_label->Top() + m_label->Height()) / kTwips + kMargem;
        if (fundoDoTexto > int(ScaleHeight()))
            setHeight(Height() + (fundoDoTexto - int(ScaleHeight())) * kTwips); // runs this layout once more
        return true;
    });
    plat::guard(false, [&] {
        // Leaves a one-pixel rim on each side: a 200 by 40 panel gives 198 by 38 at 1,1.
        if (m_fundo)
            m_fundo->Move(kTwips, kTwips, std::max(0, int(ScaleWidth()) - 2) * kTwips, std::max(0, int(ScaleHeight()) - 2) * kTwips);
        return true;
    });
    plat::guard(false, [&] {
        // Centred vertically in whole pixels: with height 40 and an icon of 32, (40 - 32) / 2 = 4
        // pixels, or 60 twips.
        if (m_icone)
            m_icone->Move(kMargem * kTwips, (int(ScaleHeight()) - m_icone->Height() / kTwips) / 2 * kTwips, m_icone->Width(),
                          m_icone->Height());
        return true;
    });
}

void PanelX::UserControl_Resize()
{
    AjustarLayout();
}

void PanelX::UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag)
{
    // Restored as saved (not trimmed); the resize that follows lays it out.
    QString texto;
    PropBag.ReadProperty(QStringLiteral("Texto"), texto, QString());
    // Set directly on the label, not through setTexto, so loading does not report a property
    // change.
    if (m_label)
        m_label->setCaption(texto);
    PropBag.ReadProperty(QStringLiteral("HandPoint"), m_handPoint, false);
    aplicarPonteiros();
}

void PanelX::UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const
{
    // The defaults must match those in UserControl_ReadProperties, since a value equal to its
    // default is not stored.
    PropBag.WriteProperty(QStringLiteral("HandPoint"), m_handPoint, false);
    PropBag.WriteProperty(QStringLiteral("Texto"), Texto(), QString());
}

} // namespace vidlark
