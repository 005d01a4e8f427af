// TMemo: the edit of several lines.
#include "platform/forms/edits.h"

#include "platform/forms/detail/edit_host.h"
#include "platform/rtl/type_registry.h"

namespace {

// The lines of a memo, read from and written to its text.
class TMemoStrings : public TStrings {
public:
    explicit TMemoStrings(TMemo* Memo) : FMemo(Memo) {}

    void Clear() override { FMemo->SetText(QString()); }
    void Delete(int Index) override
    {
        QStringList lines = Lines();
        lines.removeAt(Index);
        Store(lines);
    }
    void Insert(int Index, const QString& S) override
    {
        QStringList lines = Lines();
        // An index past the end appends and a negative one inserts at the front.
        lines.insert(std::clamp(Index, 0, int(lines.size())), S);
        Store(lines);
    }

protected:
    // An index out of range gives an empty string.
    QString Get(int Index) const override { return Lines().value(Index); }
    int GetCount() const override { return int(Lines().size()); }
    void Put(int Index, const QString& S) override
    {
        QStringList lines = Lines();
        // An index out of range changes no line, yet the text is still written back.
        if (Index >= 0 && Index < lines.size())
            lines[Index] = S;
        Store(lines);
    }

private:
    // No list is kept between calls. Reading one line or the count splits the whole text again, so
    // a loop over a long memo is costly, and a change to the returned list takes effect only
    // through Store.
    QStringList Lines() const
    {
        QString text = FMemo->GetText();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Splitting an empty text would give one empty line; an empty memo has none.
        if (text.isEmpty())
            return {};
        // A final line end closes the last line and does not open another: "a\nb\n" gives two
        // lines, and "\n" alone gives one empty line.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text.split(QLatin1Char('\n'));
    }
    void Store(const QStringList& Lines) { FMemo->SetText(Lines.join(QLatin1Char('\n'))); }

    TMemo* FMemo;
};

} // namespace

LT_BEGIN_CLASS(TMemo, TCustomEdit)
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsSingle)
    LT_PROPERTY_DEFAULT(Ctl3D, GetCtl3D, SetCtl3D, true)
    LT_PROPERTY_DEFAULT(HideSelection, GetHideSelection, SetHideSelection, true)
    LT_PROPERTY(Lines, GetLines, SetLines)
    LT_PROPERTY_DEFAULT(MaxLength, GetMaxLength, SetMaxLength, 0)
    LT_PROPERTY_DEFAULT(ReadOnly, GetReadOnly, SetReadOnly, false)
    LT_PROPERTY_DEFAULT(ScrollBars, GetScrollBars, SetScrollBars, ssNone)
    LT_PROPERTY_DEFAULT(WantReturns, GetWantReturns, SetWantReturns, true)
    LT_PROPERTY_DEFAULT(WantTabs, GetWantTabs, SetWantTabs, false)
    LT_PROPERTY_DEFAULT(WordWrap, GetWordWrap, SetWordWrap, true)
    LT_EVENT(OnChange)
LT_END_CLASS

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this))
{
    SetBounds(0, 0, 185, 89);
    FAutoSize = false;
}

TMemo::~TMemo()
{
    // Done here while the object is still a TMemo and FLines exists; in the base destructor
    // virtual calls would no longer reach this class.
    DestroyHandle();
}

std::unique_ptr<TEditHost> TMemo::MakeEditHost(QWidget* ParentWidget)
{
    auto host = std::make_unique<TMemoHost>(this, ParentWidget);
    host->SetWordWrap(FWordWrap);
    // ssBoth counts for either bar.
    host->SetScrollBars(FScrollBars == ssHorizontal || FScrollBars == ssBoth,
                        FScrollBars == ssVertical || FScrollBars == ssBoth);
    return host;
}

void TMemo::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    // The bars are handed to the host in MakeEditHost, so a new window is made to show the change.
    RecreateWnd();
}

void TMemo::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    RecreateWnd();
}

bool TMemo::TakesLayoutChar(QChar Char) const
{
    // WantReturns decides for the carriage return, WantTabs for whatever else is asked about.
    return Char == QLatin1Char('\r') ? FWantReturns : FWantTabs;
}

void TMemo::Dispatch(TMessage& Message)
{
    if (Message.Msg != WM_GETDLGCODE)
        return TCustomEdit::Dispatch(Message);
    // This answer replaces that of the base class, which is not called. Enter and Tab are claimed
    // only when wanted; otherwise they stay with the form's dialog keys.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    if (FWantReturns)
        Message.Result |= DLGC_WANTALLKEYS;
    if (FWantTabs)
        Message.Result |= DLGC_WANTTAB;
}
