#include "bench/number_dialog.h"

#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"

bench::TFNumber* FNumber = nullptr;

namespace bench {

LT_BEGIN_CLASS(TFNumber, TForm)
LT_END_CLASS

TFNumber::TFNumber(TComponent* AOwner) : TForm(AOwner)
{
    ReadFormResourceFile(QStringLiteral(":/bench/number_dialog.form"), this);
}

} // namespace bench
