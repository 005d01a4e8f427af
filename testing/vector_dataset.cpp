/*
 * Rows live in a vector and reach TDataSet's record buffers through one cursor index, FCurrent,
 * which may also stand at -1 before the first row or at the row count past the last. GetRecord
 * steps the cursor, with Accept deciding which rows count, and copies a row out; posting copies
 * the buffer's slots back. Bookmarks hold a row's id, not its index, so they outlast inserts and
 * deletes of other rows.
 */
#include "testing/vector_dataset.h"

#include "platform/db/data_source.h"
#include "platform/rtl/type_registry.h"

#include <cstring>

namespace {
TBookmark IdBookmark(int Id)
{
    return TBookmark(reinterpret_cast<const char*>(&Id), sizeof Id);
}

// A bookmark of any other size gives 0, which matches no row because ids start at 1.
int BookmarkId(const TBookmark& Bookmark)
{
    int id = 0;
    if (Bookmark.size() == sizeof id)
        std::memcpy(&id, Bookmark.constData(), sizeof id);
    return id;
}
} // namespace

LT_BEGIN_CLASS(TVectorDataSet, TDataSet)
    LT_PROPERTY(MasterSource, GetMasterSource, SetMasterSource)
LT_END_CLASS

TVectorDataSet::TVectorDataSet(TComponent* AOwner) : TDataSet(AOwner), FMasterLink(this)
{
    FMasterLink.SetOnMasterChange([this](TObject*) { MasterChanged(); });
    FMasterLink.SetOnMasterDisable([this](TObject*) { MasterChanged(); });
}

TVectorDataSet::~TVectorDataSet()
{
    // Closing here lets virtual calls still reach this class's overrides; from the base destructor
    // they no longer would.
    Close();
}

void TVectorDataSet::AddRow(std::vector<Variant> Values)
{
    FRows.push_back({++FLastId, std::move(Values)});
}

std::unique_ptr<TRecordBuffer> TVectorDataSet::AllocRecordBuffer()
{
    std::unique_ptr<TRecordBuffer> buffer = TDataSet::AllocRecordBuffer();
    buffer->Slots.resize(GetFieldDefList()->Count());
    return buffer;
}

void TVectorDataSet::InternalOpen()
{
    if (GetFieldDefs()->Count() == 0)
        InitFieldDefsFromFields();
    if (GetDefaultFields())
        CreateFields();
    BindFields(true);
    SetBookmarkSize(sizeof(int));
    FCurrent = -1;
    FOpen = true;
}

void TVectorDataSet::InternalClose()
{
    BindFields(false);
    if (GetDefaultFields())
        DestroyFields();
    FOpen = false;
}

// Master and detail fields pair by position, so DetailFields must not name more fields than the
// master link has. A cleared value on either side rejects the row, so two blanks do not match.
// Field numbers start at 1: field 2 reads Values[1].
bool TVectorDataSet::Accept(int Index)
{
    const Row& row = FRows[Index];
    if (FMasterLink.GetActive() && !FMasterLink.GetFields().isEmpty()) {
        QList<TField*> details = GetFieldList(FDetailFields);
        for (int i = 0; i < details.size(); ++i) {
            Variant master = FMasterLink.GetFields().at(i)->GetValue();
            Variant detail = row.Values.at(details[i]->GetFieldNo() - 1);
            if (VarIsClear(master) || VarIsClear(detail) ||
                VarCompareValue(master, detail) != vrEqual)
                return false;
        }
    }
    if (!GetFiltered() || !GetOnFilterRecord())
        return true;
    return FilterRecordAccepts([this, &row] { TempBuffer()->Slots = row.Values; });
}

TGetResult TVectorDataSet::GetRecord(TRecordBuffer* Buffer, TGetMode GetMode, bool DoCheck)
{
    const TGetResult result = StepCursor(FCurrent, int(FRows.size()), GetMode, DoCheck,
                                         [this] { return Accept(FCurrent); });
    if (result == grOK) {
        ++FGetRecordCalls;
        Buffer->Slots = FRows[FCurrent].Values;
        // A row given fewer values than there are field definitions is padded: two values under
        // three definitions leave the third slot a default Variant.
        Buffer->Slots.resize(GetFieldDefList()->Count());
        Buffer->Bookmark = IdBookmark(FRows[FCurrent].Id);
        Buffer->BookmarkFlag = bfCurrent;
        GetCalcFields(Buffer);
    }
    return result;
}

