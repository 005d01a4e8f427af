/*
 * Holds what pictures share: a new transparency is reported through Changed, and the file methods
 * open a stream and leave the format to the derived class.
 */
#include "platform/forms/graphic.h"

#include "platform/rtl/stream.h"

LT_DEFINE_CLASS(TGraphic, TPersistent)

void TGraphic::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    Changed();
}

void TGraphic::Changed()
{
    // Set first, so that a handler already sees the picture as modified.
    FModified = true;
    if (FOnChange)
        FOnChange(this);
}

void TGraphic::LoadFromFile(const QString& FileName)
{
    TFileStream stream(FileName, fmOpenRead);
    LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const QString& FileName)
{
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}
