/*
 * Replaces the program's dialog service with one that takes its replies from a queue of prepared
 * steps. The chaining methods append steps; a dialog opened meanwhile reaches TService, which
 * describes it as a TDialogCall, hands that to Next() and turns the step it gets back into the
 * dialog's result. Steps must be queued before the code that opens the dialog runs, since an empty
 * queue raises at once.
 */
#include "platform/forms/fake/dialog_script.h"

namespace {

QString KindName(TDialogKind Kind)
{
    switch (Kind) {
    case TDialogKind::Message:
        return QStringLiteral("message box");
    case TDialogKind::Input:
        return QStringLiteral("input query");
    case TDialogKind::File:
        return QStringLiteral("file dialog");
    case TDialogKind::Print:
        return QStringLiteral("print dialog");
    case TDialogKind::PrinterSetup:
        return QStringLiteral("printer set-up dialog");
    // Font is the one kind left; a kind added without its own case would be reported as a font
    // dialog too.
    default:
        return QStringLiteral("font dialog");
    }
}

// Names the dialog in error messages by its text, or by its caption when it has none: a file
// dialog titled Open gives: the file dialog "Open". Both values go into one arg() call, so a %1
// inside a dialog's text is not taken for a placeholder.
QString Describe(const TDialogCall& Call)
{
    return QStringLiteral("the %1 \"%2\"")
        .arg(KindName(Call.Kind), Call.Text.isEmpty() ? Call.Caption : Call.Text);
}

} // namespace

class TDialogScript::TService : public TDialogService {
public:
    explicit TService(TDialogScript& Script) : FScript(Script) {}

    TModalResult ShowMessage(const TMessageRequest& Request) override
    {
        TDialogCall call{.Kind = TDialogKind::Message,
                         .Caption = Request.Caption,
                         .Text = Request.Text,
                         .Icon = Request.Icon,
                         .Buttons = Request.Buttons,
                         .DefaultButton = Request.DefaultButton,
                         .TopMost = Request.TopMost};
        std::optional<TStep> step = FScript.Next(call);
        // A cancelled box gives the request's own CancelButton, which is not checked against
        // Buttons.
        if (!step)
            return Request.CancelButton;
        // Answer(mrCancel) for a box that offers only OK raises here; the step is already used up
        // by then.
        if (!Request.Buttons.contains(step->Result))
            throw EDialogUnanswered(
                QStringLiteral("The dialog script answers %1 with a button it lacks (%2)")
                    .arg(Describe(call))
                    .arg(step->Result));
        return step->Result;
    }

    bool InputQuery(TInputRequest& Request) override
    {
        std::optional<TStep> step = FScript.Next(
            {.Kind = TDialogKind::Input, .Caption = Request.Caption, .Text = Request.Prompt});
        // On cancel the caller's Value stays as it was.
        if (step)
            Request.Value = step->Text;
        return bool(step);
    }

    bool ExecuteFileDialog(TFileRequest& Request) override
    {
        std::optional<TStep> step =
            FScript.Next({.Kind = TDialogKind::File, .Caption = Request.Title});
        if (!step)
            return false;
        Request.FileName = step->Text;
        // FileName and Files must agree, as a caller may read either one.
        Request.Files = QStringList{step->Text};
        if (step->FilterIndex > 0)
            Request.FilterIndex = step->FilterIndex;
        return true;
    }

    bool ExecutePrintDialog(TPrintRequest& Request) override
    {
        std::optional<TStep> step = FScript.Next({.Kind = TDialogKind::Print});
        // AcceptPrint() without an argument stores an empty function, and calling that would
        // throw.
        if (step && step->EditPrint)
            step->EditPrint(Request);
        return bool(step);
    }

    bool ExecutePrinterSetup() override
    {
        return bool(FScript.Next({.Kind = TDialogKind::PrinterSetup}));
    }

    bool ExecuteFontDialog(TFontRequest& Request) override
    {
        std::optional<TStep> step = FScript.Next({.Kind = TDialogKind::Font});
        if (step && step->EditFont)
            step->EditFont(Request.Font);
        return bool(step);
    }

private:
    TDialogScript& FScript;
};

// The service keeps a reference to this script. FPrevious is declared last, so the queue and the
// call list exist before the service is installed. Nested scripts must end in reverse order, each
// putting back the service it found.
TDialogScript::TDialogScript() : FPrevious(SetDialogService(std::make_unique<TService>(*this))) {}

TDialogScript::~TDialogScript()
{
    SetDialogService(std::move(FPrevious));
}

TDialogScript& TDialogScript::Add(TStep Step)
{
    FSteps.push_back(std::move(Step));
    return *this;
}

TDialogScript& TDialogScript::Answer(TModalResult Result)
{
    return Add({.Kind = TDialogKind::Message, .Result = Result});
}

TDialogScript& TDialogScript::Input(const QString& Value)
{
    return Add({.Kind = TDialogKind::Input, .Text = Value});
}

TDialogScript& TDialogScript::ChooseFile(const QString& FileName, int FilterIndex)
{
    return Add({.Kind = TDialogKind::File, .Text = FileName, .FilterIndex = FilterIndex});
}

TDialogScript& TDialogScript::AcceptPrint(std::function<void(TPrintRequest&)> Edit)
{
    return Add({.Kind = TDialogKind::Print, .EditPrint = std::move(Edit)});
}

TDialogScript& TDialogScript::AcceptPrinterSetup()
{
    return Add({.Kind = TDialogKind::PrinterSetup});
}

TDialogScript& TDialogScript::ChooseFont(std::function<void(TFont*)> Edit)
{
    return Add({.Kind = TDialogKind::Font, .EditFont = std::move(Edit)});
}

TDialogScript& TDialogScript::Cancel()
{
    // A step without a kind fits whatever dialog comes next.
    return Add({.Kind = std::nullopt});
}

std::optional<TDialogScript::TStep> TDialogScript::Next(const TDialogCall& Call)
{
    // Recorded before any check, so Calls() also holds the dialog that raises.
    FCalls.append(Call);
    if (FSteps.empty())
        throw EDialogUnanswered(
            QStringLiteral("The dialog script has no answer for %1").arg(Describe(Call)));
    TStep step = std::move(FSteps.front());
    if (step.Kind && *step.Kind != Call.Kind)
        throw EDialogUnanswered(QStringLiteral("The dialog script expected a %1, not %2")
                                    .arg(KindName(*step.Kind), Describe(Call)));
    FSteps.pop_front();
    if (!step.Kind)
        return std::nullopt;
    return step;
}
