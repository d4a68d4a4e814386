#pragma once
// A download-manager-like window holding one control of every family of the
// library that has a place on a form: the form frame, menu bar, toolbar,
// status bar, tree view, both text boxes, a combo box, buttons, a filled
// grid, a tab control, a progress bar, a list, a label, check and option
// buttons in a group box, a scroll bar, a calendar, an alpha image, an
// animated image, a picture panel and an image list. The grid, the combo
// and the "Baixar" button are added by the running form (Controls.Add), as
// a window that builds part of itself in code does; the grid is filled and
// never switched on (Redraw stays as a new grid has it). Its Resize handler
// moves and sizes the controls, as every resizable window does. Used by the
// screen test and by the resize benchmark.

#include <QByteArray>
#include <QString>

#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/StdPicture.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/listbox/USListBox.h"
#include "vellumark/controls/menu/USMenu.h"
#include "vellumark/controls/progressbar/USProgressBar.h"
#include "vellumark/controls/statusbar/USStatusBar.h"
#include "vellumark/controls/tab/USTab.h"
#include "vellumark/controls/toolbar/USToolBar.h"
#include "vellumark/controls/treeview/USTreeView.h"

namespace together {

// Pixels of the layout the Resize handler keeps.
struct Layout {
    static constexpr int Top = 150;       // under the frame, menu bar, toolbar and picture panel
    static constexpr int TreeWidth = 180;
    static constexpr int BottomBand = 232; // the rows under the grid
    static constexpr int StatusHeight = 27;
    static constexpr int Margin = 8;
};

inline const char* const FormJson = R"({ "name": "FrmTogether",
  "properties": { "Caption": "Downloads", "Left": 0, "Top": 0, "Width": 15000, "Height": 10500, "BorderStyle": 0,
                  "BackColor": 16777215, "ScaleMode": 3, "Font": { "font": { "Name": "Tahoma", "Size": 8.25 } } },
  "controls": [
    { "class": "Vellumark2013.USForm", "name": "USForm1", "height": 465, "extender": { "Align": 1 }, "properties": { "Theme": 2 } },
    { "class": "Vellumark2013.USToolBar", "name": "USToolBar1", "height": 435, "extender": { "Align": 1 }, "properties": {} },
    { "class": "Vellumark2013.USMenu", "name": "USMenu1", "height": 360, "extender": { "Align": 1 }, "properties": {} },
    { "class": "VB.Menu", "name": "mnuArquivo", "extender": { "Visible": false }, "properties": { "Caption": "&Arquivo" } },
    { "class": "VB.Menu", "name": "mnuSair", "container": "mnuArquivo", "properties": { "Caption": "&Sair" } },
    { "class": "VB.Menu", "name": "mnuAjuda", "extender": { "Visible": false }, "properties": { "Caption": "Aj&uda" } },
    { "class": "VB.Menu", "name": "mnuSobre", "container": "mnuAjuda", "properties": { "Caption": "&Sobre" } },
    { "class": "Vellumark2013.USStatusBar", "name": "USStatusBar1", "height": 405, "extender": { "Align": 2 }, "properties": {} },
    { "class": "Vellumark2013.USImageList", "name": "USImageList1", "properties": {} },
    { "class": "Vellumark2013.USPictureLCD", "name": "lcdBanner", "left": 120, "top": 1500, "width": 3000, "height": 420, "properties": {} },
    { "class": "Vellumark2013.USTreeView", "name": "tvwPastas", "left": 120, "top": 2040, "width": 2700, "height": 3000, "properties": {} },
    { "class": "Vellumark2013.USTextBox", "name": "txtLink", "left": 120, "top": 5100, "width": 4500, "height": 315, "properties": {} },
    { "class": "Vellumark2013.USTextBoxEx", "name": "txtTitulo", "left": 120, "top": 5520, "width": 4500, "height": 315, "properties": {} },
    { "class": "Vellumark2013.USButton", "name": "btnCancelar", "left": 8880, "top": 5100, "width": 1500, "height": 375, "properties": { "Caption": "&Cancelar" } },
    { "class": "Vellumark2013.USProgressBar", "name": "prgTotal", "left": 4740, "top": 5520, "width": 5640, "height": 255, "properties": {} },
    { "class": "Vellumark2013.USLabel", "name": "lblPasta", "left": 10500, "top": 5100, "width": 2800, "height": 255, "properties": { "Caption": "Pasta de destino" } },
    { "class": "Vellumark2013.USCheckBox", "name": "chkDesligar", "left": 10500, "top": 5400, "width": 2800, "height": 255, "properties": { "Caption": "Desligar ao terminar" } },
    { "class": "Vellumark2013.USTab", "name": "tabDetalhes", "left": 120, "top": 6000, "width": 6000, "height": 2100, "properties": {} },
    { "class": "Vellumark2013.USGroupBox", "name": "fraQualidade", "left": 6240, "top": 6000, "width": 3000, "height": 2100, "properties": { "Caption": "Qualidade" } },
    { "class": "Vellumark2013.USOptionButton", "name": "optAlta", "container": "fraQualidade", "left": 150, "top": 450, "width": 2400, "height": 255, "properties": { "Caption": "Alta" } },
    { "class": "Vellumark2013.USOptionButton", "name": "optBaixa", "container": "fraQualidade", "left": 150, "top": 800, "width": 2400, "height": 255, "properties": { "Caption": "Baixa" } },
    { "class": "Vellumark2013.USListBox", "name": "lstFila", "left": 9360, "top": 6000, "width": 2400, "height": 2100, "properties": {} },
    { "class": "Vellumark2013.USScrollBar", "name": "hsbVelocidade", "left": 11880, "top": 6000, "width": 1440, "height": 255, "properties": {} },
    { "class": "Vellumark2013.ZIDurirIdodi", "name": "imgLogo", "left": 11880, "top": 6400, "width": 480, "height": 480, "properties": { "Props": 1 } },
    { "class": "Vellumark2013.USAnimatedImage", "name": "aniBaixando", "left": 12480, "top": 6400, "width": 480, "height": 480, "properties": {} },
    { "class": "Vellumark2013.USCalendar", "name": "calAgenda", "left": 11880, "top": 7000, "width": 2880, "height": 2325, "properties": {} } ] })";

