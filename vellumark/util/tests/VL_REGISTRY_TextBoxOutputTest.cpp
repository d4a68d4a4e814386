/*
 * Shows export progress in a text box on a form: ExportToReg passes each key path to the adapter,
 * which sets it as the box's text. The headless display is installed before the form is shown, and
 * the form is later destroyed to check that another export with the same adapter still succeeds.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/TextBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "testing/TempHome.h"
#include "vellumark/util/VL_REGISTRY.h"
#include "vellumark/util/VL_REGISTRY_TextBoxOutput.h"

using namespace plat;
using namespace plat::forms;
using vellumark::VL_REGISTRY;

TEST(VL_REGISTRY_TextBoxOutput, ExportShowsEachKeyInTheTextBox)
{
    testing_support::TempHome home;
    plat::testing::resetWindowLayer();
    installDisplay(DisplayKind::Headless);
    auto def = FormFile::parse(R"({ "name": "FrmExportar", "controls": [
        { "class": "VB.TextBox", "name": "txtChave", "left": 120, "top": 120, "width": 3000, "height": 300,
          "properties": { "Text": "" } } ] })",
                               home.path());
    ASSERT_TRUE(def);
    auto form = std::make_unique<Form>(def.value());
    form->Show();
    DoEvents();
    TextBox* box = form->control<TextBox>(QStringLiteral("txtChave"));
    ASSERT_TRUE(box);
    QStringList shown;
    // Connected after the form is shown, so the list holds the texts set by the export and nothing
    // from loading.
    box->Change.connect([&] { shown << box->Text(); });

    auto store = RegistryStore::userStore();
    ASSERT_TRUE(store->createKey(RegistryHive::CurrentUser, QStringLiteral("Software\\Exemplo\\Sub")));
    VL_REGISTRY reg{store};
    vellumark::VL_REGISTRY_TextBoxOutput output(*box);
    ASSERT_TRUE(reg.ExportToReg(QStringLiteral("HKCU\\Software\\Exemplo"), home.filePath(QStringLiteral("a.reg")), true, &output));
    EXPECT_EQ(shown, QStringList({QStringLiteral("HKEY_CURRENT_USER\\Software\\Exemplo"),
                                  QStringLiteral("HKEY_CURRENT_USER\\Software\\Exemplo\\Sub")}));
    EXPECT_EQ(box->Text(), QStringLiteral("HKEY_CURRENT_USER\\Software\\Exemplo\\Sub"));

    // The form went away while exporting: the export goes on without the box.
    const HWND boxWindow = box->hWnd();
    form.reset();
    ASSERT_FALSE(IsWindow(boxWindow));
    EXPECT_TRUE(reg.ExportToReg(QStringLiteral("HKCU\\Software\\Exemplo"), home.filePath(QStringLiteral("b.reg")), true, &output));
    plat::testing::resetWindowLayer();
}
