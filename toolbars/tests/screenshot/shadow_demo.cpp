// Shadow strips beside two pop-up windows over a form, for the screenshot test: the form is
// shown, and once the X server shows it, each pop-up gets a right and a bottom shadow (Office XP
// and Windows XP fall-off), whose pictures are grabbed from the root window. The pixels the test
// checks on the screenshot are printed one a line: "check X Y #RRGGBB", the colour computed from
// the form's colour, not from the grab.
#include "platform/forms/application.h"
#include "platform/forms/custom_control.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_registration.h"
#include "platform/forms/program_main.h"
#include "platform/forms/standard_controls.h"
#include "platform/winapi/screen_capture.h"
#include "toolbars/tb_shadow.h"
#include "toolbars/toolbars_registration.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstdio>

namespace {

const char* const ShadowDemoForm = R"(object ShadowDemo: TForm
  Left = 40
  Top = 40
  Width = 440
  Height = 300
  Caption = 'Shadow demo'
  Color = $00F0DCC8
  object Note: TLabel
    Left = 8
    Top = 8
    Caption = 'Shadows of two pop-ups: Office XP on the left, Windows XP on the right'
  end
end
)";

constexpr TColor DemoFormColor = 0x00F0DCC8;

// A white pop-up window with a grey frame where a menu would open.
class TPopupStandIn : public TCustomControl {
public:
    explicit TPopupStandIn(TComponent* AOwner) : TCustomControl(AOwner) { FVisible = false; }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        Params.Style = WS_POPUP;
        Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        Params.WndParent = nullptr;
    }
    void Paint() override
    {
        Canvas()->GetBrush()->SetColor(clWhite);
        Canvas()->GetPen()->SetColor(clGray);
        Canvas()->Rectangle(GetClientRect());
        Canvas()->TextOut(8, 8, FText);
    }
};

// Waits until the X server shows the form's colour at the point (the window manager maps it in
// its own time).
void WaitUntilShown(TPoint Point)
{
    const QRgb expected =
        qRgb(GetRValue(DemoFormColor), GetGValue(DemoFormColor), GetBValue(DemoFormColor));
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        Application->ProcessMessages();
        if (GrabScreenRect(Bounds(Point.x, Point.y, 1, 1)).pixel(0, 0) == expected)
            return;
        QThread::msleep(50);
    }
}

void PrintCheck(int X, int Y, COLORREF Color)
{
    std::printf("check %d %d #%02X%02X%02X\n", X, Y, GetRValue(Color), GetGValue(Color),
                GetBValue(Color));
    std::fflush(stdout);
}

// A pop-up stand-in at Rect with its right and bottom shadows, as a skinned popup places them.
void ShowPopupWithShadows(TForm* Form, const TRect& Rect, TShadowStyle Style, const char* Text)
{
    auto* popup = new TPopupStandIn(Form);
    popup->SetBoundsRect(Rect);
    popup->SetText(QString::fromLatin1(Text));
    popup->HandleNeeded();
    popup->SetVisible(true);
    auto* right = new TShadow(Form, 0, true);
    right->SetShadowStyle(Style);
    right->SetCorner1(true);
    right->ShowShadow(TRect(Rect.right, Rect.top + 4, Rect.right + 4, Rect.bottom));
    auto* bottom = new TShadow(Form, 1, false);
    bottom->SetShadowStyle(Style);
    bottom->SetCorner1(true);
    bottom->SetCorner2(true);
    bottom->ShowShadow(TRect(Rect.left + 4, Rect.bottom, Rect.right + 4, Rect.bottom + 4));
    const int row = Rect.top + 4 + 40;
    const int column = Rect.left + 60;
    if (Style == sOfficeXP) {
        PrintCheck(Rect.right, row, Darken(DemoFormColor, 60));
        PrintCheck(Rect.right + 3, row, Darken(DemoFormColor, 15));
        PrintCheck(column, Rect.bottom, Darken(DemoFormColor, 60));
    } else {
        PrintCheck(Rect.right, row, Blend(DemoFormColor, RGB(30, 30, 30), 0.5));
        PrintCheck(column, Rect.bottom + 1, Blend(DemoFormColor, RGB(30, 30, 30), 0.35));
    }
}

} // namespace

int main(int argc, char** argv)
{
    return RunWindowedProgram(argc, argv, [] {
        Application->Initialize();
        RegisterFormsClasses();
        RegisterStandardControls();
        RegisterToolbarClasses();
        auto* form = new TForm(nullptr);
        form->LoadFromResource(QString::fromUtf8(ShadowDemoForm), QStringLiteral("shadow.form"));
        Application->SetMainForm(form);
        form->Show();
        const TPoint origin = form->ClientToScreen(TPoint(0, 0));
        WaitUntilShown(TPoint(origin.x + 200, origin.y + 150));
        ShowPopupWithShadows(form, Bounds(origin.x + 30, origin.y + 50, 150, 120), sOfficeXP,
                             "Office XP shadows");
        ShowPopupWithShadows(form, Bounds(origin.x + 240, origin.y + 50, 150, 120), sWindowsXP,
                             "Windows XP shadows");
        Application->Run();
        form->FreeForm();
        return 0;
    });
}