// The window: the form file above, the controls its code adds and fills,
// and the layout a Resize handler keeps.
class Window : public plat::forms::Form {
public:
    Window() : plat::forms::Form(definition()) {}

    static plat::forms::FormDefinition definition()
    {
        auto parsed = plat::forms::FormFile::parse(QByteArray(FormJson), QString());
        plat::forms::FormDefinition def = parsed ? parsed.value() : plat::forms::FormDefinition{};
        // The alpha image's picture: a blue square.
        for (auto& c : def.controls)
            if (c.name == QLatin1String("imgLogo"))
                c.properties.WriteProperty(QStringLiteral("Image"), plat::forms::StdPicture::fromSurface(plat::Surface(32, 32, 0xFF2060C0u))->toPng());
        return def;
    }

    template <typename T>
    T* get(const char* name) const { return control<T>(QString::fromLatin1(name)); }

    vellumark::USFlexGrid* grid() const { return get<vellumark::USFlexGrid>("grdDownloads"); }
    vellumark::USComboBox* combo() const { return get<vellumark::USComboBox>("cboFormato"); }
    vellumark::USButton* button() const { return get<vellumark::USButton>("btnBaixar"); }

protected:
    void Form_Load() override
    {
        if (auto* bar = get<vellumark::USMenu>("USMenu1")) {
            bar->AddMenuObj(QStringLiteral("&Arquivo"), control(QStringLiteral("mnuArquivo")));
            bar->AddMenuObj(QStringLiteral("Aj&uda"), control(QStringLiteral("mnuAjuda")));
        }
        if (auto* tools = get<vellumark::USToolBar>("USToolBar1")) {
            for (const char* caption : {"Novo", "Abrir", "Salvar", "Colar link"}) {
                vellumark::ButtonOptions o;
                o.CaptionAdd = QString::fromLatin1(caption);
                tools->AddButton(o);
            }
            tools->Refresh();
        }
        if (auto* status = get<vellumark::USStatusBar>("USStatusBar1")) {
            vellumark::PanelOptions panel;
            panel.sCaption = QStringLiteral("Pronto");
            panel.lWidth = 120;
            status->AddPanel(panel);
        }
        if (auto* tree = get<vellumark::USTreeView>("tvwPastas")) {
            for (const char* t : {"Fila", "Baixando", "Concluídos", "Com erro", "Convertidos"})
                tree->Nodes()->AddNode(QString::fromUtf8(t), QString::fromUtf8(t));
            tree->RefreshData();
        }
        if (auto* p = get<vellumark::USProgressBar>("prgTotal"))
            p->setValue(40);
        if (auto* tabs = get<vellumark::USTab>("tabDetalhes")) {
            tabs->setTabCaption(0, QStringLiteral("Detalhes"));
            tabs->setTabCaption(1, QStringLiteral("Registro"));
        }
        if (auto* l = get<vellumark::USListBox>("lstFila"))
            for (const char* t : {"Primeiro", "Segundo", "Terceiro"})
                l->AddItem(QString::fromLatin1(t));

        // Added by the running form.
        const auto add = [this](const char* cls, const char* name) {
            plat::forms::Control* c = ControlsAdd(QString::fromLatin1(cls), QString::fromLatin1(name));
            if (c)
                c->setVisible(true);
            return c;
        };
        add(vellumark::USFlexGrid::ClassName, "grdDownloads");
        if (auto* g = grid()) {
            g->AddColumn(QStringLiteral("Título"), 200 * 15);
            g->AddColumn(QStringLiteral("Formato"), 80 * 15);
            g->AddColumn(QStringLiteral("Site"), 160 * 15);
            g->AddColumn(QStringLiteral("Tamanho"), 100 * 15);
            g->AddColumn(QStringLiteral("Progresso"), 120 * 15);
            for (int row = 0; row < 20; ++row)
                g->AddItem(QStringLiteral("Download %1\tMP4\tvideos.example\t%2 MB\t%3%").arg(row + 1).arg(10 + row * 7).arg(row * 5));
        }
        add(vellumark::USComboBox::ClassName, "cboFormato");
        if (auto* c = combo())
            for (const char* t : {"MP4 720p", "MP4 1080p", "MP3 128 kbps", "MP3 192 kbps", "OGG Vorbis"})
                c->AddItem(QString::fromLatin1(t));
        add(vellumark::USButton::ClassName, "btnBaixar");
        if (auto* b = button())
            b->setCaption(QStringLiteral("&Baixar"));
    }

