#pragma once
// The host of an edit control: its inner widget is a Qt line edit or a multi-line text edit.
#include "platform/forms/detail/widget_host.h"

#include <QString>
#include <functional>

class TEditHost : public TWidgetHost {
public:
    using TWidgetHost::TWidgetHost;

    // Runs after every change of the text, the user's or the program's.
    std::function<void()> OnTextChanged;

    QWidget* TextWidget() const { return InnerWidget(); }
    virtual QString Text() const = 0;
    virtual void SetText(const QString& Value) = 0;
    virtual int SelStart() const = 0;
    virtual int SelLength() const = 0;
    virtual void SetSelection(int Start, int Length) = 0;
    // Replaces the selection as typing would (undoable, limited by MaxLength).
    virtual void Insert(const QString& Value) = 0;
    virtual bool Modified() const = 0;
    virtual void SetModified(bool Value) = 0;
    virtual bool CanUndo() const = 0;
    virtual void Undo() = 0;
    virtual void SetReadOnly(bool Value) = 0;
    virtual void SetMaxLength(int Value) = 0;
    virtual void SetPasswordChar(QChar Value) = 0;
    // The formatting rectangle inside the client area (EM_SETRECTNP).
    virtual void SetTextRect(const TRect& Rect, const TRect& Client) = 0;
    // Horizontal alignment of the text (a single-line edit only).
    virtual void SetAlignment(Qt::Alignment Value) { (void)Value; }
};

class TLineEditHost : public TEditHost {
public:
    TLineEditHost(TWinControl* Control, QWidget* Parent);
    ~TLineEditHost() override;

    QWidget* InnerWidget() const override;
    QString Text() const override;
    void SetText(const QString& Value) override;
    int SelStart() const override;
    int SelLength() const override;
    void SetSelection(int Start, int Length) override;
    void Insert(const QString& Value) override;
    bool Modified() const override;
    void SetModified(bool Value) override;
    bool CanUndo() const override;
    void Undo() override;
    void SetReadOnly(bool Value) override;
    void SetMaxLength(int Value) override;
    void SetPasswordChar(QChar Value) override;
    void SetTextRect(const TRect& Rect, const TRect& Client) override;
    void SetAlignment(Qt::Alignment Value) override;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Keeps the line edit inside the formatting rectangle.
    void PlaceTextRect();
    void ApplyAlignment();

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

class TMemoHost : public TEditHost {
public:
    TMemoHost(TWinControl* Control, QWidget* Parent);
    ~TMemoHost() override;

    QWidget* InnerWidget() const override;
    QString Text() const override;
    void SetText(const QString& Value) override;
    int SelStart() const override;
    int SelLength() const override;
    void SetSelection(int Start, int Length) override;
    void Insert(const QString& Value) override;
    bool Modified() const override;
    void SetModified(bool Value) override;
    bool CanUndo() const override;
    void Undo() override;
    void SetReadOnly(bool Value) override;
    void SetMaxLength(int Value) override;
    void SetPasswordChar(QChar Value) override;
    void SetTextRect(const TRect& Rect, const TRect& Client) override;
    void SetWordWrap(bool Value);
    void SetScrollBars(bool Horizontal, bool Vertical);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
