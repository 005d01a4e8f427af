/*
 * Holds the texts, font and rule of a page header or footer and fills in the page macros in such
 * texts. MakePageMacroValues formats the date, time and page count strings once, and
 * ReplacePageMacros then takes them with a page number and runs ReplaceOneMacro over the text once
 * per macro. HasPageCountMacro shares the page count macro's spelling with the replacement, and
 * both ignore letter case.
 */
#include "grid/print/page_colontitle.h"

#include "platform/rtl/date_format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TPageColontitle, TPersistent)
    LT_PROPERTY(CenterText, GetCenterText, SetCenterText)
    LT_PROPERTY(Font, GetFont, SetFont)
    LT_PROPERTY(LeftText, GetLeftText, SetLeftText)
    LT_PROPERTY_DEFAULT(LineType, GetLineType, SetLineType, pcltNon)
    LT_PROPERTY(RightText, GetRightText, SetRightText)
LT_END_CLASS

TPageColontitle::TPageColontitle()
    : FCenterText(std::make_unique<TStringList>()), FFont(std::make_unique<TFont>()),
      FLeftText(std::make_unique<TStringList>()), FRightText(std::make_unique<TStringList>())
{
}

TPageColontitle::~TPageColontitle() = default;

void TPageColontitle::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TPageColontitle>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Each setter assigns into the list or font this object owns, so no pointer of the source is
    // taken over.
    SetLeftText(source->GetLeftText());
    SetCenterText(source->GetCenterText());
    SetRightText(source->GetRightText());
    SetFont(source->GetFont());
    SetLineType(source->GetLineType());
}

TPageMacroValues MakePageMacroValues(TDateTime Now, int Pages)
{
    const TFormatSettings& settings = FormatSettings;
    return TPageMacroValues{FormatDateTime(settings.ShortDateFormat, Now),
                            FormatDateTime(settings.LongDateFormat, Now),
                            FormatDateTime(settings.LongTimeFormat, Now), QString::number(Pages)};
}

namespace {

const QString PagesMacro = QStringLiteral("&[Pages]");

QString ReplaceOneMacro(QString Text, const QString& Macro, const QString& Value)
{
    qsizetype from = 0;
    // The search goes on behind the inserted text, so a value is not searched again for the same
    // macro and the loop ends. In "&&[page]" the macro is found at 1 behind another "&", is
    // rewritten as "&[Page]", and the search resumes at 1 + 7 = 8.
    for (qsizetype at; (at = Text.indexOf(Macro, from, Qt::CaseInsensitive)) >= 0;) {
        const bool escaped = at > 0 && Text.at(at - 1) == QLatin1Char('&');
        const QString& by = escaped ? Macro : Value;
        Text.replace(at, Macro.size(), by);
        from = at + by.size();
    }
    return Text;
}

} // namespace

QString ReplacePageMacros(const QString& Text, const TPageMacroValues& Values, int PageNumber)
{
    // The closing bracket belongs to the macro, so this pass leaves "&[Pages]" alone.
    QString text = ReplaceOneMacro(Text, QStringLiteral("&[Page]"), QString::number(PageNumber));
    text = ReplaceOneMacro(text, QStringLiteral("&[ShortDate]"), Values.ShortDate);
    text = ReplaceOneMacro(text, QStringLiteral("&[Date]"), Values.ShortDate);
    text = ReplaceOneMacro(text, QStringLiteral("&[LongDate]"), Values.LongDate);
    text = ReplaceOneMacro(text, QStringLiteral("&[Time]"), Values.Time);
    return ReplaceOneMacro(text, PagesMacro, Values.Pages);
}

QString JoinedLines(const TStrings* Lines)
{
    QStringList lines;
    for (int i = 0; i < Lines->Count(); ++i)
        lines.append(Lines->Strings(i));
    return lines.join(QStringLiteral("\r\n"));
}

// An escaped page count macro also gives true, as the character before it is not looked at.
bool HasPageCountMacro(const TPageColontitle* Header, const TPageColontitle* Footer)
{
    for (const TPageColontitle* colontitle : {Header, Footer})
        for (const TStrings* text :
             {colontitle->GetLeftText(), colontitle->GetCenterText(), colontitle->GetRightText()})
            if (JoinedLines(text).contains(PagesMacro, Qt::CaseInsensitive))
                return true;
    return false;
}
