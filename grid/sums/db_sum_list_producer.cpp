/*
 * Keeps sums, averages and counts over a dataset's records, as integers in units of 1/10000.
 * Activation saves the handlers found in the dataset's events and puts the producer's own in their
 * place, which pass each event on. Recalculate then scans the records for full totals; after that,
 * edit, insert, post and delete adjust them by what one record contributes. For datasets without
 * sequenced record numbers the scan can also collect bookmarks, from which record numbers are
 * answered. A changed filter or a scroll of the master dataset leads back to the full scan.
 */
#include "grid/sums/db_sum_list_producer.h"

#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/component.h"
#include "platform/rtl/type_registry.h"

#include <algorithm>
#include <cmath>

LT_BEGIN_CLASS(TDBSum, TCollectionItem)
    LT_PROPERTY_DEFAULT(FieldName, GetFieldName, SetFieldName, QString())
    LT_PROPERTY_DEFAULT(GroupOperation, GetGroupOperation, SetGroupOperation, goSum)
LT_END_CLASS

LT_DEFINE_CLASS(TDBSumCollection, TCollection)
LT_DEFINE_CLASS(TDBSumListProducer, TPersistent)

namespace {

// Amounts carry four decimals: 12.3456 is held as 123456 and a count of 3 as 30000, so sums,
// averages and counts share one scale.
constexpr int64_t FixedPointUnit = 10000;

// Extended precision rounded half to even (the default rounding mode), the rounding of the
// fixed-point values.
int64_t RoundFixed(long double Value)
{
    return int64_t(std::llrintl(Value));
}

// round(Value * 10000 + Base): a field value added to a fixed-point amount.
int64_t AddScaled(double Value, int64_t Base)
{
    // Both terms are widened before the arithmetic and the total is rounded once: 1.25 added to a
    // base of 30000 gives 42500.
    return RoundFixed((long double)Value * FixedPointUnit + (long double)Base);
}

// The field's value as fixed point; a null reads as 0.
int64_t Scaled(TField* Field)
{
    return Field->IsNull() ? 0 : AddScaled(Field->GetAsFloat(), 0);
}

// The aggregates of one field in a scan, which reads the field once per record for all of them
// (Field: nullptr for the counts of every record).
struct TScanField {
    TField* Field = nullptr;
    std::vector<TDBSum*> Sums;
    // A sum or an average needs the value, a count only whether there is one.
    bool NeedsValue = false;
};

// Groups the aggregates that take part by their field, in the order of first appearance.
std::vector<TScanField> ScanFields(TDataSet* DataSet, const TDBSumCollection* Sums)
{
    std::vector<TScanField> fields;
    for (int i = 0; i < Sums->Count(); ++i) {
        TDBSum* sum = Sums->Items(i);
        // Skipped before the lookup, so an aggregate that takes no part can't fail the scan with a
        // field name the dataset lacks.
        if (!sum->TakesPart())
            continue;
        TField* field =
            sum->GetFieldName().isEmpty() ? nullptr : DataSet->FieldByName(sum->GetFieldName());
        // Fields are matched by pointer, not by name, so spellings the dataset resolves to the
        // same field share one entry, and aggregates without a field name share the nullptr entry.
        auto same = std::find_if(fields.begin(), fields.end(),
                                 [field](const TScanField& Part) { return Part.Field == field; });
        // The insertion may reallocate the vector, so the iterator it returns replaces the old
        // one.
        if (same == fields.end())
            same = fields.insert(fields.end(), TScanField{field, {}, false});
        same->Sums.push_back(sum);
        // Once true the flag stays true, whatever order a sum and a count of the same field come
        // in. The entry without a field keeps it false, as there is nothing to read.
        same->NeedsValue = same->NeedsValue || (field && sum->GetGroupOperation() != goCount);
    }
    return fields;
}

// What the current record adds to the aggregates of one field during a scan.
void AddRecord(const TScanField& Part)
{
    // A null leaves the field's sums, averages and counts untouched. The entry without a field
    // goes on, since it counts records and not values.
    if (Part.Field && Part.Field->IsNull())
        return;
    const double value = Part.NeedsValue ? Part.Field->GetAsFloat() : 0;
    for (TDBSum* sum : Part.Sums) {
        switch (Part.Field ? sum->GetGroupOperation() : goCount) {
        case goSum:
            sum->AggregateValue = AddScaled(value, sum->AggregateValue);
            break;
        // An average gathers its total and its number of values here; ScanRecords divides them
        // once after the loop.
        case goAvg:
            ++sum->NonNullCount;
            sum->RunningSum = AddScaled(value, sum->RunningSum);
            break;
        case goCount:
            sum->AggregateValue += FixedPointUnit;
            break;
        }
    }
}

int64_t Average(const TDBSum* Sum)
{
    // Without values the average is 0 and no division takes place. NonNullCount is a plain number,
    // so the quotient stays in fixed point: 100000 over 3 values gives 33333, that is 3.3333.
    if (Sum->NonNullCount == 0)
        return 0;
    return RoundFixed((long double)Sum->RunningSum / Sum->NonNullCount);
}

// What a counted record adds: every record without a field name, else one with a value.
int64_t CountOf(TDataSet* DataSet, const TDBSum* Sum)
{
    if (Sum->GetFieldName().isEmpty())
        return FixedPointUnit;
    return DataSet->FieldByName(Sum->GetFieldName())->IsNull() ? 0 : FixedPointUnit;
}

// The producer's handler in a dataset event. Its type tells the producer's handlers apart from
// those an application set meanwhile, which unhooking leaves in place.
struct TSumListHook {
    // Not owned: the hook may be called only while its producer lives.
    TDBSumListProducer* Producer;
    void (TDBSumListProducer::*Handler)(TDataSet*);
    void operator()(TDataSet* DataSet) const { (Producer->*Handler)(DataSet); }
};

// The getter, setter and replacement handler of one dataset event, so that hooking and unhooking
// can each run as a single loop over a table.
struct THookedEvent {
    const std::function<void(TDataSet*)>& (TDataSet::*Get)() const;
    void (TDataSet::*Set)(std::function<void(TDataSet*)>);
    void (TDBSumListProducer::*Handler)(TDataSet*);
};

// The order is the order of the saved handlers.
const std::array<THookedEvent, 8> HookedEvents{{
    {&TDataSet::GetAfterEdit, &TDataSet::SetAfterEdit, &TDBSumListProducer::HandleAfterEdit},
    {&TDataSet::GetAfterInsert, &TDataSet::SetAfterInsert, &TDBSumListProducer::HandleAfterInsert},
    {&TDataSet::GetAfterOpen, &TDataSet::SetAfterOpen, &TDBSumListProducer::HandleAfterOpen},
    {&TDataSet::GetAfterPost, &TDataSet::SetAfterPost, &TDBSumListProducer::HandleAfterPost},
    {&TDataSet::GetAfterScroll, &TDataSet::SetAfterScroll, &TDBSumListProducer::HandleAfterScroll},
    {&TDataSet::GetBeforeDelete, &TDataSet::SetBeforeDelete,
     &TDBSumListProducer::HandleBeforeDelete},
    {&TDataSet::GetAfterClose, &TDataSet::SetAfterClose, &TDBSumListProducer::HandleAfterClose},
    {&TDataSet::GetAfterCancel, &TDataSet::SetAfterCancel, &TDBSumListProducer::HandleAfterCancel},
}};
// Indexes into HookedEvents and FSavedEvents. They must keep the table's order, or CallSaved would
// pass an event to the handler saved for another one.
enum { heEdit, heInsert, heOpen, hePost, heScroll, heDelete, heClose, heCancel };

bool HoldsHookOf(const std::function<void(TDataSet*)>& Event, const TDBSumListProducer* Producer)
{
    // The target is null for an empty event or a callable of another type. The producer is
    // compared as well, because a second producer may have put its own hook over this one.
    const auto* hook = Event.target<TSumListHook>();
    return hook && hook->Producer == Producer;
}

} // namespace

