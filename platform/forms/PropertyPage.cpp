/*
 * Runs a form as a property page with its own button row. open loads the form if needed, hands it
 * the controls to edit and only then shows it; loading adds the buttons before the page's own
 * Initialize runs. m_changed carries the state between page and frame: it enables Apply, lets
 * apply do its work, and tells ok afterwards whether the page may close. Unloading drops the
 * button pointers and resets the flag.
 */
#include "platform/forms/PropertyPage.h"

#include "platform/forms/CommandButton.h"
#include "platform/forms/Units.h"

namespace plat::forms {

namespace {

// The frame's button row, in twips.
constexpr int32_t ButtonWidth = 1125;
constexpr int32_t ButtonHeight = 375;
constexpr int32_t Gap = 120;
constexpr int32_t RowHeight = ButtonHeight + 2 * Gap;

} // namespace

PropertyPage::PropertyPage(FormDefinition definition, const ControlRegistry& registry) : Form(std::move(definition), registry) {}

PropertyPage::~PropertyPage() = default;

bool PropertyPage::open(std::vector<Control*> controls)
{
    if (!isLoaded() && !Load())
        return false;
    setSelectedControls(std::move(controls));
    Show();
    return true;
}

void PropertyPage::setSelectedControls(std::vector<Control*> controls)
{
    m_selected = std::move(controls);
    PropertyPage_SelectionChanged();
}

void PropertyPage::setChanged(bool changed)
{
    m_changed = changed;
    if (m_apply)
        m_apply->setEnabled(changed);
}

bool PropertyPage::applyEnabled() const { return m_apply && m_apply->Enabled(); }

void PropertyPage::apply()
{
    if (!m_changed)
        return;
    // Cleared first: a page that refuses its entries sets it again and stays open.
    setChanged(false);
    PropertyPage_ApplyChanges();
}

void PropertyPage::ok()
{
    apply();
    if (!m_changed)
        Unload();
}

void PropertyPage::cancel() { Unload(); }

void PropertyPage::Form_Load()
{
    addFrameButtons();
    PropertyPage_Initialize();
}

void PropertyPage::Form_Unload(int16_t&)
{
    PropertyPage_Terminate();
    // Cleared because setChanged and applyEnabled test m_apply and may be called after the page
    // has unloaded; m_selected is kept.
    m_ok = m_cancel = m_apply = nullptr;
    m_changed = false;
}

void PropertyPage::addFrameButtons()
{
    // The page's area keeps its size; the frame grows by the button row.
    const int32_t pageWidth = pixelsToTwips(surface().widthPixels()), pageHeight = pixelsToTwips(surface().heightPixels());
    Move(Left(), Top(), Width(), Height() + RowHeight);
    const int32_t top = pageHeight + Gap;
    // Three buttons with a gap after each take 3 * 1245 = 3735 twips, so on a page 6000 wide they
    // start at 2265 and the last one ends at 5880, one gap short of the edge.
    int32_t left = pageWidth - 3 * (ButtonWidth + Gap);
    const struct {
        const char* name;
        const char* caption;
        CommandButton** slot;
    } buttons[] = {{"cmdPageOK", "OK", &m_ok}, {"cmdPageCancel", "Cancel", &m_cancel}, {"cmdPageApply", "&Apply", &m_apply}};
    for (const auto& b : buttons) {
        auto* button = dynamic_cast<CommandButton*>(ControlsAdd(QStringLiteral("VB.CommandButton"), QString::fromLatin1(b.name)));
        *b.slot = button;
        // A button that could not be made leaves its slot null and gives up its place, as left
        // does not advance.
        if (!button)
            continue;
        button->setCaption(QString::fromLatin1(b.caption));
        button->Move(left, top, ButtonWidth, ButtonHeight);
        button->setVisible(true);
        left += ButtonWidth + Gap;
    }
    if (m_ok) {
        m_ok->setDefault(true);
        m_ok->Click.connect([this] { ok(); });
    }
    if (m_cancel) {
        m_cancel->setCancel(true);
        m_cancel->Click.connect([this] { cancel(); });
    }
    if (m_apply) {
        m_apply->setEnabled(m_changed);
        m_apply->Click.connect([this] { apply(); });
    }
}

} // namespace plat::forms
