/*
 * Builds a small data set and a grid over it before each test, then offers helpers that select
 * parts of the grid and run a writer over it. Data must exist before the grid, whose data source
 * is made from it. The selection helpers for records and rectangles work by moving Data's current
 * record, so they share that position with the test and do not restore it.
 */
#pragma once
// The grid the export tests write out: Cyrillic and a character outside code page 1251, a quote,
// an ampersand, a TAB and a line break inside texts, nulls, integers (one beyond the spreadsheet's
// small integers), floats, dates, Booleans, a key-list column, a column without field, two footer
// rows and a title of two levels; and the four kinds of selection.
#include "grid/tests/grid_fixture.h"

#include "grid/columns/column_title.h"
#include "grid/export/db_grid_export.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"

#include <QFile>
#include <QTemporaryDir>

class ExportTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        MakeData();
        MakeExportGrid();
    }

    void MakeData()
    {
        Data = new TRxMemoryData(&Owner);
        AddField<TStringField>(Data, QStringLiteral("NAME"), 40);
        AddField<TIntegerField>(Data, QStringLiteral("NUM"));
        AddField<TFloatField>(Data, QStringLiteral("AMOUNT"));
        AddField<TDateField>(Data, QStringLiteral("DAY"));
        AddField<TBooleanField>(Data, QStringLiteral("OK"));
        AddField<TStringField>(Data, QStringLiteral("KIND"), 5);
        Data->Open();
        const Variant null = Variant::Null();
        // Dates are given as day numbers: 45352.0, 45353.0 and 45354.0 are three days in a row.
        AppendRecord(Data, {Variant(QStringLiteral("Иванов")), Variant(5), Variant(1234.5),
                            Variant(45352.0), Variant(true), Variant(QStringLiteral("1"))});
        AppendRecord(Data, {Variant(QStringLiteral("Say \"hi\" & <go>")), null, Variant(0.25), null,
                            Variant(false), Variant(QStringLiteral("2"))});
        // 600000000 lies above 536,870,911, the largest integer the spreadsheet writer puts in its
        // short record, so it takes the floating-point path. KIND "3" is missing from the column's
        // key list.
        AppendRecord(Data, {Variant(QStringLiteral("A\tB\r\nC {x}")), Variant(600000000), null,
                            Variant(45353.0), null, Variant(QStringLiteral("3"))});
        // Ω has no place in code page 1251, while Ё and € have one.
        AppendRecord(Data, {Variant(QStringLiteral("Ёлка € Ω")), Variant(-7), Variant(-2.5),
                            Variant(45354.0), Variant(true), Variant(QStringLiteral("1"))});
        Data->First();
    }

    TColumnEh* AddColumn(const QString& FieldName, const QString& Caption)
    {
        TColumnEh* column = Grid->GetColumns()->Add();
        column->SetFieldName(FieldName);
        column->GetTitle()->SetCaption(Caption);
        return column;
    }

    void MakeExportGrid()
    {
        Grid = MakeGrid();
        Grid->SetName(QStringLiteral("GridResults"));
        Grid->SetBounds(0, 0, 600, 200);
        Grid->SetUseMultiTitle(true);
        Grid->SetFooterRowCount(2);
        Grid->GetSumList()->SetActive(true);
        // The part before '|' is the same for both columns, so they stand under one group caption;
        // the other captions have a single part and span both levels.
        TColumnEh* name = AddColumn(QStringLiteral("NAME"), QStringLiteral("Счётчик|Имя"));
        TColumnEh* num = AddColumn(QStringLiteral("NUM"), QStringLiteral("Счётчик|Число"));
        TColumnEh* amount = AddColumn(QStringLiteral("AMOUNT"), QStringLiteral("Сумма"));
        AddColumn(QStringLiteral("DAY"), QStringLiteral("Дата"));
        AddColumn(QStringLiteral("OK"), QStringLiteral("Годен"));
        TColumnEh* kind = AddColumn(QStringLiteral("KIND"), QStringLiteral("Вид"));
        // Keys and texts pair up by position: "1" shows the first text, "2" the second.
        kind->GetKeyList()->Add(QStringLiteral("1"));
        kind->GetKeyList()->Add(QStringLiteral("2"));
        kind->GetPickList()->Add(QStringLiteral("Первый"));
        kind->GetPickList()->Add(QStringLiteral("Второй"));
        // Without a field name the column has no field, so writers meet a null GetField() here;
        // the spreadsheet writer answers with a blank cell.
        AddColumn(QString(), QStringLiteral("Примечание"));
        // One footer per footer row: Items(0) belongs to the first row, Items(1) to the second.
        // The remaining columns get none, so footer rows also hold cells without a footer of their
        // own. Over all four records NUM sums to 5 + 600000000 - 7 = 599999998 and AMOUNT to
        // 1234.5 + 0.25 - 2.5 = 1232.25.
        for (TColumnEh* column : {name, num, amount}) {
            column->GetFooters()->Add();
            column->GetFooters()->Add();
        }
        name->GetFooters()->Items(0)->SetValueType(fvtCount);
        name->GetFooters()->Items(1)->SetValueType(fvtStaticText);
        name->GetFooters()->Items(1)->SetValue(QStringLiteral("Итого"));
        num->GetFooters()->Items(0)->SetValueType(fvtSum);
        amount->GetFooters()->Items(0)->SetValueType(fvtSum);
        amount->GetFooters()->Items(0)->SetDisplayFormat(QStringLiteral("0.00"));
        amount->GetFooters()->Items(1)->SetValueType(fvtAvg);
        Grid->SetDataSource(MakeSource(Data));
        Grid->HandleNeeded();
    }

    TBookmark BookmarkOf(int RecNo)
    {
        Data->SetRecNo(RecNo);
        return Data->GetBookmark();
    }
    // Records selected in this order.
    void SelectRecords(std::initializer_list<int> RecNos)
    {
        // A record has to be current to be selected; the last one listed stays current.
        for (int recNo : RecNos) {
            Data->SetRecNo(recNo);
            Grid->SelectedRows()->SetCurrentRowSelected(true);
        }
    }
    void SelectRectangle(int LeftCol, int TopRecNo, int RightCol, int BottomRecNo)
    {
        // The corner placed with false comes first, the opposite one with true second. Fetching
        // the bookmarks leaves BottomRecNo current.
        Grid->Selection()->Rectangle()->MoveCorner(LeftCol, BookmarkOf(TopRecNo), false);
        Grid->Selection()->Rectangle()->MoveCorner(RightCol, BookmarkOf(BottomRecNo), true);
    }
    void SelectColumns(std::initializer_list<int> Indexes)
    {
        // Indexes count the grid's columns from 0: 1 is NUM, 6 the column without a field.
        for (int index : Indexes)
            Grid->Selection()->Columns()->SelectColumn(Grid->GetColumns()->Items(index), true);
    }

    // A grid with titles over an integer column VALUE holding 1 .. Count.
    TDBGridEh* MakeNumbersGrid(int Count)
    {
        // A data set of its own, leaving the fixture's Data and Grid as they are. The title adds a
        // line, so a Count of 65,535 fills a spreadsheet file exactly.
        auto* data = new TRxMemoryData(&Owner);
        AddField<TIntegerField>(data, QStringLiteral("VALUE"));
        data->Open();
        for (int i = 1; i <= Count; ++i)
            AppendRecord(data, {Variant(i)});
        data->First();
        return MakeGrid(MakeSource(data));
    }

    // The bytes the writer puts into a new file.
    QByteArray ExportedBytes(TDBGridEhExportClass ExportClass)
    {
        const QString name = Dir.filePath(QStringLiteral("export.out"));
        // Repeated calls in one test share this name, so the previous output is removed first.
        QFile::remove(name);
        ExportDBGridEhToFile(ExportClass, Grid, name, false);
        QFile file(name);
        // A file that cannot be opened gives an empty array, just as an empty file does.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TRxMemoryData* Data = nullptr;
    TDBGridEh* Grid = nullptr;
    // Deleted with the files in it when the fixture is destroyed.
    QTemporaryDir Dir;
};
