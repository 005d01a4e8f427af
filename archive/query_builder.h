#pragma once
// TFSQLShape, "Выбор данных": the modal dialog that composes the query over the archive of runs,
// read from query_builder.form.
#include "platform/forms/form.h"

namespace archive {

class TFSQLShape : public TForm {
    LT_DECLARE_CLASS(TFSQLShape)
public:
    explicit TFSQLShape(TComponent* AOwner);
};

extern TFSQLShape* FSQLShape;

} // namespace archive
