#pragma once
// TGridColumnSpecCellEh: a lookup grid column's cell of the special row. Its text, colour and
// font follow the grid's special row (the text of the column's index) until they are set.
#include "platform/forms/graphics.h"
#include "platform/rtl/persistent.h"

#include <memory>

class TDBLookupGridColumnEh;
class TSpecRowEh;

class TGridColumnSpecCellEh : public TPersistent {
    LT_DECLARE_CLASS(TGridColumnSpecCellEh)
public:
    explicit TGridColumnSpecCellEh(TDBLookupGridColumnEh* Owner);
    ~TGridColumnSpecCellEh() override;

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override;

    QString GetText() const;
    void SetText(const QString& Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    // The own font; while it was never set, the special row's font is copied in first.
    TFont* GetFont();
    void SetFont(TFont* Value);

    bool GetTextAssigned() const { return FTextAssigned; }
    bool GetColorAssigned() const { return FColorAssigned; }
    bool GetFontAssigned() const { return FFontAssigned; }

    QString DefaultText() const;
    TColor DefaultColor() const;
    TFont* DefaultFont() const;

private:
    // The special row of the owner column's grid, nullptr outside a lookup grid.
    TSpecRowEh* GridSpecialRow() const;
    void FontChanged();

    TDBLookupGridColumnEh* FOwner;
    std::unique_ptr<TFont> FFont;
    TColor FColor = clWindow;
    QString FText;
    bool FColorAssigned = false;
    bool FFontAssigned = false;
    bool FTextAssigned = false;
    // Set while the default font is copied in: that copy is not an assignment.
    bool FCopyingDefaultFont = false;
};
