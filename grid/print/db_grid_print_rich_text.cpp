// The rich texts of a print run: the substitutions for the run and the page-wise layout.
#include "grid/print/detail/db_grid_print_run.h"
#include "grid/print/rich_edit_strings.h"
#include "platform/forms/canvas.h"

TRichTextSubstitutions::TRichTextSubstitutions(const TPrintDBGridEh& Owner)
{
    const QStringList& searches = Owner.SubstitutionSearches();
    if (searches.isEmpty())
        return;
    for (TRichEditStrings* text : {Owner.GetBeforeGridText(), Owner.GetAfterGridText()}) {
        if (text->Count() == 0)
            continue;
        FSaved.emplace_back(text, text->Document().SaveRtf());
        for (qsizetype i = 0; i < searches.size(); ++i)
            text->Document().ReplaceAll(searches.at(i), Owner.SubstitutionReplacements().at(i));
    }
}

TRichTextSubstitutions::~TRichTextSubstitutions()
{
    for (auto& [text, rtf] : FSaved)
        text->Document().LoadRtf(rtf);
}

void TDBGridEhPrintRun::PrintRichText(TRichEditStrings* Text)
{
    TRichTextDocument& document = Text->Document();
    int position = 0;
    while (position < document.Length()) {
        TRect rect = FArea;
        rect.top += FOffset;
        const TRichTextDocument::TPagePart part =
            document.FormatRange(FCanvas->GetHandle(), rect, position, !FCountPass);
        // Nothing fits on a fresh page: the line is taller than the page and is dropped rather
        // than turning pages for ever.
        if (part.Next == position && FOffset == 0)
            return;
        FOffset += part.Height;
        if (part.Next >= document.Length())
            return;
        StartNewPage();
        FOffset = 0;
        position = part.Next;
    }
}
