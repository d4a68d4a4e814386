#pragma once
// The progress bar: a percentage 0..100 shown as a bar filling from the
// left (Orientation 0) or from the bottom (1), in blocks cut by white gaps
// (Scrolling 0), smooth (1) or as three search blocks with a search text
// (2); the percentage (or the search text) is written centred over it. It
// can mirror its percentage on its form's task-bar button, and repeats the
// form's six TaskBar_ members with a task-bar object of its own.
//
// Only Percent is stored; Value, Min and Max are converted to and from it
// in 64 bits. Everything is painted off screen and copied to the window in
// one block transfer. The fill reaches the full length at 98 %, and the
// frame is drawn whatever ShowBorder says.
//
// No member throws; the task-bar members return 0 when they do nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/forms/UserControl.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/controls/form/ENUM_TASKBAR.h"
#include "vellumark/controls/form/IThemedControl.h"
#include "vellumark/controls/form/TaskBarMembers.h"
#include "vellumark/controls/progressbar/IProgressBar.h"
#include "vellumark/foundation/FontStyleMembers.h"

namespace vellumark {


enum class ENUM_SCROLLING : int32_t { Scrolling_Standard = 0, Scrolling_Smooth = 1, Scrolling_Search = 2 };
enum class ENUM_POSITION : int32_t { Horizontal = 0, Vertical = 1 };

class USProgressBar : public plat::forms::UserControl, public IProgressBar, public IThemedControl, public TaskBarMembers,
                      public FontStyleMembers<USProgressBar> {
public:
    static constexpr const char* ClassName = "Vellumark2013.USProgressBar";
    using OleColor = plat::forms::OleColor;

    USProgressBar();
    ~USProgressBar() override;

    // ---- IThemedControl ----
    int32_t Theme() const override { return m_theme; }
    void setTheme(int32_t theme) override;

    // ---- Properties ----
    bool ShowInTaskBar() const { return m_showInTaskBar; }
    void setShowInTaskBar(bool value);
    bool ShowBorder() const { return m_showBorder; }
    void setShowBorder(bool value);
    void DrawProgressBar();
    QString SearchText() const { return m_searchText; }
    void setSearchText(const QString& value);
    OleColor BarColor1() const { return m_barColor1; }
    void setBarColor1(OleColor value);
    OleColor BarColor2() const { return m_barColor2; }
    void setBarColor2(OleColor value);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor value);
    OleColor BorderColor() const { return m_borderColor; }
    void setBorderColor(OleColor value);
    OleColor ForeColor1() const { return m_foreColor1; }
    void setForeColor1(OleColor value);
    OleColor ForeColor2() const { return m_foreColor2; }
    void setForeColor2(OleColor value);
    void setFont(const plat::forms::FontRef& font);
    // The window whose client rectangle is painted: the control's own until
    // a host names another. (hWnd() stays the control's own window, which
    // the form routes input and painting through.)
    uint64_t PaintWindow() const { return m_paintWindow; }
    void sethWnd(uint64_t value);
    // The device context every paint step draws into (the memory one when
    // there is one). Writing ignores the value and lays the surface out anew.
    plat::HDC hDC() const { return m_hDC; }
    void sethDC(plat::HDC ignored);
    int32_t Orientation() const { return m_orientation; }
    void setOrientation(int32_t value);
    int32_t Scrolling() const { return m_scrolling; }
    void setScrolling(int32_t value);
    bool ShowText() const { return m_showText; }
    void setShowText(bool value);
    int32_t Percent() const { return m_percent; }
    void setPercent(int32_t) {}
    plat::HDC memoryDC() const { return m_memDC; }

    // ---- IProgressBar ----
    int32_t Min() const override { return m_min; }
    void setMin(int32_t value) override;
    int32_t Max() const override { return m_max; }
    void setMax(int32_t value) override;
    int32_t Value() const override;
    void setValue(int32_t value) override;

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Paint() override;
    void UserControl_Terminate() override;

private:
    void ApplyTheme();
    void CalcBarRect();
    void DrawBarFill();
    void DrawGradient(OleColor color1, OleColor color2, int32_t X, int32_t Y, int32_t W, int32_t H, bool verticalLines);
    void DrawBarText();
    void CalcTextRect(const QString& text);
    void DrawBlockGaps();
    void DrawBorder();
    void surfaceStep();
    plat::HDC GetMemDC(int32_t W, int32_t H);
    void CreateMemDC(int32_t W, int32_t H);
    void DestroyMemDC();
    void mirror();
    void changed(const char* key, bool repaint = true);
    friend class FontStyleMembers<USProgressBar>;
    void fontStyleChanged(const char* key) { changed(key); }
    void repaintTwice(const char* key);

    int32_t m_percent = 0;
    int32_t m_max = 100;
    int32_t m_min = 0;
    int32_t m_orientation = 0;
    int32_t m_scrolling = 1;
    bool m_showText = true;
    bool m_showBorder = false;
    bool m_showInTaskBar = false;
    QString m_searchText;
    int32_t m_theme = 0;
    OleColor m_barColor1 = 0x4BB062;
    OleColor m_barColor2 = 0x4BB062;
    OleColor m_backColor = 0xE6E6E6;
    OleColor m_borderColor = 0xBCBCBC;
    OleColor m_foreColor1 = 0;
    OleColor m_foreColor2 = 0xFFFFFF;
    bool m_drawOffscreen = false;
    bool m_inRunMode = false;
    plat::HDC m_hDC = 0;
    uint64_t m_paintWindow = 0;
    plat::HDC m_memDC = 0;
    plat::HBITMAP m_memBitmap = 0;
    plat::HGDIOBJ m_memOldBitmap = 0;
    int32_t m_memWidth = 0;
    int32_t m_memHeight = 0;
    plat::RECT m_clientRect{};
    plat::RECT m_barRect{};
    plat::RECT m_textRect{};
    int32_t m_blockWidth = 0;
    int32_t m_gapWidth = 2;
    int32_t m_step = 2;
};

} // namespace vellumark
