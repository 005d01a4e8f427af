// A strip of toolbars in a tool window read from a form resource, as the query windows have it:
// it loads, lays the toolbars out at the edges, hides one through Visible, and is rendered
// off-screen to $TMPDIR/lt5192-toolbars/query_strip.png for review.
#include "platform/forms/actions.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/standard_controls.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "testing/forms_fixture.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_tool_window.h"
#include "toolbars/tb_toolbar.h"
#include "toolbars/tb_toolbar_view.h"
#include "toolbars/toolbars_registration.h"

#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class ToolbarStripTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        RegisterFormsClasses();
        RegisterStandardControls();
        RegisterToolbarClasses();
        RegisterClasses({TTBItem::StaticClass()});
        Form.reset(new TForm(nullptr));
        ReadFormResourceFile(":/toolbar_forms/query_strip.form", Form.get());
        Form->Show();
        Pump();
        Strip = static_cast<TTBToolWindow*>(Form->FindComponent("TBToolWindow1"));
        Main = static_cast<TTBToolbar*>(Form->FindComponent("TBMain"));
        Shape = static_cast<TTBToolbar*>(Form->FindComponent("TBShape"));
    }

    FormPtr Form;
    TTBToolWindow* Strip = nullptr;
    TTBToolbar* Main = nullptr;
    TTBToolbar* Shape = nullptr;
};

TEST_F(ToolbarStripTest, LoadsAndLaysTheToolbarsOutAtTheEdges)
{
    ASSERT_NE(Strip, nullptr);
    ASSERT_NE(Main, nullptr);
    ASSERT_NE(Shape, nullptr);
    EXPECT_EQ(Strip->BoundsRect(), Bounds(0, 0, Form->ClientWidth(), 24));
    // Each toolbar is as wide as its entries and as high as the strip.
    ASSERT_EQ(Main->GetItems()->Count(), 3);
    const TTBItemViewer* last = Main->View()->Viewers(2);
    EXPECT_EQ(Main->GetLeft(), 0);
    EXPECT_EQ(Main->GetWidth(), last->BoundsRect().right);
    EXPECT_EQ(Main->GetHeight(), Strip->ClientHeight());
    EXPECT_EQ(Shape->BoundsRect().right, Strip->ClientWidth());
    EXPECT_EQ(Shape->GetWidth(), Shape->View()->Viewers(1)->BoundsRect().right);
    EXPECT_EQ(Main->View()->Viewers(0)->Item()->GetCaption(), QString::fromUtf8("Выполнить"));
    EXPECT_FALSE(Main->View()->Viewers(Main->View()->ViewerCount() - 1)->Shown())
        << "everything fits: no chevron";

    QDir().mkpath(QDir::tempPath() + "/lt5192-toolbars");
    const QString picture = QDir::tempPath() + "/lt5192-toolbars/query_strip.png";
    EXPECT_TRUE(Form->Host()->grab().toImage().save(picture, "PNG")) << picture.toStdString();

    // The query builder hides its second toolbar and shows it again.
    Shape->SetVisible(false);
    Pump();
    EXPECT_FALSE(Shape->Showing());
    EXPECT_TRUE(Main->Showing());
    Shape->SetVisible(true);
    Pump();
    EXPECT_TRUE(Shape->Showing());
    EXPECT_EQ(Shape->BoundsRect().right, Strip->ClientWidth());
}

} // namespace
