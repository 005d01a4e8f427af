// Toolbars and popups painted off-screen in the classic and the Office XP look and compared with
// the pictures in toolbars/tests/golden/ (LT_UPDATE_GOLDEN=1 writes them anew; every rendering
// is also written to $TMPDIR/lt5192-toolbars/).
#include "tb_paint_fixture.h"
#include "testing/golden_images.h"

namespace {

class TBGoldenTest : public TBPaintTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            UseOfficeXP();
    }
    void ExpectGolden(const QImage& Image, const QString& Name)
    {
        const QString look = OfficeXP() ? QStringLiteral("_officexp") : QStringLiteral("_classic");
        ExpectMatchesGolden(Image, Name + look, QStringLiteral(LT_TOOLBARS_GOLDEN_DIR),
                            QStringLiteral("lt5192-toolbars"));
    }
    QColor Gap() const { return QColor(255, 255, 255); }
    // The toolbar with all its entries as they are, then hovered, then pushed.
    std::vector<QImage> NormalHoveredPushed(TTBView* View)
    {
        std::vector<QImage> rows{Render(View), Render(View, TBEntryState{false, true})};
        View->SetButtonHeld(true);
        rows.push_back(Render(View, TBEntryState{true, true}));
        View->SetButtonHeld(false);
        return rows;
    }
};

// Each row is the whole toolbar in one state: normal, hovered, pushed, checked, disabled.
TEST_P(TBGoldenTest, DataSetToolbarInEveryState)
{
    AddDataSetActions();
    TTBView* view = MakeView(true);
    std::vector<QImage> rows = NormalHoveredPushed(view);
    for (int i = 0; i < Root->Count(); ++i)
        static_cast<TCustomAction*>(Root->Items(i)->GetAction())->SetChecked(true);
    rows.push_back(Render(view));
    for (int i = 0; i < Root->Count(); ++i) {
        auto* action = static_cast<TCustomAction*>(Root->Items(i)->GetAction());
        action->SetChecked(false);
        action->SetEnabled(false);
    }
    rows.push_back(Render(view));
    ExpectGolden(StackImages(rows, Gap()), QStringLiteral("toolbar"));
}

// A split button with its caption and a button with a drop-down arrow: normal, hovered, pushed
// (the mouse button held), checked.
TEST_P(TBGoldenTest, SplitButtonAndDropDownArrow)
{
    auto* split = AddItem<TTBSubmenuItem>(QStringLiteral("&Insert"), 4);
    split->SetDropdownCombo(true);
    split->SetDisplayMode(nbdmImageAndText);
    AddItem(QStringLiteral("Row"), -1, split);
    auto* arrow = AddItem<TTBSubmenuItem>(QStringLiteral("&First"), 0);
    arrow->SetOptions({tboDropdownArrow});
    AddItem(QStringLiteral("Row"), -1, arrow);
    TTBView* view = MakeView(true);
    std::vector<QImage> rows = NormalHoveredPushed(view);
    split->SetChecked(true);
    arrow->SetChecked(true);
    rows.push_back(Render(view));
    ExpectGolden(StackImages(rows, Gap()), QStringLiteral("split_dropdown"));
}

// A popup: entries with images and shortcuts, a checked entry without image (the check mark),
// a submenu, a disabled entry and the selected one.
TEST_P(TBGoldenTest, PopupWithEveryKindOfLine)
{
    AddActionItem<TDataSetFirst>(QStringLiteral("&First"), 0);
    TTBItem* insert = AddActionItem<TDataSetInsert>(QStringLiteral("&Insert"), 4);
    static_cast<TCustomAction*>(insert->GetAction())->SetShortCut(ShortCut(VK_INSERT, {}));
    TTBItem* next = AddActionItem<TDataSetNext>(QStringLiteral("&Next"), 2);
    static_cast<TCustomAction*>(next->GetAction())->SetShortCut(ShortCut('N', {ssCtrl}));
    AddItem(QStringLiteral("Сетка &строк"))->SetChecked(true);
    auto* sorting = AddItem<TTBSubmenuItem>(QStringLiteral("&Сортировка"));
    AddItem(QStringLiteral("По типу"), -1, sorting);
    TTBItem* cancel = AddActionItem<TDataSetCancel>(QStringLiteral("&Cancel"), 7);
    TTBView* view = MakeView(false);
    static_cast<TCustomAction*>(cancel->GetAction())->SetEnabled(false);
    const int selected = Root->IndexOf(next);
    ExpectGolden(Render(view,
                        [selected](int Index) {
                            return TBEntryState{false, Index == selected};
                        }),
                 QStringLiteral("popup"));
}

INSTANTIATE_TEST_SUITE_P(Looks, TBGoldenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                             return Info.param ? "OfficeXP" : "Classic";
                         });

} // namespace
