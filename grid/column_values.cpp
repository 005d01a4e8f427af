// How a column turns its field's value into cell text and back. Minimal answers until the
// column kinds and the write path are filled in.
#include "grid/column.h"

TColumnKindEh TColumnEh::ColumnKind() const
{
    // The answer does not depend on the field, so a caller that chooses by kind takes its plain
    // branch.
    return ckPlain;
}

QString TColumnEh::CellDisplayText() const
{
    return QString();
}

// Both arguments are ignored. The result is a null string, for which isEmpty() holds as well.
QString TColumnEh::FormatDisplayText(TField* Field, const QString& Format)
{
    (void)Field;
    (void)Format;
    return QString();
}

bool TColumnEh::LookupValueFound(TField* Field)
{
    (void)Field;
    return false;
}

TCheckBoxState TColumnEh::CheckboxState() const
{
    return cbUnchecked;
}

void TColumnEh::SetCheckboxState(TCheckBoxState Value)
{
    (void)Value;
}

bool TColumnEh::ListContainsName(const QString& List, const QString& Name)
{
    (void)List;
    (void)Name;
    return false;
}

int TColumnEh::KeyImageIndex() const
{
    // TColCellParamsEh::ImageIndex starts with the same -1, which is no position in a list counted
    // from zero.
    return -1;
}

// Params keeps what the caller put in it, so one reused from cell to cell carries the earlier
// values over.
void TColumnEh::FillCellParams(TColCellParamsEh& Params) const
{
    (void)Params;
}

TDataSet* TColumnEh::ListDataSet() const
{
    // Callers have to allow for null.
    return nullptr;
}

bool TColumnEh::CanModifyField(bool TryEdit)
{
    (void)TryEdit;
    return false;
}

void TColumnEh::WriteCellValue(QString Text, Variant Value, bool UseText)
{
    (void)Text;
    (void)Value;
    (void)UseText;
}

void TColumnEh::StepFieldValue(double Step)
{
    (void)Step;
}

TEditButtonKindEh TColumnEh::DefaultEditButtonKind() const
{
    return ebkNone;
}

int TColumnEh::EditButtonsWidth() const
{
    return 0;
}
