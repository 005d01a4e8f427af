#pragma once
// Shared pieces of the grid's tests: grids on a form, bound through a data source to in-memory
// datasets of persistent fields.
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/tests/demo_database.h"
#include "memtable/memory_dataset.h"
#include "platform/db/ado_connection.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/winapi/handles.h"
#include "testing/dataset_fields.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"

// A grid that counts its layout passes and can be told to fail in them.
class TCountingGrid : public TDBGridEh {
public:
    using TDBGridEh::ColumnMoved;
    using TDBGridEh::TDBGridEh;
    int Layouts = 0;
    bool FailFieldMap = false;

protected:
    void InternalLayout() override
    {
        ++Layouts;
        TDBGridEh::InternalLayout();
    }
    void DefineFieldMap() override
    {
        if (FailFieldMap)
            throw EInvalidGridOperation(
                QStringLiteral("Grid requested to display more than 256 columns"));
        TDBGridEh::DefineFieldMap();
    }
};

class GridTest : public FormsTest, public DataSetFields {
protected:
    // An open dataset NAME string(20), NUM integer, FLAG boolean, AMOUNT float with two records.
    TRxMemoryData* MakeDataSet()
    {
        auto* data = new TRxMemoryData(&Owner);
        AddField<TStringField>(data, QStringLiteral("NAME"), 20);
        AddField<TIntegerField>(data, QStringLiteral("NUM"));
        AddField<TBooleanField>(data, QStringLiteral("FLAG"));
        AddField<TFloatField>(data, QStringLiteral("AMOUNT"));
        data->Open();
        AppendRecord(
            data, {Variant(QStringLiteral("Alpha")), Variant(2), Variant(true), Variant(1234.5)});
        AppendRecord(data,
                     {Variant(QStringLiteral("Beta")), Variant(3), Variant(false), Variant(0.5)});
        return data;
    }
    TDataSource* MakeSource(TDataSet* DataSet)
    {
        auto* source = new TDataSource(&Owner);
        source->SetDataSet(DataSet);
        return source;
    }
    // Meter types (ID, TITLE): 1 "СО-505", 2 "ЦЭ6803", 3 "Меркурий".
    TRxMemoryData* MakeMeterTypes()
    {
        auto* types = new TRxMemoryData(&Owner);
        AddField<TIntegerField>(types, QStringLiteral("ID"));
        AddField<TStringField>(types, QStringLiteral("TITLE"), 20);
        types->Open();
        AppendRecord(types, {Variant(1), Variant(QStringLiteral("СО-505"))});
        AppendRecord(types, {Variant(2), Variant(QStringLiteral("ЦЭ6803"))});
        AppendRecord(types, {Variant(3), Variant(QStringLiteral("Меркурий"))});
        return types;
    }
    // The lookup field TYPENAME of Data (still closed): the TITLE of Types whose ID is TYPEID.
    TField* AddTypeLookup(TDataSet* Data, TDataSet* Types)
    {
        auto* title = AddField<TStringField>(Data, QStringLiteral("TYPENAME"), 20);
        title->SetFieldKind(fkLookup);
        title->SetLookupDataSet(Types);
        title->SetKeyFields(QStringLiteral("TYPEID"));
        title->SetLookupKeyFields(QStringLiteral("ID"));
        title->SetLookupResultField(QStringLiteral("TITLE"));
        return title;
    }
    // A grid on the form, bound to Source when given.
    TDBGridEh* MakeGrid(TDataSource* Source = nullptr)
    {
        auto* grid = new TDBGridEh(Form.get());
        grid->SetParent(Form.get());
        grid->SetBounds(0, 0, 300, 200);
        grid->SetDataSource(Source);
        return grid;
    }

    // The bounding rectangle of what waits to be repainted in Grid.
    static TRect UpdateRectOf(TCustomDBGridEh* Grid)
    {
        TRect rect;
        GetUpdateRect(Grid->Handle(), &rect, FALSE);
        return rect;
    }

    // A grid whose client area leaves room for DataRows rows below the titles and footers.
    template <class Grid = TDBGridEh>
    Grid* MakeSizedGrid(TDataSet* Data, int DataRows, int FooterRows = 0)
    {
        auto* grid = new Grid(Form.get());
        grid->SetParent(Form.get());
        grid->SetBounds(0, 0, 300, 200);
        grid->SetDataSource(MakeSource(Data));
        grid->HandleNeeded();
        grid->SetFooterRowCount(FooterRows);
        const int line = grid->GetGridLineWidth();
        const int unit = grid->GetDefaultRowHeight() + line;
        int client = grid->GetRowHeights(0) + line + DataRows * unit;
        if (FooterRows > 0)
            client += FooterRows * unit + line;
        grid->SetHeight(grid->GetHeight() - grid->ClientHeight() + client);
        grid->UpdateRowCount();
        return grid;
    }

    // A connection, owned by Owner, to a new demo database file in Directory.
    TADOConnection* ConnectToDemoDatabase(const QString& Directory)
    {
        return ConnectDemoDatabase(Directory, &Owner);
    }

    FormPtr Form = MakeForm();
};

// A shown form with a grid over records R1..R<Count>: NAME, NUM 1..Count and FLAG, true on the
// even ones; real key and mouse events drive it.
class ShownGridTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Form->Show();
        Pump();
    }
    void MakeGridOf(int Count)
    {
        Data = new TRxMemoryData(&Owner);
        AddField<TStringField>(Data, QStringLiteral("NAME"), 20);
        AddField<TIntegerField>(Data, QStringLiteral("NUM"));
        AddField<TBooleanField>(Data, QStringLiteral("FLAG"));
        Data->Open();
        for (int i = 1; i <= Count; ++i)
            AppendRecord(Data,
                         {Variant(QStringLiteral("R%1").arg(i)), Variant(i), Variant(i % 2 == 0)});
        Data->First();
        Grid = MakeGrid(MakeSource(Data));
        Grid->SetFocus();
        Pump();
    }
    int Num() const { return Data->FieldByName(QStringLiteral("NUM"))->GetAsInteger(); }
    bool Flag() const { return Data->FieldByName(QStringLiteral("FLAG"))->GetAsBoolean(); }

    TRxMemoryData* Data = nullptr;
    TDBGridEh* Grid = nullptr;
};
