#pragma once
// The bench program in a test: a working folder with the demo database (or none), a settings
// store of its own, "Com1" and "Com2" pointed at the simulator on a real pseudo-terminal or at
// nothing; the windows are freed after every test.
#include "bench/bench_program.h"
#include "bench/link/delay.h"
#include "grid/lookup/db_lookup_combobox.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/forms/application.h"
#include "platform/winapi/comm_devices.h"
#include "platform/winapi/registry.h"
#include "platform/winapi/settings_store.h"
#include "testing/fast_installation_settings.h"
#include "tools/dbtool/database_file.h"
#include "tools/simulator/simulator_thread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace bench::test_support {

inline const QString NoLink = QStringLiteral("  Нет связи с установкой  ");
inline const QString FourWire = QStringLiteral("Режим: Активный - 4х. проводный  ");
inline const QString PortRefused = QStringLiteral("COM порт не доступен. Выберите другой порт");

// The operator's choice in a picker: the list record of Key shown, the list dataset on it; false
// when the list has no such record.
inline bool ChoosePickerKey(TDBLookupComboboxEh* Picker, int Key)
{
    Picker->SetValue(Variant(Key));
    return !Picker->GetText().isEmpty();
}

// The PIndex of the record a picker shows, 0 when it shows none.
inline int PickerKey(TDBLookupComboboxEh* Picker)
{
    return Picker->GetText().isEmpty() ? 0 : Picker->GetKeyValue().AsInteger();
}

class BenchProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid() && FSettings.isValid());
        FSavedDir = QDir::currentPath();
        QDir::setCurrent(FDir.path());
        SettingsStore::SetDirectoryForTests(FSettings.path());
        RegisterBenchClasses();
        SetCommDevicePath("Com1", FDir.filePath("no-such-device"));
        SetCommDevicePath("Com2", FDir.filePath("no-such-device"));
    }
    void TearDown() override
    {
        FreeBenchWindows();
        FSimulator.reset();
        QDir::setCurrent(FSavedDir);
        SettingsStore::SetDirectoryForTests(QString());
        Application->ResetTerminated();
    }
    void MakeDemoDatabase()
    {
        dbtool::CreateDatabaseFile(FDir.path(), dbtool::DatabaseContent::Demo);
    }
    void StartSimulator(const QStringList& Ports,
                        simulator::InstallationSettings Settings = FastInstallationSettings())
    {
        FSimulator = std::make_unique<simulator::SimulatorThread>(std::move(Settings));
        for (const QString& port : Ports)
            SetCommDevicePath(port, FSimulator->SlavePath());
    }
    QList<QByteArray> SimulatorLog() { return FSimulator->Log().Commands(); }
    // Lets the program run until `done` holds; false after `ms` of real time.
    static bool RunUntil(const std::function<bool()>& done, int ms = 5000)
    {
        const QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            Delay(5);
        return done();
    }
    static TRegIniFile Ini() { return TRegIniFile(QString()); }
    static int RowKey(TDataSet* DataSet, int Row)
    {
        DataSet->First();
        DataSet->MoveBy(Row);
        return DataSet->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
    }

    QTemporaryDir FDir;
    QTemporaryDir FSettings;
    QString FSavedDir;
    std::unique_ptr<simulator::SimulatorThread> FSimulator;
};

} // namespace bench::test_support
