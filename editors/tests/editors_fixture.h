#pragma once
// Shared pieces of the editors' tests: the forms fixture with in-memory datasets of persistent
// fields, a counting pop-up menu and the mouse pointer over a control.
#include "memtable/memory_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/menus.h"
#include "testing/dataset_fields.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"

#include <QWidget>
#include <ostream>

// A menu of one item that counts how often it pops up.
inline TPopupMenu* MakeCountingMenu(TComponent* Owner, int& Popups)
{
    auto* menu = new TPopupMenu(Owner);
    auto* item = new TMenuItem(menu);
    item->SetCaption(QStringLiteral("Очистить"));
    menu->Items()->Add(item);
    menu->FOnPopup = [&Popups](TObject*) { ++Popups; };
    return menu;
}

// The mouse pointer the window system shows over a point of a control's client area.
inline Qt::CursorShape CursorAt(TWinControl* Control, TPoint Point)
{
    QWidget* host = Control->Host();
    QWidget* under = host->childAt(QPoint(Point.x, Point.y));
    return (under ? under : host)->cursor().shape();
}

class EditorsTest : public FormsTest, public DataSetFields {
protected:
    // An open dataset NAME string(20), NUM integer, FLAG boolean, AMOUNT float with one record.
    TDataSource* MakeSource()
    {
        auto* data = new TRxMemoryData(&Owner);
        AddField<TStringField>(data, QStringLiteral("NAME"), 20);
        AddField<TIntegerField>(data, QStringLiteral("NUM"));
        AddField<TBooleanField>(data, QStringLiteral("FLAG"));
        AddField<TFloatField>(data, QStringLiteral("AMOUNT"));
        data->Open();
        AppendRecord(
            data, {Variant(QStringLiteral("Alpha")), Variant(2), Variant(true), Variant(1234.5)});
        auto* source = new TDataSource(&Owner);
        source->SetDataSet(data);
        return source;
    }
};
