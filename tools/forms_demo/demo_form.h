#pragma once
// TFDemo: a small form read from its form resource: a panel with a caption, two level gauges
// (windowed controls that paint themselves) and a panel of three phase lamps (windowless controls);
// a click on a lamp switches it.
#include "platform/forms/form.h"

class TFDemo : public TForm {
    LT_DECLARE_CLASS(TFDemo)
public:
    explicit TFDemo(TComponent* AOwner);

    void LampClick(TObject* Sender);
};

// Registers the classes that the demo form's resource names.
void RegisterDemoClasses();
