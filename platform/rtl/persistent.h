#pragma once
// An object that can be assigned from another and written to a component stream.
#include "platform/rtl/object.h"

class TFiler;

class TPersistent : public TObject {
    LT_DECLARE_CLASS(TPersistent)
public:
    // Copies Source into this object; falls back to Source->AssignTo(this), and raises
    // EConvertError "Cannot assign a X to a Y" when neither side knows the other.
    virtual void Assign(TPersistent* Source);
    // The object that owns this one in a property path (a collection for its items...).
    virtual TPersistent* GetOwner() { return nullptr; }
    virtual QString GetNamePath();
    // Lets a class stream data that is not a published property.
    virtual void DefineProperties(TFiler* Filer) { (void)Filer; }

protected:
    virtual void AssignTo(TPersistent* Dest);
    [[noreturn]] void AssignError(TPersistent* Source);
};