// ---- TDBSum

TDBSum::TDBSum(TCollection* Collection) : TCollectionItem(Collection) {}

void TDBSum::SetFieldName(const QString& Value)
{
    if (Value == FFieldName)
        return;
    FFieldName = Value;
    Changed(false);
}

void TDBSum::SetGroupOperation(TGroupOperation Value)
{
    if (Value == FGroupOperation)
        return;
    FGroupOperation = Value;
    Changed(false);
}

void TDBSum::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TDBSum>(Source);
    if (!source)
        return TCollectionItem::Assign(Source);
    // The setters come before the amounts, because a change they report can lead to a
    // recalculation, which clears the amounts.
    SetGroupOperation(source->FGroupOperation);
    SetFieldName(source->FFieldName);
    OldContribution = source->OldContribution;
    AggregateValue = source->AggregateValue;
}

// ---- TDBSumCollection

TDBSumCollection::TDBSumCollection(TDBSumListProducer* Producer)
    : TCollection(Producer, TDBSum::StaticClass(), CollectionItemFactory<TDBSum>()),
      FProducer(Producer)
{
}

TPersistent* TDBSumCollection::GetOwner()
{
    return FProducer;
}

TDBSum* TDBSumCollection::FindSum(TGroupOperation Operation, const QString& FieldName) const
{
    // The first match wins, with field names compared regardless of case; a later duplicate is not
    // reached.
    for (int i = 0; i < Count(); ++i) {
        TDBSum* sum = Items(i);
        if (sum->GetGroupOperation() == Operation &&
            sum->GetFieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return sum;
    }
    return nullptr;
}

void TDBSumCollection::Update(TCollectionItem* Item)
{
    (void)Item;
    TComponent* owner = FProducer->Owner();
    // While the owner loads, its parts may not be in place yet, and while it is destroyed they may
    // be gone, so no scan is started in either state.
    if (owner && (owner->GetComponentState().Contains(csLoading) ||
                  owner->GetComponentState().Contains(csDestroying)))
        return;
    FProducer->Recalculate();
}

// ---- TDBSumListProducer: life, settings, dataset

TDBSumListProducer::TDBSumListProducer(TComponent* AOwner)
    : FOwner(AOwner), FSumCollection(std::make_unique<TDBSumCollection>(this))
{
}

TDBSumListProducer::~TDBSumListProducer()
{
    // The sums are not cleared, as that would raise the change event from an object being
    // destroyed.
    Deactivate(false);
}

bool TDBSumListProducer::OwnerBlocksWork() const
{
    if (!FOwner)
        return false;
    // Loading blocks in either case. Design state blocks unless the producer is set to work at
    // design time, as the grid's own list is by its constructor.
    const TComponentState state = FOwner->GetComponentState();
    return state.Contains(csLoading) || (state.Contains(csDesigning) && !FWorksAtDesignTime);
}

void TDBSumListProducer::Activate(bool Recalc)
{
    // Set even when work is blocked, so that an activation during loading is remembered for
    // ActivateAfterLoad.
    FActive = true;
    if (OwnerBlocksWork())
        return;
    // Hooking has to come before the scan, since Recalculate does nothing without hooked events.
    HookDataSetEvents();
    if (Recalc)
        Recalculate();
}

void TDBSumListProducer::Deactivate(bool Clear)
{
    // The flag drops first, so a listener called by ClearSums already finds the producer inactive.
    FActive = false;
    if (OwnerBlocksWork())
        return;
    UnhookDataSetEvents();
    if (Clear)
        ClearSums();
}

void TDBSumListProducer::SetDataSet(TDataSet* DataSet)
{
    // Being handed the current dataset while it is being destroyed means letting go of it. FActive
    // stays as it is, so for an active producer a dataset set later is hooked and scanned without
    // a new activation.
    if (DataSet && DataSet == FDataSet && DataSet->GetComponentState().Contains(csDestroying)) {
        UnhookDataSetEvents();
        FDataSet = nullptr;
        return;
    }
    if (DataSet == FDataSet)
        return;
    // While work is blocked the pointer is just stored; hooking and totals are left to a later
    // Activate.
    if (OwnerBlocksWork()) {
        FDataSet = DataSet;
        return;
    }
    // Deactivate lowers FActive, so its state is kept here. The hooks must come out while FDataSet
    // still points to the old dataset, whose handlers were saved.
    const bool wasActive = FActive;
    Deactivate(true);
    FDataSet = DataSet;
    if (wasActive)
        Activate(true);
}

void TDBSumListProducer::ActivateAfterLoad()
{
    // Completes an activation that was only noted in FActive while the owner was loading. It has
    // to run after loading has ended, or OwnerBlocksWork stops it again.
    if (FDataSet && FActive)
        Activate(true);
}

void TDBSumListProducer::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    if (Value)
        Activate(true);
    else
        Deactivate(true);
}

