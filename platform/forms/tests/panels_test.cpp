#include "testing/forms_fixture.h"

#include "platform/forms/panels.h"
#include "platform/winapi/gdi.h"

#include <QFontMetrics>

namespace {

class SplitterTest : public ShownFormTest {
protected:
    template <class T> T* Add(TAlign Align, int Height)
    {
        auto* control = new T(Form.get());
        control->SetAlign(Align);
        control->SetHeight(Height);
        control->SetParent(Form.get());
        return control;
    }
    // A press on the splitter, one move by Delta pixels down and the release.
    static void Drag(TSplitter* Splitter, int Delta)
    {
        Splitter->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(TPoint(1, 1)));
        Splitter->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(TPoint(1, 1 + Delta)));
        Splitter->Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint(1, 1 + Delta)));
    }
};

// Three panels one above the other with a splitter between each two, as the archive browser has.
TEST_F(SplitterTest, DraggingSizesThePanelAboveWithinTheMinimumOfEachSide)
{
    struct Case {
        int Splitter;
        int Delta;
        int Top, Middle;
    };
    const int client = Form->GetClientRect().Height();
    const int largestMiddle = client - 80 - 3 - 3 - 30;
    for (const Case& c : {
             Case{2, 20, 80, 100},
             {2, -20, 80, 60},
             {1, 25, 105, 80},
             {1, -100, 30, 80},
             {2, 1000, 80, largestMiddle},
         }) {
        auto* top = Add<TPanel>(alTop, 80);
        auto* first = Add<TSplitter>(alTop, 3);
        auto* middle = Add<TPanel>(alTop, 80);
        auto* second = Add<TSplitter>(alTop, 3);
        auto* bottom = Add<TPanel>(alClient, 0);
        int moved = 0;
        (c.Splitter == 1 ? first : second)->FOnMoved = [&](TObject*) { ++moved; };
        Drag(c.Splitter == 1 ? first : second, c.Delta);
        EXPECT_EQ(top->GetHeight(), c.Top) << c.Splitter << " " << c.Delta;
        EXPECT_EQ(middle->GetHeight(), c.Middle) << c.Splitter << " " << c.Delta;
        EXPECT_GE(bottom->GetHeight(), 30);
        EXPECT_EQ(second->GetTop(), middle->GetTop() + middle->GetHeight());
        EXPECT_EQ(moved, 1);
        for (TControl* control :
             std::initializer_list<TControl*>{bottom, second, middle, first, top})
            delete control;
    }
}

using GroupBoxTest = ShownFormTest;

// Children aligned in a group box fill the room inside its frame and below its caption, so that
// neither is hidden under them; a flat frame is one pixel thinner than an etched one.
TEST_F(GroupBoxTest, AlignedChildrenLeaveTheCaptionAndTheFrameVisible)
{
    for (bool ctl3D : {true, false}) {
        auto* group = new TGroupBox(Form.get());
        group->SetCtl3D(ctl3D);
        group->SetBounds(10, 10, 300, 200);
        group->SetCaption(QStringLiteral("Результат "));
        group->SetParent(Form.get());
        auto* band = new TPanel(Form.get());
        band->SetAlign(alTop);
        band->SetHeight(40);
        band->SetParent(group);
        auto* fill = new TPanel(Form.get());
        fill->SetAlign(alClient);
        fill->SetParent(group);
        Pump();
        const int frame = ctl3D ? 2 : 1;
        const int caption = QFontMetrics(FontOf(group->GetFont()->GetHandle())).height();
        const TRect room(frame, caption + frame, 300 - frame, 200 - frame);
        EXPECT_EQ(band->BoundsRect(), TRect(room.left, room.top, room.right, room.top + 40))
            << "Ctl3D " << ctl3D;
        EXPECT_EQ(fill->BoundsRect(), TRect(room.left, room.top + 40, room.right, room.bottom))
            << "Ctl3D " << ctl3D;
        delete group;
    }
}

} // namespace
