/*
 * Runs the demo form as a whole: each test gets a fresh, shown form, looks its controls up by name
 * and checks their properties, their answer to mouse messages or the pixels of a grabbed image.
 * The expected names, positions, colours and lit states are those the form starts with, so a
 * change of the form's layout has to be matched here.
 */
#include "platform/forms/application.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/panels.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/system_colors.h"
#include "tools/forms_demo/demo_form.h"
#include "tools/forms_demo/level_gauge.h"
#include "tools/forms_demo/status_lamp.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

class DemoFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The classes are registered before the form is created, since its controls are made by
        // class from the resource.
        RegisterDemoClasses();
        Form = new TFDemo(nullptr);
        Form->AfterConstruction();
        Form->Show();
        // Handles what showing the form has queued, so that a test starts from a settled form.
        Application->ProcessMessages();
    }
    void TearDown() override { Form->FreeForm(); }

    template <class T> T* Find(const char* Name)
    {
        // A null result is reported with the name looked for, as the bare comparison would not
        // tell which control it was.
        auto* component = ObjectAs<T>(Form->FindComponent(QString::fromLatin1(Name)));
        EXPECT_NE(component, nullptr) << Name;
        return component;
    }
    // The form's pixel at a point of a control's client area.
    QRgb PixelOf(QImage& Image, TControl* Control, int X, int Y)
    {
        // Goes through screen coordinates, so it holds however deep the control is nested in
        // panels. The mask drops the alpha byte, as Rgb does, so that the two compare equal.
        const TPoint at = Form->ScreenToClient(Control->ClientToScreen(TPoint(X, Y)));
        return Image.pixel(at.x, at.y) & 0xFFFFFF;
    }

    TFDemo* Form = nullptr;
};

QRgb Rgb(TColor Color)
{
    // System colours such as clBtnFace are resolved to real ones first; only then do the red,
    // green and blue parts mean anything.
    const COLORREF rgb = ColorToRGB(Color);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)) & 0xFFFFFF;
}

TEST_F(DemoFormTest, ControlsComeFromTheResourceWithTheirParents)
{
    EXPECT_EQ(Form->GetCaption(), QStringLiteral("LT5192: демонстрация формы"));
    auto* lamps = Find<TPanel>("PLamps");
    EXPECT_EQ(Find<TPanel>("PTop")->GetParent(), Form);
    EXPECT_EQ(Find<TLevelGauge>("GVoltage")->GetPosition(), 75);
    EXPECT_EQ(Find<TLevelGauge>("GCurrent")->GetBarColor(), clGreen);
    for (const char* name : {"LPhaseA", "LPhaseB", "LPhaseC"})
        EXPECT_EQ(Find<TStatusLamp>(name)->GetParent(), lamps) << name;
    EXPECT_TRUE(Find<TStatusLamp>("LPhaseA")->GetLit());
    EXPECT_FALSE(Find<TStatusLamp>("LPhaseC")->GetLit());
    EXPECT_EQ(lamps->BoundsRect(), TRect(0, 176, 380, 236)); // aligned to the bottom
}

// A press and release on the lamps' panel reach the windowless lamp under the point, whose
// OnClick is bound to the form's handler.
TEST_F(DemoFormTest, AClickOnALampSwitchesIt)
{
    auto* lamp = Find<TStatusLamp>("LPhaseC");
    auto* lamps = Find<TPanel>("PLamps");
    // The lamp has no window of its own, so the point is given in the panel's client area: 5
    // pixels inside the lamp's corner.
    const LPARAM point = MAKELPARAM(lamp->GetLeft() + 5, lamp->GetTop() + 5);
    SendMessage(lamps->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessage(lamps->Handle(), WM_LBUTTONUP, 0, point);
    EXPECT_TRUE(lamp->GetLit());
    EXPECT_TRUE(Find<TStatusLamp>("LPhaseB")->GetLit()); // the others stay as they were
}

// Probes away from the text: the gauges' frames, bars and backgrounds, the lamps' centres.
TEST_F(DemoFormTest, RendersOffScreen)
{
    QImage image = Form->Host()->grab().toImage();
    ASSERT_EQ(image.size(), QSize(380, 236));
    auto* voltage = Find<TLevelGauge>("GVoltage");
    auto* current = Find<TLevelGauge>("GCurrent");
    EXPECT_EQ(PixelOf(image, voltage, 0, 0), Rgb(clBtnShadow));
    EXPECT_EQ(PixelOf(image, voltage, 4, 4), Rgb(clNavy));
    EXPECT_EQ(PixelOf(image, voltage, voltage->GetWidth() - 5, 4), Rgb(clWindow));
    EXPECT_EQ(PixelOf(image, current, 4, 4), Rgb(clGreen));
    // Just right of the filled part, wherever the gauge's position puts its end.
    EXPECT_EQ(PixelOf(image, current, current->BarRect().right + 3, 4), Rgb(clWindow));
    const struct {
        const char* Name;
        // LPhaseC is unlit at the start and so shows the dark lamp's grey, not its LampColor.
        TColor Centre;
    } lamps[] = {{"LPhaseA", clYellow}, {"LPhaseB", clLime}, {"LPhaseC", clGray}};
    for (const auto& lamp : lamps) {
        auto* control = Find<TStatusLamp>(lamp.Name);
        const TRect circle = control->LampRect();
        EXPECT_EQ(PixelOf(image, control, circle.Width() / 2, circle.Height() / 2),
                  Rgb(lamp.Centre))
            << lamp.Name;
        EXPECT_EQ(PixelOf(image, control, 0, 0), Rgb(clBtnFace)) << lamp.Name; // outside the circle
    }
    EXPECT_EQ(PixelOf(image, Find<TPanel>("PTop"), 4, 4), Rgb(clBtnFace));
}

} // namespace