void TDBSumListProducer::SetExternalRecalc(bool Value)
{
    if (Value == FExternalRecalc)
        return;
    FExternalRecalc = Value;
    // Useful in both directions: with external recalculation on, this still clears the sums and
    // raises OnRecalcAll, but leaves out the scan.
    Recalculate();
}

void TDBSumListProducer::SetVirtualRecords(bool Value)
{
    if (Value == FVirtualRecords)
        return;
    FVirtualRecords = Value;
    // Switching on needs a scan to collect the bookmarks. Once switched off, the bookmarks held
    // are no longer consulted.
    if (Value)
        Recalculate();
}

void TDBSumListProducer::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TDBSumListProducer>(Source);
    if (!source)
        return TPersistent::Assign(Source);
    // The settings go through their setters, so hooks and totals follow each change; the event
    // handlers are copied directly.
    SetActive(source->FActive);
    SetDataSet(source->FDataSet);
    SetExternalRecalc(source->FExternalRecalc);
    FSumCollection->Assign(source->FSumCollection.get());
    FSumListChanged = source->FSumListChanged;
    SetVirtualRecords(source->FVirtualRecords);
    FOnAfterRecalcAll = source->FOnAfterRecalcAll;
    FOnRecalcAll = source->FOnRecalcAll;
}

