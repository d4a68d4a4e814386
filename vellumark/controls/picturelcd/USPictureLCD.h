#pragma once
// The banner panel: a band of two colours from top to bottom (one flat
// colour in the dark themes) across the whole control, one of two alpha
// image pictures, a bold title, a word-wrapping description and a thin line
// on the next-to-last pixel row. A new panel docks itself to the top of its
// form. Its scale is pixels: every position member is in pixels.
//
// The pictures are stored as PNG under "PICPNG1" and "PICPNG2" whatever
// they were loaded from. Label positions are saved and restored with the
// template's positions as defaults, so a saved position survives.
//
// No member throws; failures show as a false result.

#include <array>
#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "platform/forms/UserControl.h"
#include "vellumark/controls/form/IThemedControl.h"

namespace plat::forms {
class Label;
class LineControl;
class PictureBox;
} // namespace plat::forms

namespace vellumark {

class ZIDurirIdodi;
class ppgPictureLCD;

class USPictureLCD : public plat::forms::UserControl, public IThemedControl {
public:
    static constexpr const char* ClassName = "Vellumark2013.USPictureLCD";

    USPictureLCD();
    ~USPictureLCD() override;

    plat::forms::Event<> PictureChanged;

    // ---- IThemedControl ----
    int32_t Theme() const override { return m_theme; }
    void setTheme(int32_t theme) override;

    // ---- Pictures (ActivePicure 1 or 2; Index 0 or 1) ----
    bool LoadImage_FromArray(int16_t ActivePicure, const QByteArray& Bytes, int32_t& desiredIconWidth, int32_t& desiredIconHeight,
                             int32_t& desiredIconBitDepth);
    bool LoadImage_FromFile(int16_t ActivePicure, const QString& FileName, int32_t& desiredIconWidth, int32_t& desiredIconHeight,
                            int32_t& desiredIconBitDepth);
    bool LoadImage_FromFile(int16_t ActivePicure, const QString& FileName);
    bool LoadImage_FromResource(int16_t ActivePicure, const QString& ResourceFolder, const QVariant& ResSection, const QVariant& ResID,
                                int32_t& desiredIconWidth, int32_t& desiredIconHeight, int32_t& desiredIconBitDepth);
    QByteArray Picture32Dib(int16_t Index) const;
    void Picture32Dib(int16_t Index, const QByteArray& bytes);
    void ClearPicture32Dib(int16_t Index);

    // Opens the page of picture `Index` (0 "First Picture", 1 "Second
    // Picture") for this panel; false for another index or a page that
    // cannot be loaded.
    bool ShowPropertyPage(int16_t Index);
    ppgPictureLCD* propertyPage(int16_t Index) const;

    // ---- Properties ----
    bool ShowButtonLine() const;
    void ShowButtonLine(bool value);
    int32_t ButtonLineColor() const;
    void ButtonLineColor(int32_t value);
    int32_t GradientColor1() const { return m_gradient1; }
    void GradientColor1(int32_t value);
    int32_t GradientColor2() const { return m_gradient2; }
    void GradientColor2(int32_t value);
    QString CaptionDescription() const;
    void CaptionDescription(const QString& value);
    QString CaptionTitle() const;
    void CaptionTitle(const QString& value);
    int32_t ForeColorDescription() const;
    void ForeColorDescription(int32_t value);
    int32_t ForeColorTitle() const;
    void ForeColorTitle(int32_t value);
    int16_t DescriptionLeft() const;
    void DescriptionLeft(int16_t value);
    int16_t DescriptionTop() const;
    void DescriptionTop(int16_t value);
    int16_t TitleLeft() const;
    void TitleLeft(int16_t value);
    int16_t TitleTop() const;
    void TitleTop(int16_t value);
    plat::forms::FontRef FontDescription() const;
    void FontDescription(const plat::forms::FontRef& value);
    plat::forms::FontRef FontTitle() const;
    void FontTitle(const plat::forms::FontRef& value);
    int32_t PictureLeft() const { return m_pictureLeft; }
    void PictureLeft(int32_t value);
    int32_t PictureTop() const { return m_pictureTop; }
    void PictureTop(int32_t value);
    int16_t ActivePicture() const { return m_activePicture; }
    void ActivePicture(int16_t value);

    // The picture control of index 0 or 1 (null for another index).
    ZIDurirIdodi* picture(int Index) const;

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;

private:
    std::array<std::unique_ptr<ppgPictureLCD>, 2> m_pages;
    void ApplyTheme();
    void DrawGradientBand(int32_t color1, int32_t color2, float middle);
    void ShowActivePicture();
    plat::forms::Label* label(int index) const;
    plat::forms::LineControl* line() const;
    plat::forms::PictureBox* gradientBox() const;
    int16_t labelPosition(int index, bool top) const;
    void moveLabel(int index, float left, float top);

    int32_t m_theme = 2;
    int32_t m_pictureLeft = 16;
    int32_t m_pictureTop = 5;
    int16_t m_activePicture = 1;
    int32_t m_gradient1 = 0xFFFFFF;
    int32_t m_gradient2 = 0xE5E5E5;
};

} // namespace vellumark
