#pragma once
// A small note shown next to the mouse pointer: a message, optionally under
// a bold title with a separator line, in the tool-tip colours with a thin
// border, hidden again after a time-out or on request (raising HideEvent).
//
// Instances live in shared pointers (create()): a tip shown with a time-out
// keeps itself alive through its own timer until that time-out, also when
// its host has let it go; each instance's timer is its own, ended by Hide
// and by the end of the instance. The tip keeps what it drew and repaints
// it whenever its window is exposed.

#include <cstdint>
#include <memory>

#include <QString>

#include "platform/forms/Event.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Types.h"

namespace vellumark {

enum EInfoTipBorderStyle : int32_t { eitbs_Beveled = 0, eitbs_Line = 1 };
enum EInfoTipTextAlignment : int32_t { eitta_Left = 0, eitta_Center = 1, eitta_Right = 2 };

class VL_INFOTIP : public std::enable_shared_from_this<VL_INFOTIP> {
public:
    static constexpr const char* ProgID = "Vellumark2013.VL_INFOTIP";

    static std::shared_ptr<VL_INFOTIP> create();
    ~VL_INFOTIP();
    VL_INFOTIP(const VL_INFOTIP&) = delete;
    VL_INFOTIP& operator=(const VL_INFOTIP&) = delete;

    // Shows the tip at the pointer (message: Text when empty; title: Title
    // when empty), or moves and redraws it when it is shown already.
    void Show(const QString& sMessage = QString(), const QString& sTitle = QString());
    // Hides the tip and raises HideEvent (always).
    void Hide();
    // The runtime's plain box with the tip's name and version.
    void About();
    // "major.minor.revision", the revision with at least two digits.
    QString Version() const;
    static QString VersionText(int major, int minor, int revision);
    int32_t GetAddress(int32_t lngAddr) const { return lngAddr; }

    plat::forms::Event<> HideEvent;

    int32_t TitleColor = static_cast<int32_t>(0x80000017u);
    EInfoTipTextAlignment TitleAlignment = eitta_Left;
    QString Title;
    bool ShowTitle = false;
    EInfoTipTextAlignment TextAlignment = eitta_Left;
    bool UseTimeOut = true;
    int32_t TimeOut = 2500;
    plat::HWND hWnd() const { return m_hWnd; }
    bool DropShadow = true; // kept, no effect
    int32_t TabSize = 8;
    bool FontStrikethrough = false;
    bool FontUnderline = false;
    bool FontItalic = false;
    bool FontBold = false;
    int32_t FontSize = 8;
    QString FontName = QStringLiteral("Arial");
    bool UseSystemFont = true;
    int32_t Padding = 5;
    int32_t BorderColor = static_cast<int32_t>(0x80000015u);
    EInfoTipBorderStyle BorderStyle = eitbs_Line;
    int32_t ForeColor = static_cast<int32_t>(0x80000017u);
    int32_t BackColor = static_cast<int32_t>(0x80000018u);
    QString Text;
    plat::HWND ParenthWnd = 0;

    // The drawing's private steps, open to the tip's drawing code.
    static plat::COLORREF TranslateColor(int32_t colour);
    // A new font for the body (title False) or the title, selected into the
    // DC; returns the previously selected font.
    plat::HGDIOBJ SelectTipFont(plat::HDC dc, bool title) const;
    static int32_t GetTextHeight(plat::HDC dc, const QString& text);
    // The inner area of a W x H tip: Padding in from left and right, half
    // of it (to the even neighbour) from top and bottom.
    static plat::RECT InnerArea(const plat::RECT& layout, int32_t padding);

    // The sizes as drawn, bounded so that a tip stays a tip: TabSize at most
    // MaxTabSize spaces (a negative one keeps the tabs), Padding from 0 to
    // MaxPadding pixels, FontSize from 1 to MaxFontSize pixels.
    static constexpr int32_t MaxTabSize = 64;
    static constexpr int32_t MaxPadding = 100;
    static constexpr int32_t MaxFontSize = 200;
    int32_t tabSize() const;
    int32_t padding() const;
    int32_t fontSize() const;

private:
    VL_INFOTIP() = default;
    void paint(const QString& message, const QString& title, int width, int height);
    static plat::LRESULT tipProcedure(const std::weak_ptr<VL_INFOTIP>& tip, plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l);

    plat::HWND m_hWnd = 0;
    // What was drawn, kept for repainting.
    plat::HDC m_imageDc = 0;
    plat::HBITMAP m_image = 0;
    plat::HGDIOBJ m_previousBitmap = 0;
    int m_imageWidth = 0, m_imageHeight = 0;
};

} // namespace vellumark
