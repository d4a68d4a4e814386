// The layout pass: the calendar's fixed size and the places that depend on
// the week-number column and the control's width (twips).

#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/LineControl.h"
#include "platform/forms/PictureBox.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/calendar/USCalendar.h"

namespace vellumark {

using namespace plat::forms;

void USCalendar::UserControl_Resize()
{
    if (m_ShowWeekNumbers) {
        if (Width() != 3250)
            setWidth(3250);
        if (fraWeek) {
            fraWeek->setLeft(20);
            const int32_t edge = fraWeek->Left() + fraWeek->Width();
            if (fraDays)
                fraDays->setLeft(edge + 40);
            if (lineWeekNums)
                lineWeekNums->setPoints(edge + 20, lineWeekNums->Y1(), edge + 20, lineWeekNums->Y2());
            fraWeek->setVisible(true);
        }
    } else {
        if (Width() != 2880)
            setWidth(2880);
        if (fraDays)
            fraDays->setLeft(80);
    }
    const int32_t W = Width();
    if (lblHeader)
        lblHeader->Move((W - lblHeader->Width()) / 2, 100, lblHeader->Width(), lblHeader->Height());
    if (btnFwd)
        btnFwd->setLeft(W - 640);
    const int32_t height = m_ShowTodayLabel ? 2320 : 2100;
    if (Height() != height)
        setHeight(height);
    if (picHeader && picHeader->Width() != W - 20) {
        picHeader->setWidth(W - 20);
        // The widened panel would otherwise show its plain back colour at the right.
        PaintHeaderGradient();
    }
    for (Control* c : Controls())
        if (auto* l = dynamic_cast<Label*>(c))
            l->setBackStyle(0);
    DrawBorder();
}

} // namespace vellumark
