/*
 * Formats results and verdicts for protocol rows and sets the text handler on the row fields that
 * hold them.
 */
#include "shared/protocol_row_texts.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/number_format.h"

namespace shared {

QString ResultText(double Value)
{
    return FloatToStrF(Value, ffFixed, 6, 3);
}

QString StartVerdictText(bool Started)
{
    return Started ? QString::fromUtf8("есть") : QString::fromUtf8("нет");
}

void PassTextsAsTyped(TDataSet* Rows)
{
    const auto asTyped = [](TField* Sender, QString& Text, bool) { Text = Sender->GetAsString(); };
    // The looked-up field is used without a check, so Rows must have all eight of these fields.
    for (const char* name : {"KM", "TimeS", "MeasureAverage1", "MeasureSKO1", "MeasureAverage2",
                             "MeasureSKO2", "MeasureAverage3", "MeasureSKO3"})
        Rows->FieldByName(QString::fromLatin1(name))->SetOnGetText(asTyped);
}

} // namespace shared
