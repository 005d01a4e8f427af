/*
 * Keeps the column definitions from which a dataset's fields are made. Definitions form a tree: a
 * TFieldDef can own a child TFieldDefs, whose ParentDef leads back up for full names and change
 * counting. Edits call Changed, and Update raises the version of the collection concerned and of
 * those above it, so comparing Version values reveals a change. TFieldDefList flattens the tree
 * into numbered, dotted names for lookup and has to be rebuilt after the tree changes.
 */
#include "platform/db/field_defs.h"

#include "platform/db/dataset.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/field_kinds.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TFieldDef, TCollectionItem)
    LT_PROPERTY(Name, GetName, SetName)
    LT_PROPERTY_DEFAULT(DataType, GetDataType, SetDataType, ftUnknown)
    LT_PROPERTY_DEFAULT(Precision, GetPrecision, SetPrecision, 0)
    LT_PROPERTY_DEFAULT(Size, GetSize, SetSize, 0)
    LT_PROPERTY_DEFAULT(Required, GetRequired, SetRequired, false)
LT_END_CLASS
LT_DEFINE_CLASS(TFieldDefs, TCollection)

TFieldDef::TFieldDef(TCollection* Collection) : TCollectionItem(Collection) {}

TFieldDef::~TFieldDef() = default;

void TFieldDef::SetName(const QString& Value)
{
    FName = Value;
    Changed(false);
}

void TFieldDef::SetDataType(TFieldType Value)
{
    FDataType = Value;
    // Choosing ftGuid overwrites any earlier size with 38, so a different size has to be set after
    // the type.
    if (Value == ftGuid)
        FSize = 38;
    Changed(false);
}

void TFieldDef::SetSize(int Value)
{
    FSize = Value;
    Changed(false);
}

void TFieldDef::SetPrecision(int Value)
{
    FPrecision = Value;
    Changed(false);
}

void TFieldDef::SetAttributes(TFieldAttributes Value)
{
    FAttributes = Value;
    Changed(false);
}

void TFieldDef::SetRequired(bool Value)
{
    if (Value)
        FAttributes.Include(faRequired);
    else
        FAttributes.Exclude(faRequired);
    Changed(false);
}

void TFieldDef::SetInternalCalcField(bool Value)
{
    FInternalCalcField = Value;
    Changed(false);
}

// Creates the child collection on first use, with the same dataset as the collection this
// definition belongs to. Code that only wants to know whether children exist should ask
// HasChildDefs, which creates nothing.
TFieldDefs* TFieldDef::GetChildDefs()
{
    if (!FChildDefs) {
        auto* defs = static_cast<TFieldDefs*>(Collection());
        FChildDefs = std::make_unique<TFieldDefs>(defs ? defs->DataSet() : nullptr, this);
    }
    return FChildDefs.get();
}

bool TFieldDef::HasChildDefs() const
{
    return FChildDefs && FChildDefs->Count() > 0;
}

TFieldDef* TFieldDef::ParentDef() const
{
    auto* defs = static_cast<TFieldDefs*>(Collection());
    return defs ? defs->ParentDef() : nullptr;
}

QString TFieldDef::GetFullName() const
{
    const TFieldDef* parent = ParentDef();
    // Recurses up to the outermost definition: a "City" under "Address" gives "Address.City".
    return parent ? parent->GetFullName() + u'.' + FName : FName;
}

QString TFieldDef::DisplayName() const
{
    return GetFullName();
}

void TFieldDef::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TFieldDef>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The members are copied directly instead of through the setters, so a source size is kept
    // even for ftGuid and this definition reports its own change once, at the end.
    FName = source->FName;
    FDataType = source->FDataType;
    FSize = source->FSize;
    FPrecision = source->FPrecision;
    FAttributes = source->FAttributes;
    FInternalCalcField = source->FInternalCalcField;
    // Children are copied deeply into this definition's own collection; if the source has none,
    // existing ones are removed so that both trees match.
    if (source->HasChildDefs())
        GetChildDefs()->Assign(source->FChildDefs.get());
    else if (FChildDefs)
        FChildDefs->Clear();
    Changed(false);
}

TField* TFieldDef::CreateField(TComponent* Owner)
{
    auto* defs = static_cast<TFieldDefs*>(Collection());
    TField* field = CreateFieldOfType(FDataType, Owner);
    if (!field)
        DatabaseErrorFmt(SFieldUnknownType, {FName});
    try {
        // The field is fully set up before it joins the dataset. SetDataSet needs the name for its
        // duplicate check, and SetSize and SetFieldKind would require a closed dataset once the
        // field is attached.
        field->SetFieldName(FName);
        if (field->SizeIsSettable())
            field->SetSize(FSize);
        field->SetRequired(GetRequired());
        field->SetReadOnly(FAttributes.Contains(faReadonly));
        if (FInternalCalcField)
            field->SetFieldKind(fkInternalCalc);
        field->SetDataSet(defs ? defs->DataSet() : nullptr);
    } catch (...) {
        // The new field is still owned by this function if a step fails, for instance on a
        // duplicate name or an open dataset.
        delete field;
        throw;
    }
    return field;
}

