// Keeping a window's state between runs: the stored properties of a window like the archive's
// meter-type window (its seven placement paths and two column widths, through the settings store)
// against Qt's own way of keeping the same state (QWidget::saveGeometry/restoreGeometry and
// QHeaderView::saveState/restoreState kept by QSettings in an INI file in the same folder). Each
// save and load opens its store anew, as a window does when it closes or is shown. The ratios of
// the medians follow the table.
#include "grid/db_grid.h"
#include "grid/grid_registration.h"
#include "grid/grid_unit.h"
#include "grid/storage/prop_storage.h"
#include "grid/storage/reg_prop_storage_manager.h"
#include "grid/tests/tip_form_resource.h"
#include "platform/forms/forms_registration.h"
#include "platform/winapi/settings_store.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace {

QTemporaryDir& StoreFolder()
{
    static QTemporaryDir folder;
    return folder;
}

struct TFormFreer {
    void operator()(TForm* Form) const { Form->FreeForm(); }
};

// The window with its storage, made for one benchmark.
std::unique_ptr<TForm, TFormFreer> StoredTip()
{
    static const bool started = [] {
        StartGridUnit();
        qAddPostRoutine(EndGridUnit);
        RegisterFormsClasses();
        RegisterGridClasses();
        SettingsStore::SetDirectoryForTests(StoreFolder().path());
        return true;
    }();
    (void)started;
    std::unique_ptr<TForm, TFormFreer> tip(new TForm(nullptr));
    tip->LoadFromResource(TipFormResource(QStringLiteral("TForm"), TipStorageComponents()),
                          QStringLiteral("tip.form"));
    return tip;
}

TPropStorageEh* StorageOf(TForm* Form)
{
    return ObjectAs<TPropStorageEh>(Form->FindComponent(QStringLiteral("PropStorageEh1")));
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

QString PeerFile()
{
    return StoreFolder().path() + QStringLiteral("/peer.ini");
}

void OurSave(benchmark::State& state)
{
    const auto tip = StoredTip();
    TPropStorageEh* storage = StorageOf(tip.get());
    for (auto _ : state)
        storage->SaveStoredProps();
}
BENCHMARK(OurSave)->Unit(benchmark::kMicrosecond);

void OurLoad(benchmark::State& state)
{
    const auto tip = StoredTip();
    TPropStorageEh* storage = StorageOf(tip.get());
    storage->SaveStoredProps();
    for (auto _ : state)
        storage->LoadStoredProps();
    if (storage->GetStoredProps()->Count() != 9)
        throw std::runtime_error("paths were dropped");
}
BENCHMARK(OurLoad)->Unit(benchmark::kMicrosecond);

void PeerSave(benchmark::State& state)
{
    TPeerWindow peer;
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
    TPeerWindow peer;
    {
        QSettings settings(PeerFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("TFTip/geometry"), peer.Window.saveGeometry());
        settings.setValue(QStringLiteral("TFTip/columns"),
                          peer.Table->horizontalHeader()->saveState());
    }
    for (auto _ : state) {
        QSettings settings(PeerFile(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("TFTip"));
        if (!peer.Window.restoreGeometry(
                settings.value(QStringLiteral("geometry")).toByteArray()) ||
            !peer.Table->horizontalHeader()->restoreState(
                settings.value(QStringLiteral("columns")).toByteArray()))
            throw std::runtime_error("the peer's state did not come back");
    }
}
BENCHMARK(PeerLoad)->Unit(benchmark::kMicrosecond);

} // namespace

LT_MEDIAN_RATIO("save a window's stored properties", "OurSave", "PeerSave");
LT_MEDIAN_RATIO("load a window's stored properties", "OurLoad", "PeerLoad");