// ---- hooking

void TDBSumListProducer::FindMasterDataSet()
{
    FMasterDataSet = nullptr;
    // A dataset that publishes no readable master source simply has no master.
    try {
        // The master source is looked up by property name at run time, so the dataset's class need
        // not be known here.
        const TPropInfo* prop = GetPropInfo(FDataSet, QStringLiteral("MasterSource"));
        if (!prop || prop->PropType->Kind != tkClass)
            return;
        if (auto* source = ObjectAs<TDataSource>(GetObjectProp(FDataSet, prop)))
            FMasterDataSet = source->GetDataSet();
    } catch (const Exception&) {
        FMasterDataSet = nullptr;
    }
}

void TDBSumListProducer::HookDataSetEvents()
{
    // Hooking twice would save the producer's own handlers as the application's, and CallSaved
    // would then lead back into them without end.
    if (!FDataSet || FEventsHooked)
        return;
    FindMasterDataSet();
    for (int i = 0; i < HookedEventCount; ++i) {
        const THookedEvent& event = HookedEvents[i];
        FSavedEvents[i] = (FDataSet->*event.Get)();
        (FDataSet->*event.Set)(TSumListHook{this, event.Handler});
    }
    // Moving the master can change which detail records the dataset shows, so its scroll event is
    // hooked too.
    if (FMasterDataSet) {
        FSavedMasterAfterScroll = FMasterDataSet->GetAfterScroll();
        FMasterDataSet->SetAfterScroll(
            TSumListHook{this, &TDBSumListProducer::HandleMasterAfterScroll});
    }
    FEventsHooked = true;
}