bool TVectorDataSet::GetFieldData(TField* Field, Variant& Value)
{
    return GetSlotFieldData(Field, Value);
}

void TVectorDataSet::SetFieldData(TField* Field, const Variant& Value)
{
    if (Field->GetFieldNo() < 1) {
        TDataSet::SetFieldData(Field, Value);
        return;
    }
    SetSlotFieldData(Field, Value, false);
}

void TVectorDataSet::StoreRow(int Index, TRecordBuffer* Buffer)
{
    FRows[Index].Values = Buffer->Slots;
}

void TVectorDataSet::InternalPost()
{
    TDataSet::InternalPost();
    if (GetState() == dsEdit) {
        StoreRow(FCurrent, ActiveBuffer());
        return;
    }
    // The new row goes in front of the current one. The clamp covers a cursor outside the rows:
    // with three rows, -1 inserts at 0 and 3 inserts at the end.
    int index = std::clamp(FCurrent, 0, int(FRows.size()));
    FRows.insert(FRows.begin() + index, Row{++FLastId, {}});
    StoreRow(index, ActiveBuffer());
    FCurrent = index;
}

void TVectorDataSet::InternalAddRecord(TRecordBuffer* Buffer, bool Append)
{
    int index = Append ? int(FRows.size()) : std::clamp(FCurrent, 0, int(FRows.size()));
    FRows.insert(FRows.begin() + index, Row{++FLastId, {}});
    StoreRow(index, Buffer);
    FCurrent = index;
}

void TVectorDataSet::InternalDelete()
{
    FRows.erase(FRows.begin() + FCurrent);
    // The cursor now stands on the row that followed. After the last of three rows goes, index 2
    // steps back to 1; after the only row goes, it becomes -1.
    if (FCurrent >= int(FRows.size()))
        --FCurrent;
}

int TVectorDataSet::IndexOfId(int Id) const
{
    for (int i = 0; i < int(FRows.size()); ++i)
        if (FRows[i].Id == Id)
            return i;
    return -1;
}

void TVectorDataSet::InternalGotoBookmark(const TBookmark& Bookmark)
{
    int index = IndexOfId(BookmarkId(Bookmark));
    if (index >= 0)
        FCurrent = index;
}

bool TVectorDataSet::BookmarkValid(const TBookmark& Bookmark)
{
    return FOpen && IndexOfId(BookmarkId(Bookmark)) >= 0;
}

// Rows compare by id, which is the order they were added in, not their place in FRows.
int TVectorDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2)
{
    if (Bookmark1.isEmpty() || Bookmark2.isEmpty())
        return TDataSet::CompareBookmarks(Bookmark1, Bookmark2);
    int a = BookmarkId(Bookmark1);
    int b = BookmarkId(Bookmark2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int TVectorDataSet::GetRecordCount()
{
    return int(FRows.size());
}

int TVectorDataSet::GetRecNo()
{
    CheckActive();
    UpdateCursorPos();
    // Before the first row this answers 1 if there are rows and 0 if there are none; index 2
    // answers 3.
    return FCurrent < 0 && !FRows.empty() ? 1 : FCurrent + 1;
}

void TVectorDataSet::SetRecNo(int Value)
{
    if (Value < 1 || Value > int(FRows.size()))
        return;
    FCurrent = Value - 1;
    Resync({});
}

void TVectorDataSet::SetFiltered(bool Value)
{
    if (GetActive()) {
        CheckBrowseMode();
        // Going to the first record is needed only on a real change, since the current row may no
        // longer pass.
        if (Value != GetFiltered()) {
            TDataSet::SetFiltered(Value);
            First();
        }
        return;
    }
    TDataSet::SetFiltered(Value);
}

void TVectorDataSet::MasterChanged()
{
    if (GetActive())
        First();
}
