// Keeping a window's state between runs: the stored properties of a window like the archive's
// meter-type window (its seven placement paths and two column widths, through the settings store)
// against Qt's own way of keeping the same state (QWidget::saveGeometry/restoreGeometry and
// QHeaderView::saveState/restoreState kept by QSettings in an INI file in the same folder). Each
// save and load opens its store anew, as a window does when it closes or is shown. The ratios of
// the medians follow the table.
#include "grid/db_grid.h"
#include "grid/grid_registration.h"
#include "grid/grid_unit.h"
#include "grid/prop_storage.h"
#include "grid/reg_prop_storage_manager.h"
#include "platform/forms/forms_registration.h"
#include "platform/winapi/settings_store.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QHeaderView>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace {

const char* const StoredTipForm = R"(object FTip: TForm
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  object PBase: TPanel
    Width = 380
    Height = 200
    object DBTip: TDBGridEh
      Width = 370
      Height = 190
      Columns = <
        item
          FieldName = 'PTip'
          Width = 64
        end
        item
          FieldName = 'PIdentificator'
          Width = 80
        end>
    end
  end
  object PropStorageEh1: TPropStorageEh
    StorageManager = RegPropStorageManEh1
    StoredProps.Strings = (
      '<P>.ActiveControl'
      '<P>.Height'
      '<P>.Left'
      '<P>.PixelsPerInch'
      '<P>.Top'
      '<P>.Width'
      '<P>.WindowState'
      'PBase.DBTip.<P>.Columns.<Item0>.Width'
      'PBase.DBTip.<P>.Columns.<Item1>.Width')
  end
  object RegPropStorageManEh1: TRegPropStorageManEh
    Path = 'SoftWare\LT5192M v2.0'
  end
end
)";

QTemporaryDir& StoreFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// The window with its storage, made once for the run.
TPropStorageEh* StoredTip()
{
    static TForm* form = [] {
        StartGridUnit();
        RegisterFormsClasses();
        RegisterGridClasses();
        SettingsStore::SetDirectoryForTests(StoreFolder().path());
        auto* tip = new TForm(nullptr);
        tip->LoadFromResource(QString::fromUtf8(StoredTipForm), QStringLiteral("tip.form"));
        return tip;
    }();
    return ObjectAs<TPropStorageEh>(form->FindComponent(QStringLiteral("PropStorageEh1")));
}

struct TPeerWindow {
    QWidget Window;
    QStandardItemModel Model{0, 2};
    QTableView* Table = new QTableView(&Window);

    TPeerWindow()
    {
        Window.setGeometry(100, 100, 400, 300);
        Table->setModel(&Model);
        Table->horizontalHeader()->resizeSection(0, 64);
        Table->horizontalHeader()->resizeSection(1, 80);
    }
};

TPeerWindow& PeerWindow()
{
    static TPeerWindow window;
    return window;
}

QString PeerFile()
{
    return StoreFolder().path() + QStringLiteral("/peer.ini");
}

void OurSave(benchmark::State& state)
{
    TPropStorageEh* storage = StoredTip();
    for (auto _ : state)
        storage->SaveStoredProps();
}
BENCHMARK(OurSave)->Unit(benchmark::kMicrosecond);

void OurLoad(benchmark::State& state)
{
    TPropStorageEh* storage = StoredTip();
    storage->SaveStoredProps();
    for (auto _ : state)
        storage->LoadStoredProps();
    if (storage->GetStoredProps()->Count() != 9)
        throw std::runtime_error("paths were dropped");
}
BENCHMARK(OurLoad)->Unit(benchmark::kMicrosecond);

void PeerSave(benchmark::State& state)
{
    TPeerWindow& peer = PeerWindow();
    for (auto _ : state) {
        QSettings settings(PeerFile(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("TFTip"));
        settings.setValue(QStringLiteral("geometry"), peer.Window.saveGeometry());
        settings.setValue(QStringLiteral("columns"), peer.Table->horizontalHeader()->saveState());
        settings.endGroup();
        settings.sync();
    }
}
BENCHMARK(PeerSave)->Unit(benchmark::kMicrosecond);

void PeerLoad(benchmark::State& state)
{
    TPeerWindow& peer = PeerWindow();
    {
        QSettings settings(PeerFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("TFTip/geometry"), peer.Window.saveGeometry());
        settings.setValue(QStringLiteral("TFTip/columns"),
                          peer.Table->horizontalHeader()->saveState());
    }
    for (auto _ : state) {
        QSettings settings(PeerFile(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("TFTip"));
        if (!peer.Window.restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray()) ||
            !peer.Table->horizontalHeader()->restoreState(
                settings.value(QStringLiteral("columns")).toByteArray()))
            throw std::runtime_error("the peer's state did not come back");
    }
}
BENCHMARK(PeerLoad)->Unit(benchmark::kMicrosecond);

} // namespace

LT_MEDIAN_RATIO("save a window's stored properties", "OurSave", "PeerSave");
LT_MEDIAN_RATIO("load a window's stored properties", "OurLoad", "PeerLoad");