    // Pixels (the form's scale mode): the tree keeps its width, the grid
    // takes the rest of the width and the height above the bottom band;
    // the band's controls keep to the left and to the right edge.
    void Form_Resize() override
    {
        auto& s = surface();
        const int w = static_cast<int>(s.ScaleWidth()), h = static_cast<int>(s.ScaleHeight());
        const int m = Layout::Margin, top = Layout::Top;
        const int bodyBottom = h - Layout::StatusHeight - Layout::BottomBand;
        if (bodyBottom <= top + 40 || w < 400)
            return;
        auto place = [this](const char* name, int x, int y, int cw, int ch) {
            if (auto* c = get<plat::forms::Control>(name))
                c->Move(x * 15, y * 15, cw * 15, ch * 15);
        };
        place("lcdBanner", m, top - 61, w - 2 * m, 57);
        place("tvwPastas", m, top, Layout::TreeWidth, bodyBottom - top);
        place("grdDownloads", m + Layout::TreeWidth + m, top, w - Layout::TreeWidth - 3 * m, bodyBottom - top);
        const int row1 = bodyBottom + 8, row2 = bodyBottom + 36, row3 = bodyBottom + 66;
        const int right = w - m - 180; // the label and check box column
        place("txtLink", m, row1, 300, 21);
        place("txtTitulo", m, row2, 300, 21);
        place("cboFormato", right - 2 * 108 - 168, row1, 160, 21);
        place("btnBaixar", right - 2 * 108, row1, 100, 25);
        place("btnCancelar", right - 108, row1, 100, 25);
        place("prgTotal", 316, row2, right - 316 - m, 17);
        place("lblPasta", right, row1, 180, 17);
        place("chkDesligar", right, row2, 180, 17);
        const int band = Layout::BottomBand - 66 - 6;
        place("tabDetalhes", m, row3, 400, band);
        place("fraQualidade", 416, row3, 200, band);
        place("lstFila", 624, row3, 160, band);
        place("hsbVelocidade", 792, row3, 120, 17);
        place("imgLogo", 792, row3 + 28, 32, 32);
        place("aniBaixando", 832, row3 + 28, 32, 32);
        place("calAgenda", w - m - 192, row3, 192, 155);
    }
};

} // namespace together
