#pragma once
// A headless form with one ribbon docked at its top (14310 twips wide), and
// the helpers the ribbon tests share: the main window's filling, piece
// geometry, pointer and key input at a piece.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <QSizeF>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/alphaimage/ZIDurirIdodi.h"
#include "vellumark/controls/ribbon/USRibbon.h"
#include "testing/WindowLayerFixture.h"

namespace ribbon_fixture {

using vellumark::Sprite;
using vellumark::USRibbon;

struct MainButton {
    int16_t index, category;
    const char* caption;
};

// The main window's ribbon: one tab, five categories, its twelve buttons.
inline const char* const MainCategories[] = {"Arquivos", "Download", "Configurações", "Ferramentas", "Ajuda"};
inline const MainButton MainButtons[] = {
    {0, 0, "Adicionar"},           {1, 0, "Adicionar\r\nVários"},     {2, 0, "Remover"},
    {3, 1, "Baixar"},              {4, 1, "Cancelar"},                {5, 2, "Opções"},
    {6, 2, "Sites\r\nSuportados"}, {7, 3, "Conversor\r\nÁudio/Vídeo"}, {8, 3, "Conversor\r\nÁudio"},
    {9, 3, "Gravador\r\nCD/DVD"},  {10, 3, "Histórico\r\nDownloads"}, {12, 4, "Sobre"},
};

inline void fillMainWindow(USRibbon& r)
{
    r.AddTab(0, QStringLiteral("Principal"));
    for (int16_t i = 0; i < 5; ++i)
        r.AddCat(i, 0, QString::fromUtf8(MainCategories[i]), false);
    for (const MainButton& b : MainButtons)
        r.AddButton(b.index, b.category, QString::fromUtf8(b.caption));
}

class RibbonTest : public testing_support::WindowLayerFixture {
protected:
    void TearDown() override
    {
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }

    // Loads the form with a ribbon restored from `props`; `extra` more controls (on the ribbon).
    USRibbon* load(const plat::forms::PropertyBag& props = {}, std::vector<plat::forms::ControlDefinition> extra = {},
                   int16_t formScaleMode = 3)
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmRibbon");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(14310));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(4500));
        d.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
        d.properties.WriteProperty(QStringLiteral("ScaleMode"), formScaleMode);
        plat::forms::ControlDefinition r;
        r.className = QString::fromLatin1(USRibbon::ClassName);
        r.name = QStringLiteral("USRibbonEx");
        r.width = 14310;
        r.height = 1740;
        r.extender.WriteProperty(QStringLiteral("Align"), int16_t(1));
        r.properties = props;
        d.controls.push_back(r);
        for (auto& c : extra)
            d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        if (!form->Load())
            return nullptr;
        form->Show();
        plat::DoEvents();
        ribbon = form->control<USRibbon>(QStringLiteral("USRibbonEx"));
        return ribbon;
    }

    // Captions measured from this table (twips) instead of the fonts.
    void measureCaptions(std::map<QString, QSizeF> sizes)
    {
        ribbon->setCaptionMeasure([sizes](const QString& caption) {
            const auto it = sizes.find(caption);
            return it == sizes.end() ? QSizeF(300, 195) : it->second;
        });
    }

    const vellumark::RibbonSprites& P() const { return ribbon->pieces(); }
    bool shown(Sprite p, int k) const { return P().visible(p, k); }

    // The centre of a piece in the ribbon window's client pixels.
    plat::POINT centre(Sprite p, int k) const
    {
        return {static_cast<int>((P().left(p, k) + P().width(p, k) / 2) / 15), static_cast<int>((P().top(p, k) + P().height(p, k) / 2) / 15)};
    }
    void moveTo(plat::POINT client)
    {
        plat::ClientToScreen(ribbon->hWnd(), &client);
        display->mouseMove(client);
        plat::DoEvents();
    }
    // Twice: the first move into the ribbon only arms its leave notice.
    void hover(Sprite p, int k)
    {
        moveTo(centre(p, k));
        moveTo({centre(p, k).x + 1, centre(p, k).y});
    }
    // dx: pixels right of the centre (a second click elsewhere is no double click).
    void press(Sprite p, int k, bool down, int dx = 0)
    {
        plat::POINT at = centre(p, k);
        at.x += dx;
        plat::ClientToScreen(ribbon->hWnd(), &at);
        display->mouseButton(plat::MouseButton::Left, down, at);
        plat::DoEvents();
    }
    void click(Sprite p, int k)
    {
        hover(p, k);
        press(p, k, true);
        press(p, k, false);
    }
    void leaveRibbon()
    {
        plat::POINT below{40, 200};
        plat::ClientToScreen(ribbon->hWnd(), &below);
        display->mouseMove(below);
        plat::DoEvents();
    }
    void key(int vk)
    {
        display->typeKey(vk);
        plat::DoEvents();
    }

    std::unique_ptr<plat::forms::Form> form;
    USRibbon* ribbon = nullptr;
};

} // namespace ribbon_fixture
