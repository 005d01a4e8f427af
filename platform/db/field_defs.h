#pragma once
// Field definitions: what a dataset's cursor offers (name, type, size), from which default fields
// are made and against which persistent fields are bound. TFieldDefList is the flat view, child
// definitions included, named by their full dotted names ("Address.Street").
#include "platform/db/db_types.h"
#include "platform/rtl/collection.h"

#include <QHash>
#include <QString>
#include <vector>

class TComponent;
class TDataSet;
class TField;
class TFieldDefs;

enum TFieldAttribute { faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed };
using TFieldAttributes = TSet<TFieldAttribute>;

class TFieldDef : public TCollectionItem {
    LT_DECLARE_CLASS(TFieldDef)
public:
    explicit TFieldDef(TCollection* Collection);
    ~TFieldDef() override;

    const QString& GetName() const { return FName; }
    void SetName(const QString& Value);
    TFieldType GetDataType() const { return FDataType; }
    void SetDataType(TFieldType Value);
    int GetSize() const { return FSize; }
    void SetSize(int Value);
    int GetPrecision() const { return FPrecision; }
    void SetPrecision(int Value);
    TFieldAttributes GetAttributes() const { return FAttributes; }
    void SetAttributes(TFieldAttributes Value);
    bool GetRequired() const { return FAttributes.Contains(faRequired); }
    void SetRequired(bool Value);
    void SetInternalCalcField(bool Value);
    // 1-based position in the dataset's flat definition list.
    int GetFieldNo() const { return FFieldNo; }
    void SetFieldNo(int Value) { FFieldNo = Value; }

    // Created on first use.
    TFieldDefs* GetChildDefs();
    bool HasChildDefs() const;
    // The definition whose ChildDefs hold this one, nullptr at the top level.
    TFieldDef* ParentDef() const;
    // "Parent.Child" for child definitions, the name otherwise.
    QString GetFullName() const;
    QString DisplayName() const override;
    void Assign(TPersistent* Source) override;

    // A field of the class for DataType, owned by Owner, with this definition's name, size and
    // requirement, attached to the definitions' dataset (whose Fields then hold it).
    TField* CreateField(TComponent* Owner);

private:
    QString FName;
    TFieldType FDataType = ftUnknown;
    int FSize = 0;
    int FPrecision = 0;
    int FFieldNo = 0;
    bool FInternalCalcField = false;
    TFieldAttributes FAttributes;
    std::unique_ptr<TFieldDefs> FChildDefs;
};

class TFieldDefs : public TCollection {
    LT_DECLARE_CLASS(TFieldDefs)
public:
    // The definitions of DataSet; ParentDef is set for a definition's children.
    explicit TFieldDefs(TDataSet* DataSet, TFieldDef* ParentDef = nullptr);

    TFieldDef* AddFieldDef();
    TFieldDef* Add(const QString& Name, TFieldType DataType, int Size = 0, bool Required = false);
    // Case-insensitive; -1 when absent.
    int IndexOf(const QString& Name) const;
    // Raises "Field '<Name>' not found" when absent.
    TFieldDef* Find(const QString& Name) const;
    TFieldDef* Items(int Index) const { return static_cast<TFieldDef*>(TCollection::Items(Index)); }

    TDataSet* DataSet() const { return FDataSet; }
    TFieldDef* ParentDef() const { return FParentDef; }
    // Grows whenever a definition here or below changes, so flat views know to rebuild.
    int Version() const;

protected:
    void Update(TCollectionItem* Item) override;

private:
    TDataSet* FDataSet;
    TFieldDef* FParentDef;
    int FVersion = 0;
};

// The flat list of every definition, children after their parent, by full name.
class TFieldDefList {
public:
    void Rebuild(TFieldDefs* Defs);
    int Count() const { return int(FDefs.size()); }
    TFieldDef* FieldDefs(int Index) const { return FDefs.at(Index); }
    const QString& FullName(int Index) const { return FNames.at(Index); }
    // Case-insensitive, -1 when absent.
    int IndexOf(const QString& FullName) const;
    TFieldDef* Find(const QString& FullName) const;
    // Raises "Field '<FullName>' not found" when absent.
    TFieldDef* FieldByName(const QString& FullName) const;

private:
    void AddLevel(TFieldDefs* Defs, const QString& Prefix);

    std::vector<TFieldDef*> FDefs;
    std::vector<QString> FNames;
    QHash<QString, int> FIndex;
};
