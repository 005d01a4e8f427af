/*
 * Declares a small family of classes whose members cover many kinds of streamed value: numbers,
 * enums, sets, characters, variants, raw bytes, owned sub-objects, a collection, references to
 * other components and events. The control carries nearly all of them, and the form derives from
 * it to add handler methods. Most fields are public, so a test can set them before writing and
 * compare them after reading without going through accessors.
 */
#pragma once
// Components, sub-objects and collection items that the component stream tests write and read.
#include "platform/rtl/collection.h"
#include "platform/rtl/events.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/type_registry.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace streamed {

enum TStreamedAlign { saNone, saTop, saClient };
LT_REGISTER_ENUM(TStreamedAlign, saNone, saTop, saClient);

enum TStreamedAnchor { snLeft, snTop, snRight, snBottom };
LT_REGISTER_ENUM(TStreamedAnchor, snLeft, snTop, snRight, snBottom);
using TStreamedAnchors = TSet<TStreamedAnchor>;

using TStreamedChangeEvent = std::function<void(TObject* Sender, int Value)>;

// What happened while loading, in order: "Loaded Name" and "Caption Name <state>" entries.
QStringList& Journal();

// Has no owner or name of its own as a component; it exists only inside a control.
class TStreamedFont : public TPersistent {
    LT_DECLARE_CLASS(TStreamedFont)
public:
    QString FName = QStringLiteral("DejaVu Sans");
    int FSize = 8;
};

class TStreamedItem : public TCollectionItem {
    LT_DECLARE_CLASS(TStreamedItem)
public:
    using TCollectionItem::TCollectionItem;
    QString FFieldName;
    int FWidth = 64;
};

class TStreamedSource : public TComponent {
    LT_DECLARE_CLASS(TStreamedSource)
public:
    using TComponent::TComponent;
};

class TStreamedControl : public TComponent {
    LT_DECLARE_CLASS(TStreamedControl)
public:
    using TComponent::TComponent;

    QString GetCaption() const { return FCaption; }
    void SetCaption(const QString& Value);
    // The control keeps ownership of the font, lines and items; these pointers are valid only as
    // long as it lives.
    TStreamedFont* GetFont() const { return FFont.get(); }
    TStringList* GetLines() const { return FLines.get(); }
    TCollection* GetItems() const { return FItems.get(); }
    void Loaded() override;
    // Keeps raw bytes as the binary defined property "Data".
    void DefineProperties(TFiler* Filer) override;

    int FWidth = 75;
    TStreamedAlign FAlign = saNone;
    TStreamedAnchors FAnchors{snLeft, snTop};
    double FValue = 0;
    qint64 FSerial = 0;
    QChar FAccel;
    Variant FData;
    // Plain references that the control neither owns nor deletes. Loaded writes the buddy's name
    // to the journal, or "-" when there is none.
    TStreamedControl* FBuddy = nullptr;
    TStreamedSource* FSource = nullptr;
    TNotifyEvent FOnClick;
    TStreamedChangeEvent FOnChange;
    QByteArray FBlob;

private:
    QString FCaption;
    std::unique_ptr<TStreamedFont> FFont = std::make_unique<TStreamedFont>();
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
    // The collection receives this while the control is still under construction, together with
    // the class and the factory for its items.
    std::unique_ptr<TCollection> FItems = std::make_unique<TCollection>(
        this, TStreamedItem::StaticClass(), CollectionItemFactory<TStreamedItem>());
};

// A form: the root whose published handlers the stream binds to events.
class TStreamedForm : public TStreamedControl {
    LT_DECLARE_CLASS(TStreamedForm)
public:
    // Declared rather than inherited, since it has to raise the counter that the destructor
    // lowers.
    explicit TStreamedForm(TComponent* AOwner);
    ~TStreamedForm() override;
    // Returns a reference to the count of living forms, so callers can also change it.
    static int& Instances();

    void FormCreate(TObject* Sender);
    void ButtonClick(TObject* Sender);
    void ControlChange(TObject* Sender, int Value);

    TNotifyEvent FOnCreate;
    // Belongs to one form, unlike the journal, so the calls of two forms do not mix.
    QStringList FCalls;
};

} // namespace streamed
