// Feeds arbitrary bytes to a window as its stored layout (the text or binary stream its property
// storage keeps), on a window of a grid in a panel with the storage's nine paths. A layout it
// takes is written from the window, applied again and written again: the two writes must be the
// same, or a window would move or change each time it is opened. Built only with clang
// (-DLT_FUZZ=ON), run by hand (with the suppressions of the grid's fuzz target):
//   build-fuzz/grid/grid_layout_fuzzer -max_total_time=300 /tmp/work grid/fuzz/layout_corpus
#include "grid/grid_registration.h"
#include "grid/grid_unit.h"
#include "grid/storage/prop_storage.h"
#include "grid/storage/prop_storage_manager.h"
#include "grid/storage/prop_writer.h"
#include "grid/tests/tip_form_resource.h"
#include "platform/forms/form.h"
#include "platform/forms/forms_registration.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/winapi/settings_store.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The storage's paths of the window, as its writer writes them.
QByteArray Written(TPropStorageEh* Storage)
{
    TMemoryStream stream;
    {
        TPropWriterEh writer(&stream, 1024);
        writer.WriteProperties(Storage->GetOwner(), Storage->GetStoredProps());
    }
    return QByteArray(stream.Memory(), qsizetype(stream.Size()));
}

void Apply(TPropStorageEh* Storage, const QByteArray& Bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Bytes.size());
    stream.SetPosition(0);
    Storage->GetStorageManager()->ApplyStream(&stream, Storage);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv); // lives as long as the process
    static QTemporaryDir store;
    SettingsStore::SetDirectoryForTests(store.path());
    StartGridUnit();
    std::atexit(EndGridUnit); // before the window handles it holds are gone
    RegisterFormsClasses();
    RegisterGridClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TForm* tip = new TForm(nullptr);
    tip->LoadFromResource(TipFormResource(QStringLiteral("TForm"), TipStorageComponents()),
                          QStringLiteral("tip.form"));
    auto* storage = ObjectAs<TPropStorageEh>(tip->FindComponent(QStringLiteral("PropStorageEh1")));
    try {
        Apply(storage, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const Exception&) {
        tip->FreeForm();
        return 0; // refused, as a damaged layout may be
    }
    QByteArray first;
    try {
        first = Written(storage);
    } catch (const Exception&) {
        // A layout that took items away (a whole collection stored shorter) leaves paths to
        // items that are gone: that save is refused whole, and the operator is told.
        tip->FreeForm();
        return 0;
    }
    Apply(storage, first);
    if (Written(storage) != first)
        std::abort();
    tip->FreeForm();
    return 0;
}
