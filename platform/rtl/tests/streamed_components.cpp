/*
 * Registers the test components' published properties, events and handler methods, and implements
 * the members that leave traces. Setting a caption and finishing a load add lines to one journal
 * shared by all controls, so a test can compare the order in which these happened. Form handlers
 * write to the form's own call list instead, and a static counter follows how many forms are
 * alive.
 */
#include "platform/rtl/tests/streamed_components.h"

#include "platform/rtl/stream.h"

namespace streamed {

QStringList& Journal()
{
    // Created at the first call and kept until the program ends, so entries pile up across tests
    // unless a test clears them.
    static QStringList journal;
    return journal;
}

// The default 8 repeats the initialiser of FSize in the header, as 64 and 75 do for the widths
// below; change each pair together.
LT_BEGIN_CLASS(TStreamedFont, TPersistent)
    LT_PROPERTY(Name, FName, FName)
    LT_PROPERTY_DEFAULT(Size, FSize, FSize, 8)
LT_END_CLASS

LT_BEGIN_CLASS(TStreamedItem, TCollectionItem)
    LT_PROPERTY(FieldName, FFieldName, FFieldName)
    LT_PROPERTY_DEFAULT(Width, FWidth, FWidth, 64)
LT_END_CLASS

LT_BEGIN_CLASS(TStreamedSource, TComponent)
LT_END_CLASS

LT_BEGIN_CLASS(TStreamedControl, TComponent)
    LT_PROPERTY(Caption, GetCaption, SetCaption)
    LT_PROPERTY_DEFAULT(Width, FWidth, FWidth, 75)
    LT_PROPERTY_DEFAULT(Align, FAlign, FAlign, saNone)
    LT_PROPERTY_DEFAULT(Anchors, FAnchors, FAnchors, TStreamedAnchors{snLeft, snTop})
    LT_PROPERTY(Value, FValue, FValue)
    LT_PROPERTY_DEFAULT(Serial, FSerial, FSerial, qint64(0))
    LT_PROPERTY_DEFAULT(Accel, FAccel, FAccel, QChar())
    LT_PROPERTY(Data, FData, FData)
    LT_PROPERTY_READONLY(Font, GetFont)
    LT_PROPERTY_READONLY(Lines, GetLines)
    LT_PROPERTY_READONLY(Items, GetItems)
    LT_PROPERTY(Buddy, FBuddy, FBuddy)
    LT_PROPERTY(Source, FSource, FSource)
    LT_EVENT(OnClick)
    LT_EVENT(OnChange)
LT_END_CLASS

void TStreamedControl::SetCaption(const QString& Value)
{
    FCaption = Value;
    // The state is taken while the setter runs, so an entry such as "Caption Name loading reading"
    // tells in which phase of loading the value arrived.
    const TComponentState state = GetComponentState();
    Journal() << QStringLiteral("Caption %1%2%3")
                     .arg(GetName(),
                          state.Contains(csLoading) ? QStringLiteral(" loading") : QString(),
                          state.Contains(csReading) ? QStringLiteral(" reading") : QString());
}

void TStreamedControl::Loaded()
{
    TComponent::Loaded();
    Journal() << QStringLiteral("Loaded %1 buddy %2")
                     .arg(GetName(), FBuddy ? FBuddy->GetName() : QStringLiteral("-"));
}

// The bytes travel under the name Blob, apart from the published Data property, which holds FData.
void TStreamedControl::DefineProperties(TFiler* Filer)
{
    Filer->DefineBinaryProperty(
        QStringLiteral("Blob"),
        [this](TStream* Stream) {
            // FBlob must have its full size first, because ReadBuffer fills memory that is already
            // there.
            FBlob.resize(Stream->Size());
            Stream->ReadBuffer(FBlob.data(), FBlob.size());
        },
        [this](TStream* Stream) { Stream->WriteBuffer(FBlob.constData(), FBlob.size()); },
        !FBlob.isEmpty());
}

LT_BEGIN_CLASS(TStreamedForm, TStreamedControl)
    LT_EVENT(OnCreate)
    LT_METHOD(FormCreate)
    LT_METHOD(ButtonClick)
    LT_METHOD(ControlChange)
LT_END_CLASS

TStreamedForm::TStreamedForm(TComponent* AOwner) : TStreamedControl(AOwner)
{
    ++Instances();
}

TStreamedForm::~TStreamedForm()
{
    --Instances();
}

int& TStreamedForm::Instances()
{
    static int instances = 0;
    return instances;
}

void TStreamedForm::FormCreate(TObject* Sender)
{
    // The cast is unchecked, so Sender must be a TComponent and not null; the same holds for the
    // other two handlers.
    FCalls << QStringLiteral("FormCreate ") + static_cast<TComponent*>(Sender)->GetName();
}

void TStreamedForm::ButtonClick(TObject* Sender)
{
    FCalls << QStringLiteral("ButtonClick ") + static_cast<TComponent*>(Sender)->GetName();
}

void TStreamedForm::ControlChange(TObject* Sender, int Value)
{
    FCalls << QStringLiteral("ControlChange %1 %2")
                  .arg(static_cast<TComponent*>(Sender)->GetName())
                  .arg(Value);
}

} // namespace streamed
