#pragma once
// The library's one-month calendar, assembled from constituent controls: a
// header panel with the month heading between two month buttons, seven
// weekday captions, 42 day cells, optional week numbers and a today line.
// Places are twips in each element's container; the control has a fixed
// size (2880 or 3250 wide by week numbers, 2320 or 2100 high by the today
// line). Dates are date serials (days since 30 December 1899); weekdays run
// 1 = Sunday to 7 = Saturday. Mouse only: no keys of its own.
//
// Every date the control shows or hands out is computed on dates, never
// read back from locale texts, so the day order of the user's locale cannot
// swap a day and a month.

#include <cstdint>

#include <QDate>

#include "platform/forms/UserControl.h"
#include "vellumark/controls/form/IThemedControl.h"

namespace plat::forms {
class Frame;
class Label;
class LineControl;
class PictureBox;
class Shape;
} // namespace plat::forms

namespace vellumark {

class USButton;

enum ENUM_BORDER_STYLE : int32_t { NoBorder = 0, FixedSingle = 1 };

class USCalendar : public plat::forms::UserControl, public IThemedControl {
public:
    using OleColor = plat::forms::OleColor;
    using FontRef = plat::forms::FontRef;

    USCalendar();
    ~USCalendar() override;

    static constexpr const char* ClassName = "Vellumark2013.USCalendar";

    int32_t Theme() const override { return m_Theme; }
    void setTheme(int32_t theme) override;
    OleColor BackgroundColor() const { return UserControl::BackColor(); }
    void setBackgroundColor(OleColor c);
    OleColor DayColumnColor() const;
    void setDayColumnColor(OleColor c);
    OleColor ForegroundColor() const { return m_ForegroundColor; }
    void setForegroundColor(OleColor c);
    OleColor HeaderForeColor() const;
    void setHeaderForeColor(OleColor c);
    OleColor LastNextMonthDayColor() const { return m_LastNextMonthDayColor; }
    void setLastNextMonthDayColor(OleColor c);
    OleColor LineColor() const;
    void setLineColor(OleColor c);
    OleColor SelectedBackColor() const;
    void setSelectedBackColor(OleColor c);
    OleColor SelectedForeColor() const { return m_SelectedForeColor; }
    void setSelectedForeColor(OleColor c);
    OleColor TodayColor() const;
    void setTodayColor(OleColor c);
    OleColor WeekNumberColor() const;
    void setWeekNumberColor(OleColor c);
    // The current date without its time of day. The assignment keeps the
    // time, and refuses a value that is no date of the years 100 to 9999.
    double CurrentDate() const;
    void setCurrentDate(double date);
    bool Enabled() const { return UserControl::Enabled(); }
    void setEnabled(bool enabled);
    FontRef FontColumns() const;
    void setFontColumns(const FontRef& font);
    FontRef FontDays() const;
    void setFontDays(const FontRef& font);
    FontRef FontHeader() const;
    void setFontHeader(const FontRef& font);
    FontRef FontToday() const;
    void setFontToday(const FontRef& font);
    void Refresh();
    bool ShowLastMonthButton() const { return m_ShowLastMonthButton; }
    void setShowLastMonthButton(bool on);
    bool ShowNextMonthButton() const { return m_ShowNextMonthButton; }
    void setShowNextMonthButton(bool on);
    bool ShowLastMonthDays() const { return m_ShowLastMonthDays; }
    void setShowLastMonthDays(bool on);
    bool ShowNextMonthDays() const { return m_ShowNextMonthDays; }
    void setShowNextMonthDays(bool on);
    bool ShowSelected() const { return m_ShowSelected; }
    void setShowSelected(bool on);
    bool ShowShortDays() const { return m_ShowShortDays; }
    void setShowShortDays(bool on);
    bool ShowTodayLabel() const { return m_ShowTodayLabel; }
    void setShowTodayLabel(bool on);
    bool ShowWeekNumbers() const { return m_ShowWeekNumbers; }
    void setShowWeekNumbers(bool on);
    int32_t BorderStyle() const { return m_BorderStyle; }
    void setBorderStyle(int32_t style);
    OleColor BorderColor() const { return m_BorderColor; }
    void setBorderColor(OleColor c);
    OleColor GradientColor1() const { return m_GradientColor1; }
    void setGradientColor1(OleColor c);
    OleColor GradientColor2() const { return m_GradientColor2; }
    void setGradientColor2(OleColor c);
    // Stored as given; the next month draw stores 1 for a value outside 1..7.
    int32_t WeekStartsWith() const { return m_WeekStartsWith; }
    void setWeekStartsWith(int32_t weekday);

