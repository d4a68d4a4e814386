// The status bar and the toolbar as they are drawn, each beside QPainter on
// a QImage doing the same fills and text at the same places. Status bar:
// Refresh of ten captioned panels on a 1920 x 27 bar (gradient, grip dots,
// separators, captions). Toolbar: a full redraw of 50 captioned buttons with
// icons (strip gradient, gripper, end panel, faces at rest, captions, icons),
// and the redraw of an empty 2022-pixel toolbar: its 2022 x 29 gradient with
// the gripper, the end panel and the line below.
// Each pair checks once, outside the timing, that both sides drew the same:
// the same colours within two levels everywhere but inside the captions
// (the two glyph rasterisers differ) on all but one percent of the pixels
// (grip dots, rims), and ink inside every caption on both sides; the
// toolbar's gripper and end panel are held to that on their own, as they are
// too small a share of the bar to count in it.
#include <cmath>
#include <memory>
#include <tuple>

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "bench/DrawingCheck.h"
#include "bench/PairCheck.h"
#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/StdPicture.h"
#include "platform/forms/PictureBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "testing/GuiApp.h"
#include "vellumark/controls/statusbar/USStatusBar.h"
#include "vellumark/controls/toolbar/USToolBar.h"

namespace {

using bench::hasInk;

std::unique_ptr<plat::forms::Form> formWith(const char* className, int width, int height)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing_support::guiApplication();
    plat::installDisplay(plat::DisplayKind::Headless);
    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmBench");
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(width * 15));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(300 * 15));
    d.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    plat::forms::ControlDefinition c;
    c.className = QString::fromLatin1(className);
    c.name = QStringLiteral("Bar");
    c.width = width * 15;
    c.height = height * 15;
    d.controls.push_back(c);
    auto form = std::make_unique<plat::forms::Form>(d);
    form->Load();
    form->Show();
    plat::DoEvents();
    return form;
}

QFont captionFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    return f;
}

// The form's surface as a picture (the form has no frame: its client area
// starts at the surface's corner).
QImage formPixels(plat::forms::Form& form)
{
    const plat::Surface* surface = plat::GetWindowSurface(form.hWnd());
    if (!surface)
        return {};
    return QImage(reinterpret_cast<const uchar*>(surface->bits()), surface->width(), surface->height(), QImage::Format_RGB32).copy();
}

// `ours` and `theirs` over `area` (in both pictures' coordinates): the same
// colours within two levels outside `captions` on all but one percent of
// the channels, and ink inside each caption on both.
std::string sameBar(const QImage& ours, const QImage& theirs, const QRect& area, const std::vector<QRect>& captions)
{
    if (!ours.rect().contains(area) || !theirs.rect().contains(area))
        return "the bars are smaller than " + std::to_string(area.width()) + " x " + std::to_string(area.height());
    if (std::string differ = bench::sameOutside(ours, theirs, area, captions); !differ.empty())
        return differ;
    for (const QRect& r : captions)
        if (!hasInk(ours, r) || !hasInk(theirs, r))
            return "a caption at " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " is missing";
    return {};
}

// ---- status bar ----

std::unique_ptr<plat::forms::Form> statusBarForm()
{
    auto form = formWith(vellumark::USStatusBar::ClassName, 1920, 27);
    auto* bar = form->control<vellumark::USStatusBar>(QStringLiteral("Bar"));
    for (int i = 0; i < 10; ++i) {
        vellumark::PanelOptions o;
        o.sCaption = QStringLiteral("Painel %1 pronto").arg(i);
        o.lWidth = 150;
        bar->AddPanel(o);
    }
    return form;
}

QRect panelCaption(int i)
{
    return QRect(i * 150 + 6, 4, 140, 18);
}

void statusBarQt(QImage& image, const QFont& font)
{
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 27);
    g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    g.setColorAt(1, QColor(0xE5, 0xE5, 0xE5));
    p.fillRect(image.rect(), g);
    p.setFont(font);
    for (int i = 0; i < 10; ++i) {
        const int x = i * 150;
        p.setPen(QColor(0x69, 0x70, 0x91));
        p.drawLine(x + 150, 4, x + 150, 21);
        p.setPen(QColor(0xE3, 0xEE, 0xFB));
        p.drawLine(x + 151, 4, x + 151, 21);
        p.setPen(QColor(0x31, 0x5F, 0xB7));
        p.drawText(panelCaption(i), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Painel %1 pronto").arg(i));
    }
    for (int k = 0; k < 6; ++k)
        p.fillRect(1900 + (k % 3) * 4, 14 + (k / 3) * 4, 2, 2, QColor(0x69, 0x70, 0x91));
}

