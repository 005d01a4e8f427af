#pragma once
// TPageColontitle: the page header or page footer of a printed grid: a left, a centred and a
// right text in one font, with an optional single or double rule towards the grid. The texts may
// hold the page macros, which ReplacePageMacros fills in for each page.
#include "platform/forms/graphics.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/type_info.h"

#include <memory>

enum TPageColontitleLineType { pcltNon, pcltSingleLine, pcltDoubleLine };
LT_REGISTER_ENUM(TPageColontitleLineType, pcltNon, pcltSingleLine, pcltDoubleLine);

class TPageColontitle : public TPersistent {
    LT_DECLARE_CLASS(TPageColontitle)
public:
    TPageColontitle();
    ~TPageColontitle() override;
    // From another colontitle: its three texts, font and rule; anything else fails.
    void Assign(TPersistent* Source) override;

    TStrings* GetCenterText() const { return FCenterText.get(); }
    void SetCenterText(TStrings* Value) { FCenterText->Assign(Value); }
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TStrings* GetLeftText() const { return FLeftText.get(); }
    void SetLeftText(TStrings* Value) { FLeftText->Assign(Value); }
    TPageColontitleLineType GetLineType() const { return FLineType; }
    void SetLineType(TPageColontitleLineType Value) { FLineType = Value; }
    TStrings* GetRightText() const { return FRightText.get(); }
    void SetRightText(TStrings* Value) { FRightText->Assign(Value); }

private:
    std::unique_ptr<TStringList> FCenterText;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TStringList> FLeftText;
    TPageColontitleLineType FLineType = pcltNon;
    std::unique_ptr<TStringList> FRightText;
};

// The values of the page macros for one print run; the page number comes from the printer at
// each replacement.
struct TPageMacroValues {
    QString ShortDate;
    QString LongDate;
    QString Time;
    QString Pages = QStringLiteral("1");
};

// The date and time macros of Now, and Pages.
TPageMacroValues MakePageMacroValues(TDateTime Now, int Pages);

// Replaces "&[Page]", "&[ShortDate]", "&[Date]", "&[LongDate]", "&[Time]" and "&[Pages]", in this
// order, ignoring letter case. A macro right after a second "&" stays (in the spelling above) and
// prints as it stands, both ampersands with it.
QString ReplacePageMacros(const QString& Text, const TPageMacroValues& Values, int PageNumber);

// Whether a text of the header or the footer asks for the page count, in any letter case.
bool HasPageCountMacro(const TPageColontitle* Header, const TPageColontitle* Footer);

// A text's lines joined by CR LF, without the last one.
QString JoinedLines(const TStrings* Lines);
