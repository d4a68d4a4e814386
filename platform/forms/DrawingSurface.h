#pragma once
// The drawing surface of forms, picture boxes and user controls: back and
// fore colour, font, scale mode, the persistent image of AutoRedraw, and the
// drawing methods (Cls, Line, PSet, PaintPicture, TextWidth, TextHeight).
//
// With AutoRedraw on, drawing goes into the persistent image, which the
// window shows on every repaint (Refresh shows it at once); with it off,
// drawing goes straight to the window and is lost on the next repaint, and
// the owner's Paint handler redraws. Coordinates of the methods are in the
// scale mode's units; hDC is in pixels. A persistent image of more than
// MaxImagePixels (Painting.h) is empty: drawing into it does nothing (hDC is
// 0) and the window shows the back colour.
//
// The Picture lies under the drawing: it is shown at (0, 0) at its own size
// over the back colour, and with AutoRedraw it is part of the persistent
// image, so Cls (and a new back colour or picture) brings back the back
// colour with the picture and drops what was drawn. Image is a picture of
// what the persistent image shows now, which another surface can take as its
// Picture.

#include <cstdint>

#include "platform/forms/Painter.h"
#include "platform/forms/PropertyBag.h"
#include "platform/forms/Units.h"

namespace plat::forms {

class DrawingSurface {
public:
    DrawingSurface();
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    // The window shown; 0 until the owner has one.
    void setWindow(uint64_t hwnd);
    uint64_t window() const { return m_window; }
    // The window's client size changed (pixels).
    void resized(int width, int height);

    OleColor BackColor() const { return m_backColor; }
    // Clears the surface to the new colour, as assigning the back colour does.
    void setBackColor(OleColor color);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor color);
    const FontRef& Font() const { return m_font; }
    void setFont(const FontRef& font);
    ScaleMode scaleMode() const { return m_scaleMode; }
    void setScaleMode(ScaleMode mode) { m_scaleMode = mode == ScaleMode::User ? ScaleMode::Twips : mode; }
    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool on);
    int DrawWidth() const { return m_drawWidth; }
    void setDrawWidth(int width) { m_drawWidth = width < 1 ? 1 : width; }
    int DrawStyle() const { return m_drawStyle; }
    void setDrawStyle(int style) { m_drawStyle = style; }
    int DrawMode() const { return m_drawMode; }
    void setDrawMode(int mode) { m_drawMode = mode; }
    OleColor FillColor() const { return m_fillColor; }
    void setFillColor(OleColor color) { m_fillColor = color; }
    // 0 solid, 1 transparent.
    int FillStyle() const { return m_fillStyle; }
    void setFillStyle(int style) { m_fillStyle = style; }
    float CurrentX = 0;
    float CurrentY = 0;

    // Client size in scale units, and conversions.
    float ScaleWidth() const;
    float ScaleHeight() const;
    float ScaleX(float value, ScaleMode from, ScaleMode to) const;
    float ScaleY(float value, ScaleMode from, ScaleMode to) const;
    int toPixelsX(float value) const;
    int toPixelsY(float value) const;
    int widthPixels() const { return m_width; }
    int heightPixels() const { return m_height; }

    // A DC on the persistent image (AutoRedraw) or on the window, with the
    // surface's font and fore colour selected (text drawn transparent).
    paint::Dc hDC();
    // The persistent image.
    const plat::Surface& Image() const { return m_image; }
    // The Image property: a picture of the persistent image as it is now
    // (an empty picture without AutoRedraw).
    PictureRef ImagePicture() const;
    const PictureRef& Picture() const { return m_picture; }
    void setPicture(const PictureRef& picture);

    void Cls();
    // Line (x1, y1)-(x2, y2), colour; `box`: the outline ("B"), `fill`: filled ("BF").
    void Line(float x1, float y1, float x2, float y2, OleColor color, bool box = false, bool fill = false);
    void Line(float x1, float y1, float x2, float y2) { Line(x1, y1, x2, y2, m_foreColor); }
    void PSet(float x, float y, OleColor color);
    // Width or height below 0 (the default): the picture's own size.
    void PaintPicture(const PictureRef& picture, float x, float y, float width = -1, float height = -1);
    float TextWidth(const QString& text) const;
    float TextHeight(const QString& text) const;
    // Print: the text in the font and ForeColor with its top-left corner at
    // (CurrentX, CurrentY), nothing filled behind the glyphs. A CR LF in the
    // text starts a new line; at the end the line ends (`endLine`: CurrentX
    // back to 0, CurrentY down one line height) or the cursor stays behind
    // the text (the ";" form).
    void Print(const QString& text, bool endLine = true);
    // Repaints the window now.
    void Refresh();

    // For the owner's WM_PAINT: the background or the persistent image.
    void paintBackground(paint::Dc target);

private:
    void drew(); // shows what was drawn to the window directly
    // Back colour and picture over the whole surface, from the column `fromX`
    // or the row `fromY` on (the part that is new after growing).
    void paintUnderlay(paint::Dc dc, int fromX = 0, int fromY = 0);
    uint32_t colorToBackPixel() const;
    // Cls over an opaque picture as large as the image; false (the image
    // then left for the plain clearing) when that does not apply.
    bool copyOpaquePicture();
    void releaseWindowDC();
    void selectTextAttributes();

    uint64_t m_window = 0;
    int m_width = 0;
    int m_height = 0;
    OleColor m_backColor = 0x8000000Fu;
    OleColor m_foreColor = 0x80000012u;
    FontRef m_font;
    ScaleMode m_scaleMode = ScaleMode::Twips;
    bool m_autoRedraw = false;
    int m_drawWidth = 1;
    int m_drawStyle = 0;
    int m_drawMode = 13;
    OleColor m_fillColor = 0;
    int m_fillStyle = 1;
    PictureRef m_picture;
    plat::Surface m_image;
    paint::Dc m_imageDc = 0;
    paint::Dc m_windowDc = 0;
    // Reads the image for repaints, kept from one to the next: only ever
    // read from, so it stays as made (the image's own DC is the owner's to
    // change). It follows the image's size and pixels by itself.
    paint::Dc m_imageSourceDc = 0;
};

} // namespace plat::forms
