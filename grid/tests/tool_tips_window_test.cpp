// The tool-tip window measures a text in the font its caller passes, within the maximum width.
#include "grid/tool_tips_window.h"

#include "testing/forms_fixture.h"

#include "platform/forms/graphics.h"

#include <QImage>
#include <QWidget>

namespace {

using ToolTipsWindowTest = FormsTest;

std::unique_ptr<TFont> MakeFont(int Size, bool Bold = false)
{
    auto font = std::make_unique<TFont>();
    font->SetName(QStringLiteral("DejaVu Sans"));
    font->SetSize(Size);
    if (Bold)
        font->SetStyle(TFontStyles{fsBold});
    return font;
}

// The rectangle a plain hint window gives for the text once its own font is Font.
TRect PlainRect(TComponent* Owner, TFont* Font, int MaxWidth, const QString& Text)
{
    auto* plain = new THintWindow(Owner);
    plain->SetFont(Font);
    return plain->CalcHintRect(MaxWidth, Text, nullptr);
}

TEST_F(ToolTipsWindowTest, MeasuresTheTextInTheFontPassedAsHintData)
{
    TComponent owner(nullptr);
    auto* tips = new TToolTipsWindow(&owner);
    const QString text = QStringLiteral("Погрешность, %");
    const int maxWidth = 400;
    const TRect usual = tips->CalcHintRect(maxWidth, text, nullptr);
    for (const auto& font : {MakeFont(8), MakeFont(16, true), MakeFont(8)}) {
        const TRect rect = tips->CalcHintRect(maxWidth, text, font.get());
        EXPECT_EQ(rect, PlainRect(&owner, font.get(), maxWidth, text));
        EXPECT_EQ(tips->GetFont()->GetSize(), font->GetSize());
        EXPECT_EQ(tips->GetFont()->GetColor(), clWindowText);
    }
    const auto big = MakeFont(16, true);
    EXPECT_GT(tips->CalcHintRect(maxWidth, text, big.get()).Width(), usual.Width());
    // Without hint data the window keeps the font it has.
    EXPECT_EQ(tips->CalcHintRect(maxWidth, text, nullptr),
              PlainRect(&owner, big.get(), maxWidth, text));
}

TEST_F(ToolTipsWindowTest, ALongTextWrapsWithinTheMaximumWidth)
{
    TComponent owner(nullptr);
    auto* tips = new TToolTipsWindow(&owner);
    const auto font = MakeFont(10);
    const QString text = QStringLiteral("Счётчик электрической энергии трёхфазный статический");
    const TRect line = tips->CalcHintRect(2000, text, font.get());
    const TRect wrapped = tips->CalcHintRect(150, text, font.get());
    EXPECT_LT(wrapped.Width(), line.Width());
    EXPECT_LE(wrapped.Width(), 150 + 8); // the text within the width, plus the window's margins
    EXPECT_GE(wrapped.Height(), 2 * line.Height() - 8);
}

// The shown window paints in the measured font: a bigger font inks a taller band.
TEST_F(ToolTipsWindowTest, TheShownWindowPaintsInTheMeasuredFont)
{
    TComponent owner(nullptr);
    auto inkHeight = [&owner](TFont* Font) {
        auto* tips = new TToolTipsWindow(&owner);
        TRect rect = tips->CalcHintRect(400, QStringLiteral("ЖЖЖ"), Font);
        OffsetRect(&rect, 50, 50);
        tips->ActivateHint(rect, QStringLiteral("ЖЖЖ"));
        Pump();
        const QImage image = tips->Host()->grab().toImage();
        int top = -1, bottom = -1;
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                if (qGray(image.pixel(x, y)) < 80) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        tips->ReleaseHint();
        EXPECT_GE(top, 0);
        return bottom - top + 1;
    };
    const int small = inkHeight(MakeFont(8).get());
    const int big = inkHeight(MakeFont(20).get());
    EXPECT_GT(big, small * 2);
}

} // namespace
