#include "testing/forms_fixture.h"

#include "platform/forms/panels.h"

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

} // namespace