void TDBSumListProducer::UnhookDataSetEvents()
{
    if (!FDataSet || !FEventsHooked)
        return;
    // A handler the application set while hooked stays: only the producer's own is replaced.
    for (int i = 0; i < HookedEventCount; ++i) {
        const THookedEvent& event = HookedEvents[i];
        if (HoldsHookOf((FDataSet->*event.Get)(), this))
            (FDataSet->*event.Set)(FSavedEvents[i]);
        // Dropped whether or not it was put back, so that nothing the handler captured is kept
        // alive from here.
        FSavedEvents[i] = nullptr;
    }
    if (FMasterDataSet && HoldsHookOf(FMasterDataSet->GetAfterScroll(), this))
        FMasterDataSet->SetAfterScroll(FSavedMasterAfterScroll);
    FSavedMasterAfterScroll = nullptr;
    FMasterDataSet = nullptr;
    FEventsHooked = false;
    // The bookmarks describe records of the dataset being let go, so they leave with the hooks.
    ReleaseBookmarks();
}

void TDBSumListProducer::CallSaved(int Event, TDataSet* DataSet)
{
    // Calling an empty std::function throws, and an event without an application handler was saved
    // as empty.
    if (FSavedEvents[Event])
        FSavedEvents[Event](DataSet);
}

// ---- record positions

bool TDBSumListProducer::VirtualMode() const
{
    return FDataSet && !FDataSet->IsSequenced() && FVirtualRecords && FActive;
}

bool TDBSumListProducer::KeepsBookmarks() const
{
    // The condition of VirtualMode without FActive, which the callers here have already tested.
    return FDataSet && !FDataSet->IsSequenced() && FVirtualRecords;
}

bool TDBSumListProducer::RecordNumbersAvailable()
{
    if (FDataSet && FDataSet->IsSequenced())
        return true;
    // An empty bookmark list may mean that nothing was scanned or that there are no records. Bof
    // and Eof together show an empty dataset, for which the numbers are known.
    return VirtualMode() &&
           (!FRecordBookmarks.empty() || (FDataSet->GetBof() && FDataSet->GetEof()));
}

int TDBSumListProducer::GetRecordCount()
{
    if (VirtualMode())
        return int(FRecordBookmarks.size());
    return FDataSet ? FDataSet->GetRecordCount() : 0;
}

int TDBSumListProducer::GetRecordNumber()
{
    // Record numbers start at 1, so a bookmark that isn't found, index -1, gives 0.
    if (VirtualMode())
        return FindBookmarkIndex(FDataSet->GetBookmark()) + 1;
    return FDataSet ? FDataSet->GetRecNo() : 0;
}

void TDBSumListProducer::SetRecordNumber(int Value)
{
    if (VirtualMode()) {
        // Number 1 is the bookmark at index 0; a number outside the list leaves the cursor where
        // it is.
        if (Value >= 1 && Value <= int(FRecordBookmarks.size()))
            FDataSet->GotoBookmark(FRecordBookmarks[Value - 1]);
    } else if (FDataSet) {
        FDataSet->SetRecNo(Value);
    }
}

// Walks from where the last search stopped, in the one direction the first comparison points to,
// which relies on the list being in record order. With the cursor at index 5 and the record at 3,
// the comparison is positive, so 4 and then 3 are tried.
int TDBSumListProducer::FindBookmarkIndex(const TBookmark& Bookmark)
{
    const int count = int(FRecordBookmarks.size());
    if (FSearchCursor == -1)
        FSearchCursor = 0;
    if (count == 0)
        return -1;
    // Removing the last bookmark can leave the cursor one past the end.
    if (FSearchCursor >= count)
        FSearchCursor = 0;
    const int order = FDataSet->CompareBookmarks(FRecordBookmarks[FSearchCursor], Bookmark);
    if (order == 0)
        return FSearchCursor;
    const int step = order > 0 ? -1 : 1;
    // The cursor follows each step, so a miss leaves it at the first or last item and the next
    // search starts there.
    for (int i = FSearchCursor + step; i >= 0 && i < count; i += step) {
        FSearchCursor = i;
        if (FDataSet->CompareBookmarks(FRecordBookmarks[i], Bookmark) == 0)
            return i;
    }
    return -1;
}

