#include "bench/test_window.h"

#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"

bench::TFTest* FTest = nullptr;

namespace bench {

LT_BEGIN_CLASS(TFTest, TForm)
LT_END_CLASS

TFTest::TFTest(TComponent* AOwner) : TForm(AOwner)
{
    ReadFormResourceFile(QStringLiteral(":/bench/test_window.form"), this);
}

} // namespace bench