    // Whether the user's locale writes the day before the month.
    static bool IsDayFirstLocale();
    // The number of the week holding `date` when weeks begin on `firstDay`
    // (1 Sunday .. 7 Saturday) and week 1 is the first with at least four
    // days in the new year (ISO 8601 weeks for Monday).
    static int WeekNumber(const QDate& date, int firstDay);

    plat::forms::Event<double> DateClicked;
    plat::forms::Event<double> DateDblClicked;
    plat::forms::Event<double> LastButtonClicked;
    plat::forms::Event<double> MonthChanged;
    plat::forms::Event<double> MonthHeadingClicked;
    plat::forms::Event<double> MonthHeadingDblClicked;
    plat::forms::Event<double> NextButtonClicked;
    plat::forms::Event<double> TodayClicked;
    plat::forms::Event<int32_t> WeekHeadingClicked;
    plat::forms::Event<int32_t> WeekHeadingDblClicked;
    plat::forms::Event<int32_t> WeekNumberClicked;
    plat::forms::Event<int32_t> WeekNumberDblClicked;

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;

private:
    // Composition and properties (USCalendar.cpp).
    void BuildConstituents();
    void ConnectHandlers();
    void ApplyTheme();
    void PaintHeaderGradient();
    void DrawBorder();
    void notify(const char* name) { PropertyChanged(QString::fromLatin1(name)); }
    void setShown(plat::forms::Control* c, bool shown);
    // Month rendering (USCalendarMonth.cpp).
    void DrawMonth();
    void MarkSelectedDay(int32_t Index);
    void centreOnCell(plat::forms::Shape* shape, int32_t cell);
    // Input (USCalendarInput.cpp).
    void MonthButton(int months);
    bool PressDay(int32_t Index);
    void DayPress(int32_t Index, int16_t Button);
    void DayDblClick(int32_t Index);
    void HeadingPress(int16_t Button);
    void TodayPress(int16_t Button);
    int32_t ColumnWeekday(int32_t Index) const;
    void WeekPress(int32_t Index, bool doubleClick);
    void showMarker();

    QDate currentDay() const;
    void setCurrentDay(const QDate& day);

    // Stored values.
    OleColor m_BorderColor = 0xDBC9BA;
    OleColor m_ForegroundColor = 0;
    OleColor m_GradientColor1 = 0xFFFFFF;
    OleColor m_GradientColor2 = 0xE5E5E5;
    OleColor m_LastNextMonthDayColor = 0xC0C0C0;
    OleColor m_SelectedForeColor = 0xFFFFFF;
    int32_t m_BorderStyle = FixedSingle;
    int32_t m_Theme = 2;
    int32_t m_WeekStartsWith = 1;
    bool m_ShowLastMonthButton = true;
    bool m_ShowLastMonthDays = true;
    bool m_ShowNextMonthButton = true;
    bool m_ShowNextMonthDays = true;
    bool m_ShowSelected = true;
    bool m_ShowShortDays = false;
    bool m_ShowTodayLabel = true;
    bool m_ShowWeekNumbers = false;

    // Private state.
    double m_dtCurrentDate = 0;
    int32_t m_lFirstDayIndex = 0;
    int32_t m_lSelectedDay = 0;
    int32_t m_lMarkedIndex = 0;

    // Constituents (owned by the user control).
    plat::forms::PictureBox* picHeader = nullptr;
    USButton* btnBack = nullptr;
    USButton* btnFwd = nullptr;
    plat::forms::Label* lblHeader = nullptr;
    plat::forms::Frame* fraDays = nullptr;
    plat::forms::Label* lblColumn[7] = {};
    plat::forms::LineControl* lineMain = nullptr;
    plat::forms::Label* lblDays[42] = {};
    plat::forms::Shape* shpSelected = nullptr;
    plat::forms::Shape* shpToday[2] = {};
    plat::forms::Frame* fraWeek = nullptr;
    plat::forms::Label* lblWeeks[6] = {};
    plat::forms::LineControl* lineWeekNums = nullptr;
    plat::forms::Label* lblToday = nullptr;
    plat::forms::Label* lblTodayShape = nullptr;
    plat::forms::Label* lblYear = nullptr;
};

} // namespace vellumark