TFieldDefs::TFieldDefs(TDataSet* DataSet, TFieldDef* ParentDef)
    : TCollection(ParentDef ? static_cast<TPersistent*>(ParentDef)
                            : static_cast<TPersistent*>(DataSet),
                  TFieldDef::StaticClass(), CollectionItemFactory<TFieldDef>()),
      FDataSet(DataSet), FParentDef(ParentDef)
{
}

TFieldDef* TFieldDefs::AddFieldDef()
{
    auto* def = static_cast<TFieldDef*>(TCollection::Add());
    // Count already includes the new item, so numbers start at 1 within this collection;
    // TFieldDefList::Rebuild later renumbers across all levels.
    def->SetFieldNo(Count());
    return def;
}

TFieldDef* TFieldDefs::Add(const QString& Name, TFieldType DataType, int Size, bool Required)
{
    if (Name.isEmpty())
        DatabaseError(QString::fromLatin1(SFieldNameMissing));
    if (IndexOf(Name) >= 0)
        DatabaseErrorFmt(SDuplicateFieldName, {Name});
    BeginUpdate();
    TFieldDef* def = nullptr;
    try {
        def = AddFieldDef();
        def->SetName(Name);
        // The type comes before the size, and a Size of 0 leaves the type's own size alone: an
        // ftGuid definition added with 0 keeps 38.
        def->SetDataType(DataType);
        if (Size != 0)
            def->SetSize(Size);
        def->SetRequired(Required);
    } catch (...) {
        // The update bracket must be closed on the error path too, so that BeginUpdate and
        // EndUpdate stay paired.
        EndUpdate();
        throw;
    }
    EndUpdate();
    return def;
}

int TFieldDefs::IndexOf(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->GetName().compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TFieldDef* TFieldDefs::Find(const QString& Name) const
{
    int index = IndexOf(Name);
    if (index < 0)
        DatabaseErrorFmt(SFieldNotFound, {Name});
    return Items(index);
}

int TFieldDefs::Version() const
{
    const TFieldDef* parent = FParentDef;
    // A nested collection answers with the version of the outermost one, so the same number is
    // seen from each level of a tree.
    if (parent && parent->Collection())
        return static_cast<TFieldDefs*>(parent->Collection())->Version();
    return FVersion;
}

void TFieldDefs::Update(TCollectionItem* Item)
{
    (void)Item;
    ++FVersion;
    // Passes the change upwards, so an edit to a nested definition also raises the version that
    // Version reports.
    if (FParentDef && FParentDef->Collection())
        static_cast<TFieldDefs*>(FParentDef->Collection())->Update(FParentDef);
}

void TFieldDefList::Rebuild(TFieldDefs* Defs)
{
    FDefs.clear();
    FNames.clear();
    FIndex.clear();
    AddLevel(Defs, QString());
}

void TFieldDefList::AddLevel(TFieldDefs* Defs, const QString& Prefix)
{
    for (int i = 0; i < Defs->Count(); ++i) {
        TFieldDef* def = Defs->Items(i);
        QString name = Prefix + def->GetName();
        // Numbers follow a depth-first walk with the parent first. For "Address" with the child
        // "City", followed by "Phone", the numbers are 1, 2 and 3; FIndex holds the zero-based
        // positions 0, 1 and 2.
        def->SetFieldNo(int(FDefs.size()) + 1);
        FIndex.insert(name.toCaseFolded(), int(FDefs.size()));
        FDefs.push_back(def);
        FNames.push_back(name);
        if (def->HasChildDefs())
            AddLevel(def->GetChildDefs(), name + u'.');
    }
}

int TFieldDefList::IndexOf(const QString& FullName) const
{
    // The name is case-folded just as AddLevel folds its keys; both must fold alike for a lookup
    // to succeed.
    return FIndex.value(FullName.toCaseFolded(), -1);
}

TFieldDef* TFieldDefList::Find(const QString& FullName) const
{
    int index = IndexOf(FullName);
    return index < 0 ? nullptr : FDefs[index];
}

TFieldDef* TFieldDefList::FieldByName(const QString& FullName) const
{
    TFieldDef* def = Find(FullName);
    if (!def)
        DatabaseErrorFmt(SFieldNotFound, {FullName});
    return def;
}
