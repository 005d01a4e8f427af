#include "bench/test_window.h"

#include "bench/form_component.h"
#include "editors/db_check_box.h"
#include "platform/forms/std_labels.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"

bench::TFTest* FTest = nullptr;

namespace bench {

LT_BEGIN_CLASS(TFTest, TForm)
LT_END_CLASS

TFTest::TFTest(TComponent* AOwner) : TForm(AOwner)
{
    ReadFormResourceFile(QStringLiteral(":/bench/test_window.form"), this);
    const QString resource = QStringLiteral("test_window.form");
    FindFormComponent(this, DBFictive, "DBFictive", resource);
    FindFormComponent(this, DBFictiveA, "DBFictiveA", resource);
    FindFormComponent(this, Lmode, "Lmode", resource);
}

} // namespace bench
