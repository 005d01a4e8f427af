#pragma once
// The edit controls: TCustomEdit (one line of text in a real Qt line edit, or several in a
// multi-line descendant), TEdit and the masked edit TCustomMaskEdit.
//
// Text is typed at WM_CHAR, never at WM_KEYDOWN: a key that makes no character (arrows, Home,
// Delete...) is handed to the Qt widget at WM_KEYDOWN; at WM_CHAR the control codes 22, 3, 24 and
// 26 become WM_PASTE, WM_COPY, WM_CUT and WM_UNDO, 8 is Backspace, and a printable character is
// given to the widget as its original key event when unchanged, else as an input-method commit.
// Shift+Ins, Ctrl+Ins and Shift+Del become WM_PASTE, WM_COPY and WM_CUT at WM_KEYDOWN. So every
// paste, cut and undo, from the keyboard or from the edit's own context menu, passes through
// those messages, where a descendant can step in.
#include "platform/forms/control_look.h"
#include "platform/forms/edit_mask.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/alignment.h"
#include "platform/rtl/strings.h"

#include <memory>

class TEditHost;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
LT_REGISTER_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase);

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
LT_REGISTER_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth);

class TCustomEdit : public TWinControl {
    LT_DECLARE_CLASS(TCustomEdit)
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;

    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    QChar GetPasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar Value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool GetAutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) { FAutoSize = Value; }
    bool GetHideSelection() const { return FHideSelection; }
    // An edit without the focus keeps its selection but shows it only while HideSelection is off.
    void SetHideSelection(bool Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);

    // Selection in characters; setting SelText replaces the selection (an undoable edit).
    int GetSelStart();
    void SetSelStart(int Value);
    int GetSelLength();
    void SetSelLength(int Value);
    QString GetSelText();
    void SetSelText(const QString& Value);
    void SelectAll();
    void ClearSelection();
    // True once the user changed the text since it was last set or Modified was cleared.
    bool GetModified();
    void SetModified(bool Value);
    bool CanUndo();
    void Undo() { Perform(WM_UNDO, 0, 0); }
    void CutToClipboard() { Perform(WM_CUT, 0, 0); }
    void CopyToClipboard() { Perform(WM_COPY, 0, 0); }
    void PasteFromClipboard() { Perform(WM_PASTE, 0, 0); }
    void Clear() { SetText(QString()); }

    TNotifyEvent FOnChange;

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

protected:
    // OnChange; the window reports every change of its text (CN_COMMAND with EN_CHANGE).
    virtual void Change();
    QString GetTextBuf() const override { return EditBuffer(); }
    // The text as the window holds it.
    QString EditBuffer() const;
    std::unique_ptr<THostWidget> CreateHostWidget(const TCreateParams& Params,
                                                  QWidget* ParentWidget) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    // A multi-line edit wraps its words and has no scroll bars.
    std::unique_ptr<TEditHost> MakeEditHost(QWidget* ParentWidget);
    virtual bool IsMultiLine() const { return false; }
    // The text a character, a paste or SelText puts in: case folded; for one line, cut at the
    // first tab or line break.
    QString AdjustInsertedText(const QString& Text) const;
    // What a paste puts in place of the selection, before AdjustInsertedText: the clipboard's text.
    virtual QString TextToPaste() const;
    // Replaces the selection as the user would: undoable, within MaxLength, and reported as a
    // change that the user made. A paste, a cut, a deletion and SelText come here.
    virtual void ReplaceSelection(const QString& Text);
    // Puts in a whole new text as one change of the user's, the caret at Caret.
    void ReplaceEditText(const QString& Text, int Caret);
    // The limit the window applies to typing.
    virtual int WindowMaxLength() const { return FMaxLength; }
    void ApplySettings();
    bool CanEdit() const { return !FReadOnly; }
    QString FoldCase(const QString& Text) const;
    TEditHost* EditHost() const { return FEditHost; }
    // How the window aligns its text; kept while there is no window.
    void SetTextAlignment(TAlignment Value);

    int FMaxLength = 0;
    TEditCharCase FCharCase = ecNormal;
    QChar FPasswordChar;
    bool FReadOnly = false;
    bool FAutoSelect = true;
    bool FAutoSize = true;
    bool FHideSelection = true;
    TBorderStyle FBorderStyle = bsSingle;
    bool FCtl3D = true;
    TAlignment FTextAlignment = taLeftJustify;

private:
    void TextChangedByWindow();
    void HandleKeyDownDefault(TMessage& Message);
    void HandleCharDefault(TMessage& Message);
    void DeliverMouse(TMessage& Message);
    void ShowContextMenu(TPoint ScreenPos);
    void ShowSelection(bool Focused);
    void GetSelMessage(TMessage& Message);
    void SetSelMessage(const TMessage& Message);
    void SetTextRect(const TRect* Rect);

    TEditHost* FEditHost = nullptr;
    // Kept while there is no window.
    int FSelStart = 0;
    int FSelLength = 0;
    bool FModified = false;
    bool FSettingText = false;
    TRect FTextRect;
    bool FTextRectSet = false;
};

class TEdit : public TCustomEdit {
    LT_DECLARE_CLASS(TEdit)
public:
    using TCustomEdit::TCustomEdit;
};

// A masked edit (see TEditMask). With a mask, the window shows EditText, typing fills only the
// positions that take the character, Backspace, Delete and cuts empty positions instead of
// moving the rest, and a paste is typed character by character; Text is read from and written
// through the mask. Without a mask it is a plain edit.
class TCustomMaskEdit : public TCustomEdit {
    LT_DECLARE_CLASS(TCustomMaskEdit)
public:
    using TCustomEdit::TCustomEdit;

    QString GetEditMask() const { return FEditMask; }
    // Keeps the text: the old mask's Text is shown through the new mask.
    void SetEditMask(const QString& Value);
    // The text as the window shows it; set as it stands, without the mask.
    QString GetEditText() const { return EditBuffer(); }
    void SetEditText(const QString& Value);
    bool IsMasked() const { return !FMask.IsEmpty(); }
    // Raises EDBEditError, the caret on the first empty required position, when the user
    // changed a masked text and left it incomplete.
    virtual void ValidateEdit();

    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

protected:
    QString GetTextBuf() const override;
    int WindowMaxLength() const override { return IsMasked() ? 0 : FMaxLength; }
    void ReplaceSelection(const QString& Text) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    // Esc on a changed masked edit: the text it had when it got the focus comes back.
    virtual void Reset();

    QString FEditMask;

private:
    void ApplyMaskEdit(const TEditMask::TEdit& Edit, bool BeepWhenRefused);

    TEditMask FMask;
    QString FOldValue;
    bool FSettingEditText = false;
};