// ---- values

void TDBSumListProducer::ClearSums()
{
    for (int i = 0; i < FSumCollection->Count(); ++i) {
        TDBSum* sum = FSumCollection->Items(i);
        sum->AggregateValue = 0;
        sum->OldContribution = 0;
        sum->RunningSum = 0;
        sum->NonNullCount = 0;
    }
    NotifySumsChanged();
}

void TDBSumListProducer::NotifySumsChanged()
{
    if (FSumListChanged)
        FSumListChanged(this);
}

void TDBSumListProducer::Recalculate()
{
    // In these cases the sums keep their values and no event is raised.
    if (OwnerBlocksWork() || !FActive || !FDataSet || !FDataSet->GetActive() || !FEventsHooked)
        return;
    TDataSet* dataSet = FDataSet;
    // Runs after success and failure alike. It notes the filter in force, against which
    // HandleAfterScroll later compares, and lowers the flag that ScanRecords raised.
    auto closingSteps = [&] {
        FSavedFiltered = dataSet->GetFiltered();
        FSavedFilter = dataSet->GetFilter();
        FScanInProgress = false;
        NotifySumsChanged();
    };
    try {
        ClearSums();
        // Makes the next search start at the first item, as the remembered place belongs to the
        // earlier list.
        FSearchCursor = -1;
        if (FOnRecalcAll)
            FOnRecalcAll(this);
        if (!FExternalRecalc) {
            // Kept bookmarks need the scan even if no aggregate takes part, since record numbers
            // come from them. With neither, the dataset's cursor is not moved.
            bool scanNeeded = KeepsBookmarks();
            for (int i = 0; i < FSumCollection->Count() && !scanNeeded; ++i)
                scanNeeded = FSumCollection->Items(i)->TakesPart();
            if (scanNeeded)
                ScanRecords();
            if (FOnAfterRecalcAll)
                FOnAfterRecalcAll(this);
        }
    } catch (...) {
        closingSteps();
        throw;
    }
    closingSteps();
}

void TDBSumListProducer::ScanRecords()
{
    TDataSet* dataSet = FDataSet;
    const bool keepBookmarks = KeepsBookmarks();
    // Keeps bound controls from following the cursor through the scan. Each call needs its
    // matching EnableControls, which is why both exits below have one.
    dataSet->DisableControls();
    // A failed scan still gives the controls back and leaves the cursor at the first record.
    try {
        ReleaseBookmarks();
        // Moving the cursor fires the scroll events; with the flag up, their handlers don't start
        // another recalculation inside this one.
        FScanInProgress = true;
        dataSet->First();
        // The fields are looked up once, when there is a record: a name the dataset lacks then
        // fails as a lookup per record would.
        const std::vector<TScanField> parts = dataSet->GetEof()
                                                  ? std::vector<TScanField>()
                                                  : ScanFields(dataSet, FSumCollection.get());
        while (!dataSet->GetEof()) {
            for (const TScanField& part : parts)
                AddRecord(part);
            // Collected in scan order, the order that the bookmark searches depend on.
            if (keepBookmarks)
                FRecordBookmarks.push_back(dataSet->GetBookmark());
            dataSet->Next();
        }
        dataSet->First();
    } catch (...) {
        try {
            dataSet->First();
        } catch (...) {
            // The scan's own failure is the one the caller hears of.
        }
        dataSet->EnableControls();
        throw;
    }
    // Done before the controls are enabled, so a view that refreshes then finds finished averages.
    for (int i = 0; i < FSumCollection->Count(); ++i) {
        TDBSum* sum = FSumCollection->Items(i);
        if (sum->TakesPart() && sum->GetGroupOperation() == goAvg)
            sum->AggregateValue = Average(sum);
    }
    dataSet->EnableControls();
}

// ---- incremental handlers