bool statusBarsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "StatusBarRefresh", [] {
        auto form = statusBarForm();
        form->control<vellumark::USStatusBar>(QStringLiteral("Bar"))->Refresh();
        QImage theirs(1920, 27, QImage::Format_RGB32);
        statusBarQt(theirs, captionFont());
        std::vector<QRect> captions;
        for (int i = 0; i < 10; ++i)
            captions.push_back(panelCaption(i));
        return sameBar(formPixels(*form), theirs, QRect(0, 0, 1920, 27), captions);
    });
}

void StatusBarRefresh_Ours(benchmark::State& state)
{
    if (!statusBarsAgree(state))
        return;
    auto form = statusBarForm();
    auto* bar = form->control<vellumark::USStatusBar>(QStringLiteral("Bar"));
    for (auto _ : state)
        bar->Refresh();
}

void StatusBarRefresh_QPainter(benchmark::State& state)
{
    if (!statusBarsAgree(state))
        return;
    testing_support::guiApplication();
    QImage image(1920, 27, QImage::Format_RGB32);
    const QFont font = captionFont();
    for (auto _ : state)
        statusBarQt(image, font);
    benchmark::DoNotOptimize(image.constBits());
}

// ---- toolbar ----

std::unique_ptr<plat::forms::Form> toolbarForm(int buttons)
{
    auto form = formWith(vellumark::USToolBar::ClassName, buttons ? 4000 : 2022, 29);
    auto* bar = form->control<vellumark::USToolBar>(QStringLiteral("Bar"));
    const auto icon = plat::forms::StdPicture::fromSurface(plat::Surface(16, 16, 0xFF3060C0u), plat::forms::PictureType::Icon);
    for (int i = 0; i < buttons; ++i) {
        vellumark::ButtonOptions o;
        o.CaptionAdd = QStringLiteral("Botão %1").arg(i);
        o.IconAdd = icon;
        bar->AddButton(o);
    }
    if (buttons)
        bar->setWidth(bar->PreferredWidth());
    plat::DoEvents();
    return form;
}

// A colour set again: the toolbar measures its buttons and draws its strip,
// gripper, end panel and every button, then the window's paint shows them.
void redrawToolbar(plat::forms::Form& form, vellumark::USToolBar& bar)
{
    bar.setGradientColor1(0xFFFFFF);
    plat::UpdateWindow(form.hWnd());
}

// Where the toolbar lies in the form, where it draws its buttons, and each
// button's icon corner and caption box there, as the toolbar lays them out.
struct ToolbarLayout {
    QRect bar;
    QRect strip;
    std::vector<QPoint> icons;
    std::vector<QRect> captions;
};

ToolbarLayout toolbarLayout(vellumark::USToolBar& bar)
{
    ToolbarLayout layout;
    layout.bar = QRect(bar.Left() / 15, bar.Top() / 15, bar.Width() / 15, bar.Height() / 15);
    const plat::forms::PictureBox* center = bar.PicCenter();
    const int sx = (bar.Left() + center->Left()) / 15, sy = (bar.Top() + center->Top()) / 15;
    layout.strip = QRect(sx, sy, center->Width() / 15, center->Height() / 15);
    for (int16_t i = 1; i <= bar.ButtonCount(); ++i) {
        const int l = bar.ButtonLeft(i), t = bar.ButtonTop(i), w = bar.ButtonWidth(i), h = bar.ButtonRHeight(i);
        layout.icons.emplace_back(sx + l + 4, sy + t + int(std::nearbyint((h - 16) / 2.0)));
        layout.captions.push_back(QRect(QPoint(sx + l + 24, sy + t + 4), QPoint(sx + l + w - 5, sy + t + h - 5)));
    }
    return layout;
}

