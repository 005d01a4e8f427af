#include "sheetreport/field_text.h"

#include "platform/db/field.h"
#include "sheetreport/sheet_utils.h"

bool HandlerText(TField* Field, QString& Text)
{
    Text.clear();
    if (!Field->GetOnGetText())
        return false;
    Text = Field->GetDisplayText();
    ReplaceChar(u'"', u'\'', Text);
    return true;
}
