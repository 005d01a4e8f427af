#pragma once
// TabcPicBtn: a push button that paints itself completely: one of 19 frame styles, a glyph from a
// picture or an image list (grey, faded or darkened until the mouse is over it), a plain, raised
// or lowered caption, an optional flat look that shows the frame only while hot, and sounds when
// the mouse enters and when it is pressed.
#include "components/button_frame.h"
#include "components/button_glyph.h"
#include "components/wave_sounds.h"
#include "platform/forms/buttons.h"

class TabcPicBtn;

// Lets an action drive the button's image index besides caption, enabled, hint and visible.
class TabcPicBtnActionLink : public TControlActionLink {
    LT_DECLARE_CLASS(TabcPicBtnActionLink)
public:
    explicit TabcPicBtnActionLink(TabcPicBtn* AClient);

    bool IsImageIndexLinked() override;
    void SetImageIndex(int Value) override;

private:
    TabcPicBtn* Button() const;
};

class TabcPicBtn : public TButton {
    LT_DECLARE_CLASS(TabcPicBtn)
public:
    explicit TabcPicBtn(TComponent* AOwner);
    ~TabcPicBtn() override;

    bool GetDisabledShadow() const { return FDisabledShadow; }
    void SetDisabledShadow(bool Value);
    TabcButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TabcButtonLayout Value);
    int GetMargin() const { return FMargin; }
    // Values below -1 are ignored.
    void SetMargin(int Value);
    TabcGlyphHighlight GetPictureHighlight() const { return FGlyph->GetHighlight(); }
    void SetPictureHighlight(TabcGlyphHighlight Value);
    bool GetPopup() const { return FPopup; }
    void SetPopup(bool Value);
    int GetSpacing() const { return FSpacing; }
    void SetSpacing(int Value);
    TabcButtonStyle GetStyle() const { return FStyle; }
    void SetStyle(TabcButtonStyle Value);
    TabcTextStyle GetTextStyle() const { return FTextStyle; }
    void SetTextStyle(TabcTextStyle Value);
    TabcCustomWaveList* GetSoundList() const { return FSoundList; }
    void SetSoundList(TabcCustomWaveList* Value);
    int GetSoundDown() const { return FSoundDown; }
    void SetSoundDown(int Value) { FSoundDown = Value; }
    int GetSoundOver() const { return FSoundOver; }
    void SetSoundOver(int Value) { FSoundOver = Value; }

    TPicture* GetPicture() const { return FGlyph->GetPicture(); }
    void SetPicture(TPicture* Value) { FGlyph->SetPicture(Value); }
    TColor GetTransparentColor() const { return FGlyph->GetTransparentColor(); }
    void SetTransparentColor(TColor Value) { FGlyph->SetTransparentColor(Value); }
    int GetNumGlyphs() const { return FGlyph->GetNumGlyphs(); }
    // Values above 5 become 5.
    void SetNumGlyphs(int Value);
    TCustomImageList* GetImages() const { return FGlyph->GetImages(); }
    void SetImages(TCustomImageList* Value);
    int GetImageIndex() const { return FGlyph->GetImageIndex(); }
    void SetImageIndex(int Value) { FGlyph->SetImageIndex(Value); }

    TabcButtonGlyph* Glyph() const { return FGlyph.get(); }
    bool Hot() const { return FHot; }
    // The glyph state the button shows: 1 disabled, 2 pressed, 4 hot, focused or default, else 0.
    int GlyphState() const;

    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    void ActionChange(TObject* Sender, bool CheckDefaults) override;
    bool IsImageIndexStored() const;
    void CreateWnd() override;
    void PaintButton(TCanvas* Canvas) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    bool ActiveDefault() const;
    bool HotLookDiffers() const;
    void MouseEnter();
    void MouseLeave();
    void Play(int Index);

    bool FDisabledShadow = false;
    std::unique_ptr<TabcButtonGlyph> FGlyph;
    TabcButtonLayout FLayout = ablGlyphLeft;
    int FMargin = -1;
    bool FHot = false;
    bool FPopup = false;
    int FSpacing = 4;
    TabcButtonStyle FStyle = absAutoDetect;
    TabcTextStyle FTextStyle = tsNormal;
    TabcCustomWaveList* FSoundList = nullptr;
    int FSoundDown = -1;
    int FSoundOver = -1;
};
