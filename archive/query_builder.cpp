/*
 * Registers the query dialog's class without handlers and lets its constructor fill the form from
 * the resource.
 */
#include "archive/query_builder.h"

#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"

namespace archive {

TFSQLShape* FSQLShape = nullptr;

LT_BEGIN_CLASS(TFSQLShape, TForm)
LT_END_CLASS

TFSQLShape::TFSQLShape(TComponent* AOwner) : TForm(AOwner)
{
    ReadFormResourceFile(QStringLiteral(":/archive/query_builder.form"), this);
}

} // namespace archive
