#pragma once
// The bench program over a copy of the demo database with the installation simulator on a real
// pseudo-terminal, its work modes enabled by the installation's status; the operator opens the
// test window through the main window's type, test program and work-mode action.
#include "bench/data_module.h"
#include "bench/main_window.h"
#include "bench/run_window.h"
#include "bench/tests/bench_program_fixture.h"
#include "platform/forms/actions.h"
#include "platform/forms/list_controls.h"
#include "testing/forms_fixture.h"

namespace bench::test_support {

inline const QString Meter = QStringLiteral("ДЕМО-3Ф");
inline const QString Transducer = QStringLiteral("ПРЕОБР-1");

class TestWindowFixture : public BenchProgramTest {
protected:
    void SetUp() override
    {
        BenchProgramTest::SetUp();
        MakeDemoDatabase();
        StartSimulator({"Com1"});
        ASSERT_TRUE(CreateBenchWindows());
        ASSERT_TRUE(RunUntil([] { return FMain->AHand->GetEnabled(); }))
            << "the installation's status enables the work modes";
    }

    TDataSet* Types() { return DM->ADOTipStend1; }
    TField* TypeField(const char* Name) { return Types()->FieldByName(QString::fromLatin1(Name)); }
    // The PIndex of the type named so in the demo database.
    int TypeNamed(const QString& Name)
    {
        for (Types()->First(); !Types()->GetEof(); Types()->Next())
            if (TypeField("PTip")->GetAsString() == Name)
                return TypeField("PIndex")->GetAsInteger();
        ADD_FAILURE() << "no type " << Name.toStdString();
        return 0;
    }
    int TestNamed(const QString& Name)
    {
        TDataSet* tests = DM->ADOTest1;
        for (tests->First(); !tests->GetEof(); tests->Next())
            if (tests->FieldByName(QStringLiteral("PNameTable"))->GetAsString() == Name)
                return tests->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
        ADD_FAILURE() << "no test " << Name.toStdString();
        return 0;
    }
    // The operator chooses the type, the test program and place 1, then a work mode.
    void Open(TAction* Mode, const QString& Type,
              const QString& Test = QStringLiteral("Поверка 3ф"))
    {
        ASSERT_TRUE(ChoosePickerKey(FMain->DBTipF, TypeNamed(Type)));
        FMain->DBTipF->FOnCloseUp(FMain->DBTipF, true);
        ASSERT_TRUE(ChoosePickerKey(FMain->DBLTest, TestNamed(Test)));
        FMain->CBUseCh->SetChecked(0, true);
        ASSERT_TRUE(Mode->Execute());
        Pump();
        ASSERT_TRUE(FTest->GetVisible());
    }
    // Only the places named are in use.
    static void UsePlaces(std::initializer_list<int> Places)
    {
        Session->Run.Use1 = Session->Run.Use2 = Session->Run.Use3 = 0;
        for (int place : Places)
            (place == 1   ? Session->Run.Use1
             : place == 2 ? Session->Run.Use2
                          : Session->Run.Use3) = 1;
    }
    void Close()
    {
        FTest->Close();
        Pump();
    }
};

} // namespace bench::test_support
