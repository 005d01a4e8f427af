#pragma once
// A small dataset over a vector of rows, for testing the record-buffer protocol: one value slot
// per field definition, the bookmark is the row's id, OnFilterRecord filters, and a master link
// restricts the rows to those whose DetailFields equal the master's MasterFields.
#include "platform/db/data_link.h"
#include "platform/db/dataset.h"

#include <vector>

class TVectorDataSet : public TDataSet {
    LT_DECLARE_CLASS(TVectorDataSet)
public:
    explicit TVectorDataSet(TComponent* AOwner = nullptr);
    ~TVectorDataSet() override;

    // Rows given before opening, values in field-definition order.
    void AddRow(std::vector<Variant> Values);
    int RowCount() const { return int(FRows.size()); }
    Variant RowValue(int Row, int Column) const { return FRows.at(Row).Values.at(Column); }

    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool GetCanModify() override { return !FReadOnly; }
    // How many records GetRecord read, to tell a jump from a walk.
    int GetRecordCalls() const { return FGetRecordCalls; }
    void ResetGetRecordCalls() { FGetRecordCalls = 0; }

    // Published, as the datasets with a master publish it.
    TDataSource* GetMasterSource() const { return FMasterLink.GetDataSource(); }
    void SetMasterSource(TDataSource* Value) { FMasterLink.SetDataSource(Value); }
    TDataSource* GetDataSource() override { return FMasterLink.GetDataSource(); }
    void SetMasterFields(const QString& Value) { FMasterLink.SetFieldNames(Value); }
    void SetDetailFields(const QString& Value) { FDetailFields = Value; }

    int GetRecordCount() override;
    int GetRecNo() override;
    void SetRecNo(int Value) override;
    bool IsSequenced() override { return !GetFiltered() && !FMasterLink.GetActive(); }
    bool BookmarkValid(const TBookmark& Bookmark) override;
    int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) override;
    void SetFiltered(bool Value) override;
    bool GetFieldData(TField* Field, Variant& Value) override;
    // The blob fields whose abandoned edits were closed.
    QStringList ClosedBlobs;
    void CloseBlob(TField* Field) override { ClosedBlobs << Field->GetFieldName(); }
    void SetFieldData(TField* Field, const Variant& Value) override;

protected:
    std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override;
    TGetResult GetRecord(TRecordBuffer* Buffer, TGetMode GetMode, bool DoCheck) override;
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override { FCurrent = -1; }
    void InternalLast() override { FCurrent = int(FRows.size()); }
    void InternalAddRecord(TRecordBuffer* Buffer, bool Append) override;
    void InternalPost() override;
    void InternalDelete() override;
    void InternalGotoBookmark(const TBookmark& Bookmark) override;
    bool IsCursorOpen() override { return FOpen; }

private:
    struct Row {
        int Id;
        std::vector<Variant> Values;
    };
    bool Accept(int Index);
    int IndexOfId(int Id) const;
    void StoreRow(int Index, TRecordBuffer* Buffer);
    void MasterChanged();

    std::vector<Row> FRows;
    int FCurrent = -1;
    int FLastId = 0;
    bool FOpen = false;
    bool FReadOnly = false;
    int FGetRecordCalls = 0;
    TMasterDataLink FMasterLink;
    QString FDetailFields;
};
