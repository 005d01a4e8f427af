#pragma once
// Shared pieces of the editors' tests: a form freed at the end, in-memory datasets with
// persistent fields, real Qt key input to a host, and the pump of our message queue.
#include "memtable/memory_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/application.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/form.h"
#include "platform/forms/menus.h"
#include "platform/rtl/clock.h"
#include "testing/qstring_print.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <ostream>

struct FormDeleter {
    void operator()(TCustomForm* form) const { form->FreeForm(); }
};
using FormPtr = std::unique_ptr<TForm, FormDeleter>;

inline void Pump()
{
    Application->ProcessMessages();
}

// A key press and release delivered to a host the way the window system does.
inline void TypeKey(QWidget* host, int key, const QString& text,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, modifiers, 0, 0, 0, text);
        QCoreApplication::sendEvent(host, &event);
    }
    Pump();
}

// Types text character by character (Cyrillic included) as key events with their text.
inline void TypeText(QWidget* host, const QString& text)
{
    for (QChar ch : text) {
        int key = ch.unicode() < 128 && ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
        TypeKey(host, key, QString(ch));
    }
}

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

class EditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Pump();
        Application->ResetTerminated();
        TApplication::SetShowErrorHook(
            [this](const QString& message, const QString&) { Errors.push_back(message); });
    }
    void TearDown() override
    {
        TApplication::SetShowErrorHook(nullptr);
        Application->ResetTerminated();
    }

    FormPtr MakeForm()
    {
        FormPtr form(new TForm(nullptr));
        form->SetBounds(100, 100, 400, 300);
        return form;
    }

    template <class T> T* AddField(TDataSet* DataSet, const QString& Name, int Size = 0)
    {
        auto* field = new T(&Owner);
        field->SetFieldName(Name);
        if (Size > 0)
            field->SetSize(Size);
        field->SetDataSet(DataSet);
        return field;
    }

    static void AppendRecord(TDataSet* DataSet, std::initializer_list<Variant> Values)
    {
        DataSet->Append();
        int index = 0;
        for (const Variant& value : Values)
            DataSet->GetFields()->Fields(index++)->SetValue(value);
        DataSet->Post();
    }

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

    ScopedFakeClock Clock;
    std::vector<QString> Errors;
    TComponent Owner{nullptr};
};