void TDBSumListProducer::HandleAfterEdit(TDataSet* DataSet)
{
    // The fields still hold the stored values, so the record's present share is noted for
    // HandleAfterPost to replace. With a sum of 100000 and a value edited from 2.5 to 4, 25000 is
    // noted here and the post gives 100000 - 25000 + 40000 = 115000.
    if (FActive)
        for (int i = 0; i < FSumCollection->Count(); ++i) {
            TDBSum* sum = FSumCollection->Items(i);
            if (!sum->TakesPart())
                continue;
            if (sum->GetGroupOperation() == goCount) {
                sum->OldContribution = CountOf(DataSet, sum);
                continue;
            }
            TField* field = DataSet->FieldByName(sum->GetFieldName());
            sum->OldContribution = Scaled(field);
            // A null and a real 0 both contribute 0, so the value itself is kept too; an average
            // needs to know whether the record was among its values.
            sum->OldFieldValue = field->GetAsVariant();
        }
    CallSaved(heEdit, DataSet);
}

void TDBSumListProducer::HandleAfterInsert(TDataSet* DataSet)
{
    if (FActive) {
        // A new record contributes nothing yet, whatever defaults it already holds.
        for (int i = 0; i < FSumCollection->Count(); ++i) {
            TDBSum* sum = FSumCollection->Items(i);
            if (!sum->TakesPart())
                continue;
            sum->OldContribution = 0;
            sum->OldFieldValue = Variant::Null();
        }
        if (KeepsBookmarks()) {
            const TBookmark bookmark = DataSet->GetBookmark();
            // Without a bookmark for the unposted record, the flag leaves it to HandleAfterPost to
            // add one.
            if (bookmark.isEmpty())
                FInsertPending = true;
            else
                FRecordBookmarks.push_back(bookmark);
        }
    }
    CallSaved(heInsert, DataSet);
}

void TDBSumListProducer::HandleAfterPost(TDataSet* DataSet)
{
    if (FActive) {
        for (int i = 0; i < FSumCollection->Count(); ++i) {
            TDBSum* sum = FSumCollection->Items(i);
            if (!sum->TakesPart())
                continue;
            // The record's earlier share comes out first. For an average it is taken from
            // RunningSum, because AggregateValue already holds the quotient.
            const int64_t without = sum->GetGroupOperation() == goAvg
                                        ? sum->RunningSum - sum->OldContribution
                                        : sum->AggregateValue - sum->OldContribution;
            if (sum->GetGroupOperation() == goCount) {
                sum->AggregateValue = without + CountOf(DataSet, sum);
                continue;
            }
            TField* field = DataSet->FieldByName(sum->GetFieldName());
            const bool isNull = field->IsNull();
            const int64_t value = isNull ? without : AddScaled(field->GetAsFloat(), without);
            if (sum->GetGroupOperation() == goSum) {
                sum->AggregateValue = value;
                continue;
            }
            // The number of values changes when the record goes from null to a value or back. With
            // 60000 over 2 values, a null edited to 3 gives 90000 over 3, so the average stays
            // 30000. An inserted record counts as null before its post.
            const bool wasNull = VarIsNull(sum->OldFieldValue);
            if (!isNull && wasNull)
                ++sum->NonNullCount;
            else if (isNull && !wasNull)
                --sum->NonNullCount;
            sum->RunningSum = value;
            sum->AggregateValue = Average(sum);
        }
        // Placed before the notification, so a listener asking for record numbers finds the new
        // record.
        if (FInsertPending && KeepsBookmarks())
            PlacePostedBookmark();
        FInsertPending = false;
        NotifySumsChanged();
    }
    CallSaved(hePost, DataSet);
}

