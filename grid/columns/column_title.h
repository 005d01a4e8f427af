#pragma once
// TColumnTitleEh: what the title cell of a grid column shows and how it behaves. Each value the
// user did not set follows a default from the grid (its TitleFont and its title defaults) or
// the column's field; the "set explicitly" flags live in the column's assigned-value set. The
// title also holds the column's sort marker and its place among several sorted columns.
#include "platform/forms/graphics.h"
#include "platform/rtl/alignment.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/type_info.h"

#include <QString>
#include <memory>

class TColumnEh;
class TCustomDBGridEh;

// Copies Source into Target with Target's change notification held back, so that a default
// copied in does not count as the user's setting.
void AssignFontQuietly(TFont* Target, TFont* Source);

enum TSortMarkerEh { smNoneEh, smDownEh, smUpEh };
LT_REGISTER_ENUM(TSortMarkerEh, smNoneEh, smDownEh, smUpEh);

enum TTextOrientationEh { tohHorizontal, tohVertical };
LT_REGISTER_ENUM(TTextOrientationEh, tohHorizontal, tohVertical);

class TColumnTitleEh : public TPersistent {
    LT_DECLARE_CLASS(TColumnTitleEh)
public:
    explicit TColumnTitleEh(TColumnEh* Column);
    ~TColumnTitleEh() override;

    TColumnEh* Column() const { return FColumn; }
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override;

    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment Value);
    QString GetCaption() const;
    virtual void SetCaption(const QString& Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    bool GetEndEllipsis() const;
    void SetEndEllipsis(bool Value);
    // The title font; while not set explicitly it is refreshed from the default font here.
    TFont* GetFont() const;
    void SetFont(TFont* Value);
    const QString& GetHint() const { return FHint; }
    void SetHint(const QString& Value) { FHint = Value; }
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    TTextOrientationEh GetOrientation() const;
    void SetOrientation(TTextOrientationEh Value);
    int GetSortIndex() const { return FSortIndex; }
    void SetSortIndex(int Value);
    TSortMarkerEh GetSortMarker() const { return FSortMarker; }
    void SetSortMarker(TSortMarkerEh Value);
    bool GetTitleButton() const;
    void SetTitleButton(bool Value);
    bool GetToolTips() const;
    void SetToolTips(bool Value);

    // The defaults that the getters answer while a value is not set.
    TAlignment DefaultAlignment() const;
    QString DefaultCaption() const;
    TColor DefaultColor() const;
    TFont* DefaultFont() const;
    bool DefaultTitleButton() const;
    bool DefaultEndEllipsis() const;
    bool DefaultToolTips() const;
    TTextOrientationEh DefaultOrientation() const;

    // The next marker of a title click: down, up, then none (KeepOthers) or down again; without
    // KeepOthers the other columns lose their markers first.
    void AdvanceSortMarker(bool KeepOthers);
    // The pixels the title keeps free at its right for the sort marker and its number.
    int SortMarkerWidth() const;

    virtual void ResetToDefaults();
    // Copies the default font in while the font is not set explicitly.
    void SyncDefaultFont();

    // Which values a form resource stores (set and different from the default).
    bool IsAlignmentStored() const;
    bool IsCaptionStored() const;
    bool IsColorStored() const;
    bool IsEndEllipsisStored() const;
    bool IsFontStored() const;
    bool IsHintStored() const { return !FHint.isEmpty(); }
    bool IsOrientationStored() const;
    bool IsTitleButtonStored() const;
    bool IsToolTipsStored() const;

private:
    TCustomDBGridEh* Grid() const;
    void FontChanged(TObject* Sender);
    void ColumnChanged(bool AllColumns);

    TColumnEh* FColumn;
    TAlignment FAlignment = taLeftJustify;
    QString FCaption;
    TColor FColor = clBtnFace;
    bool FEndEllipsis = false;
    std::unique_ptr<TFont> FFont;
    QString FHint;
    int FImageIndex = -1;
    TTextOrientationEh FOrientation = tohHorizontal;
    int FSortIndex = 0;
    bool FToolTips = false;
    TSortMarkerEh FSortMarker = smNoneEh;
    bool FTitleButton = false;
};
