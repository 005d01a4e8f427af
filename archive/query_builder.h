#pragma once
// TFSQLShape, "Выбор данных": the modal dialog that composes the query over the archive of runs,
// read from query_builder.form.
#include "platform/forms/form.h"

namespace archive {

class TFSQLShape : public TForm {
    LT_DECLARE_CLASS(TFSQLShape)
public:
    explicit TFSQLShape(TComponent* AOwner);

    // The two halves of the last statement that ran: " Select " with the field list, and " From "
    // with the tables and conditions. The table export of the query window copies these.
    QString SelectPart;
    QString FromWherePart;
};

extern TFSQLShape* FSQLShape;

} // namespace archive
