/*
 * Cuts tab-separated text into cells one byte ahead: the state describes the byte in CurrentChar,
 * and reading a cell or a line leaves it on the first byte not yet used. The whole input becomes
 * UTF-8 before the base class walks the records, so cells can be cut out by bytes, since TAB, CR
 * and LF do not occur inside a multi-byte UTF-8 character. Each cell then reaches its field as a
 * lookup key, a key-list key or plain text, depending on its column.
 */
#include "grid/clipboard/db_grid_import_text.h"

#include "grid/columns/column.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/ansi_text.h"
#include "platform/rtl/stream.h"

#include <algorithm>

void TDBGridEhImportAsText::ImportGridFromStream(TStream* Stream, bool WholeGrid)
{
    // Other programs write the Cyrillic code page as often as UTF-8; the whole input is one or the
    // other, and Cyrillic in the code page is almost never valid UTF-8.
    QByteArray text = RemainingInput(Stream);
    if (!QByteArrayView(text).isValidUtf8())
        text = AnsiToText(text).toUtf8();
    TMemoryStream input;
    input.WriteBytes(text);
    // Writing left the position at the end, where nothing would be read.
    input.SetPosition(0);
    IgnoreAllErrors = false;
    // A byte left over from an import that stopped early must not open this one.
    FHasPendingByte = false;
    TDBGridEhImport::ImportGridFromStream(&input, WholeGrid);
}

TDBGridEhImportAsText::TTextState TDBGridEhImportAsText::CheckState()
{
    if (FHasPendingByte) {
        FHasPendingByte = false;
        CurrentChar = FPendingByte;
    } else if (!ReadNextByte(CurrentChar)) {
        EndOfInput = true;
        return CurrentState = tsEndOfInput;
    }
    switch (CurrentChar) {
    case '\t':
        return CurrentState = tsTab;
    case '\r':
        // The LF of a pair is swallowed here; in "1\rX" the X is kept for the next call.
        FHasPendingByte = ReadNextByte(FPendingByte) && FPendingByte != '\n';
        return CurrentState = tsLineEnd;
    case '\n':
        return CurrentState = tsLineEnd;
    default:
        return CurrentState = tsCharacter;
    }
}

void TDBGridEhImportAsText::ReadCellText()
{
    FCellBytes.clear();
    FCellBytes.append(CurrentChar);
    while (CheckState() == tsCharacter)
        FCellBytes.append(CurrentChar);
    CellText = QString::fromUtf8(FCellBytes);
    // Stepping over the TAB here is why "1\t" before a line end gives one cell, not two.
    if (CurrentState == tsTab)
        CheckState();
}

void TDBGridEhImportAsText::ReadPrefix()
{
    CheckState();
}

void TDBGridEhImportAsText::ImportRecord(const TColumnsEhList& Columns)
{
    if (CurrentState == tsEndOfInput)
        return;
    int i = 0;
    if (CurrentState == tsCharacter) {
        ReadCellText();
        if (Columns.Count() > 0)
            ImportDataCell(Columns.Items(0));
        i = 1;
    }
    // "\t\t3" gives two empty cells and then "3", for columns 0, 1 and 2.
    while (CurrentState == tsCharacter || CurrentState == tsTab) {
        if (CurrentState == tsTab) {
            CellText.clear();
            CheckState();
        } else {
            ReadCellText();
        }
        if (i < Columns.Count())
            ImportDataCell(Columns.Items(i));
        ++i;
    }
    // Moves from the line end to the first byte of the next record.
    CheckState();
}

void TDBGridEhImportAsText::ImportDataCell(TColumnEh* Column)
{
    WriteCell(Column, [this](TColumnEh* Target, TField* Field) {
        if (Target->GetField()->GetFieldKind() == fkLookup)
            return AssignLookupText(Target, Field, CellText);
        if (Target->ColumnKind() == ckKeyedPickList)
            return AssignKeyListText(Target, Field, CellText);
        CheckValueFits(Field, CellText);
        Field->SetAsString(CellText);
    });
}

void TDBGridEhImportAsText::AssignLookupText(TColumnEh* Column, TField* Field, const QString& Text)
{
    TField* lookup = Column->GetField();
    TDataSet* list = lookup->GetLookupDataSet();
    if (!list)
        return;
    // "10" must pick "10", not a "100" that comes first: a leading match only when none is equal.
    const QString& resultField = lookup->GetLookupResultField();
    if (!list->Locate(resultField, Variant(Text), TLocateOptions{loCaseInsensitive}) &&
        !list->Locate(resultField, Variant(Text), TLocateOptions{loCaseInsensitive, loPartialKey}))
        return;
    // Locate left the list on the matching record, so its key is read from there.
    Field->SetValue(list->FieldByName(lookup->GetLookupKeyFields())->GetValue());
}

void TDBGridEhImportAsText::AssignKeyListText(TColumnEh* Column, TField* Field, const QString& Text)
{
    TStrings* pickList = Column->GetPickList();
    TStrings* keyList = Column->GetKeyList();
    // A pick-list line without a key line is not searched.
    const int lines = std::min(pickList->Count(), keyList->Count());
    for (int i = 0; i < lines; ++i)
        if (pickList->Strings(i).compare(Text, Qt::CaseInsensitive) == 0)
            return Field->SetAsString(keyList->Strings(i));
    // Clearing the field would lose its value to a typing error; the user is asked instead.
    throw EDatabaseError(QStringLiteral("\"%1\" is not in the list of values").arg(Text));
}
