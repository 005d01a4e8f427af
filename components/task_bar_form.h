#pragma once
// TTaskBarForm: the form that hosts a designed-in dialog while it runs; it may show a button of
// its own on the task bar.
#include "platform/forms/form.h"

class TTaskBarForm : public TCustomForm {
    LT_DECLARE_CLASS(TTaskBarForm)
public:
    explicit TTaskBarForm(TComponent* AOwner);

    bool GetShowOnTaskBar() const { return FShowOnTaskBar; }
    // Recreates the window.
    void SetShowOnTaskBar(bool Value);

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    bool FShowOnTaskBar = false;
};