void TDBSumListProducer::PlacePostedBookmark()
{
    const TBookmark bookmark = FDataSet->GetBookmark();
    const int count = int(FRecordBookmarks.size());
    // A cursor of -1, as left by a recalculation, or one past the end starts the walk at the first
    // item. For items standing at 10, 20 and 30 and a record at 25, the walk from 0 stops at index
    // 2, and the insertion keeps the order.
    int at = FSearchCursor < 0 || FSearchCursor >= count ? 0 : FSearchCursor;
    if (count > 0) {
        // Walk from the last search's place to the first item after the record.
        while (at > 0 && FDataSet->CompareBookmarks(FRecordBookmarks[at - 1], bookmark) > 0)
            --at;
        while (at < count && FDataSet->CompareBookmarks(FRecordBookmarks[at], bookmark) < 0)
            ++at;
    }
    FRecordBookmarks.insert(FRecordBookmarks.begin() + at, bookmark);
}

void TDBSumListProducer::HandleBeforeDelete(TDataSet* DataSet)
{
    // Called before the sums change, so if the application's handler throws to stop the deletion,
    // the totals still include the record.
    CallSaved(heDelete, DataSet);
    if (!FActive)
        return;
    // A record deleted in the middle of an edit takes away what it contributed before the edit,
    // not the unposted values.
    const bool editing = DataSet->GetState() == dsEdit;
    for (int i = 0; i < FSumCollection->Count(); ++i) {
        TDBSum* sum = FSumCollection->Items(i);
        if (!sum->TakesPart())
            continue;
        if (sum->GetGroupOperation() == goCount) {
            sum->AggregateValue -= editing ? sum->OldContribution : CountOf(DataSet, sum);
            continue;
        }
        TField* field = DataSet->FieldByName(sum->GetFieldName());
        const int64_t value = editing ? sum->OldContribution : Scaled(field);
        if (sum->GetGroupOperation() == goSum) {
            sum->AggregateValue -= value;
            continue;
        }
        sum->RunningSum -= value;
        // During an edit the field may already hold something else, so the remembered value
        // decides whether the record was counted. Taking 60000 from 90000 over 3 values leaves
        // 30000 over 2, an average of 15000.
        if (editing ? !VarIsNull(sum->OldFieldValue) : !field->IsNull())
            --sum->NonNullCount;
        sum->AggregateValue = Average(sum);
    }
    if (KeepsBookmarks()) {
        // The record is still current before the delete, so its bookmark can be asked for and
        // looked up.
        const int index = FindBookmarkIndex(DataSet->GetBookmark());
        if (index >= 0)
            FRecordBookmarks.erase(FRecordBookmarks.begin() + index);
    }
    NotifySumsChanged();
}

void TDBSumListProducer::HandleAfterCancel(TDataSet* DataSet)
{
    // Starting an edit or insert changes no total, so a cancel has no sums to take back.
    CallSaved(heCancel, DataSet);
    FInsertPending = false;
}

void TDBSumListProducer::HandleAfterClose(TDataSet* DataSet)
{
    if (FActive) {
        ClearSums();
        NotifySumsChanged();
        FScanInProgress = false;
    }
    // Outside the test above, so that an inactive producer lets go of its bookmarks too.
    ReleaseBookmarks();
    CallSaved(heClose, DataSet);
}

void TDBSumListProducer::HandleAfterOpen(TDataSet* DataSet)
{
    // Totals come before the application's handler, which can then read those of the opened
    // records.
    if (FActive)
        Recalculate();
    CallSaved(heOpen, DataSet);
}

void TDBSumListProducer::HandleAfterScroll(TDataSet* DataSet)
{
    CallSaved(heScroll, DataSet);
    if (!FActive || FScanInProgress)
        return;
    // A filter change is noticed at the next scroll, by comparison with the filter noted at the
    // last recalculation. The filter text matters just while filtering is on.
    if (DataSet->GetFiltered() != FSavedFiltered ||
        (DataSet->GetFiltered() && DataSet->GetFilter() != FSavedFilter))
        Recalculate();
}

void TDBSumListProducer::HandleMasterAfterScroll(TDataSet* DataSet)
{
    if (FSavedMasterAfterScroll)
        FSavedMasterAfterScroll(DataSet);
    // Unlike a scroll in the dataset itself, this recalculates without comparing filters, because
    // another master record may bring other detail records.
    if (FActive && !FScanInProgress)
        Recalculate();
}