// A vertical gradient over `height` rows from `top`, one colour a row.
QLinearGradient rowsGradient(int top, int height, const QColor& from, const QColor& to)
{
    QLinearGradient g(0, top, 0, top + height);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

// The same bar with QPainter: the gradient under the gripper, the strip and
// the end panel, the gripper's dots, the end panel (its own gradient the
// other way, rounded corners, the drop arrow and its bar), the line below,
// then each icon and caption at the toolbar's places.
void toolbarQt(QImage& image, const QImage& icon, const QFont& font, const ToolbarLayout& layout)
{
    const QColor light(0xFF, 0xFF, 0xFF), dark(0xE5, 0xE5, 0xE5), mid(0xF2, 0xF2, 0xF2);
    const QRect& bar = layout.bar;
    const int h = layout.strip.height(), top = bar.top();
    QPainter p(&image);
    p.fillRect(QRect(bar.left(), top, bar.width(), h), rowsGradient(top, h, light, dark));
    // The gripper: a dot pair every four rows, centred.
    const int dots = int(std::nearbyint((h - h * 0.4) / 4)), y0 = int(std::nearbyint((h - (dots - 1) * 4 - 1) / 2.0));
    for (int k = 0; k < dots; ++k) {
        p.fillRect(bar.left() + 5, top + y0 + 4 * k, 2, 2, light);
        p.fillRect(bar.left() + 4, top + y0 + 4 * k - 1, 2, 2, light);
    }
    // The end panel, over the strip's last column.
    const int ex = bar.right() - 12;
    p.fillRect(QRect(ex + 2, top, 11, h), rowsGradient(top, h, dark, light));
    for (const auto& [x, y, c] : {std::tuple{0, 0, mid}, {1, 1, mid}, {1, 0, dark}, {0, h - 1, mid}, {1, h - 2, mid}, {1, h - 1, light}})
        p.fillRect(ex + x, top + y, 1, 1, c);
    p.fillRect(ex + 4, top + h - 11, 5, 1, Qt::black);
    p.fillRect(ex + 5, top + h - 10, 5, 1, light);
    p.setPen(light);
    p.setBrush(light);
    const QPoint white[] = {{ex + 5, top + h - 7}, {ex + 9, top + h - 7}, {ex + 7, top + h - 5}};
    p.drawPolygon(white, 3);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    const QPoint black[] = {{ex + 4, top + h - 8}, {ex + 8, top + h - 8}, {ex + 6, top + h - 6}};
    p.drawPolygon(black, 3);
    // The line under the strips, and the bar's own colour below it.
    p.fillRect(bar.left(), top + h, bar.width(), 1, light);
    p.fillRect(QRect(bar.left(), top + h + 1, bar.width(), bar.height() - h - 1), dark);
    p.setFont(font);
    p.setPen(QColor(0x31, 0x5F, 0xB7));
    for (size_t i = 0; i < layout.icons.size(); ++i) {
        p.drawImage(layout.icons[i], icon);
        p.drawText(layout.captions[i], Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Botão %1").arg(i));
    }
}

QImage toolbarIcon()
{
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(QColor(0x30, 0x60, 0xC0));
    return icon;
}

bool toolbarsAgree(benchmark::State& state, int buttons)
{
    return bench::requireAgreement(state, "ToolbarRedraw/" + std::to_string(buttons), [buttons] {
        auto form = toolbarForm(buttons);
        auto* bar = form->control<vellumark::USToolBar>(QStringLiteral("Bar"));
        redrawToolbar(*form, *bar);
        const ToolbarLayout layout = toolbarLayout(*bar);
        const QImage ours = formPixels(*form);
        QImage theirs(ours.size(), QImage::Format_RGB32);
        toolbarQt(theirs, toolbarIcon(), captionFont(), layout);
        const QRect gripper(layout.bar.left(), layout.bar.top(), 9, layout.strip.height());
        const QRect endPanel(layout.bar.right() - 12, layout.bar.top(), 13, layout.strip.height());
        for (const QRect& part : {gripper, endPanel})
            if (std::string differ = bench::sameOutside(ours, theirs, part, {}); !differ.empty())
                return (part == gripper ? "the gripper: " : "the end panel: ") + differ;
        return sameBar(ours, theirs, layout.bar, layout.captions);
    });
}

void ToolbarRedraw_Ours(benchmark::State& state)
{
    const int buttons = int(state.range(0));
    if (!toolbarsAgree(state, buttons))
        return;
    auto form = toolbarForm(buttons);
    auto* bar = form->control<vellumark::USToolBar>(QStringLiteral("Bar"));
    for (auto _ : state)
        redrawToolbar(*form, *bar);
}

void ToolbarRedraw_QPainter(benchmark::State& state)
{
    const int buttons = int(state.range(0));
    if (!toolbarsAgree(state, buttons))
        return;
    auto form = toolbarForm(buttons);
    const ToolbarLayout layout = toolbarLayout(*form->control<vellumark::USToolBar>(QStringLiteral("Bar")));
    // The whole bar.
    QImage image(layout.bar.right() + 1, layout.bar.bottom() + 1, QImage::Format_RGB32);
    const QImage icon = toolbarIcon();
    const QFont font = captionFont();
    for (auto _ : state)
        toolbarQt(image, icon, font, layout);
    benchmark::DoNotOptimize(image.constBits());
}

} // namespace

BENCHMARK(StatusBarRefresh_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(StatusBarRefresh_QPainter)->Unit(benchmark::kMicrosecond);
// buttons:50 a toolbar of 50 captioned buttons with icons, buttons:0 an empty 2000-pixel toolbar.
BENCHMARK(ToolbarRedraw_Ours)->Arg(50)->Arg(0)->ArgName("buttons")->Unit(benchmark::kMicrosecond);
BENCHMARK(ToolbarRedraw_QPainter)->Arg(50)->Arg(0)->ArgName("buttons")->Unit(benchmark::kMicrosecond);
