/*
 * Builds and frees what the grids share. StartGridUnit fills a local TGridUnit and moves it into
 * Unit as its last step, so an exception on the way leaves Unit empty. The accessors read Unit and
 * give nullptr, or empty settings, while there is none. The style and the data service are also
 * published as raw pointers, which must be withdrawn before Unit frees the objects. The cursors
 * live in the screen's table instead, so they are destroyed separately.
 */
#include "grid/grid_unit.h"

#include "grid/data_service/ado_dataset_features.h"
#include "grid/data_service/grid_data_service.h"
#include "grid/grid_style.h"
#include "grid/print/preview_box.h"
#include "grid/storage/column_storage_interceptors.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/image_list.h"
#include "platform/forms/screen.h"
#include "platform/rtl/exceptions.h"
#include "platform/winapi/resources.h"

#include <memory>

// The resources live in this static library.
static void InitGridResources()
{
    // The linker can drop a static library's resource registration when nothing refers to it, so
    // it is called by hand. Qt requires the macro to be used outside any namespace, hence a global
    // static function.
    Q_INIT_RESOURCE(grid_resources);
}

namespace {

struct TGridUnit {
    std::unique_ptr<TDBGridEhStyle> Style;
    std::unique_ptr<TDBGridEhDataService> DataService;
    std::unique_ptr<TFont> SortNumberFont;
    std::unique_ptr<TImageList> Indicators;
    std::unique_ptr<TImageList> SortMarkers;
    TGridUnitSettings Settings;
};

std::unique_ptr<TGridUnit> Unit;

struct TCursorResource {
    TCursor Index;
    const char* Name;
};
constexpr TCursorResource CursorResources[] = {
    {crSelectColumnEh, "DOWNCUREH"},
    {crSelectRowsEh, "RIGHTCUREH"},
    {crSelectRowsRightToLeftEh, "LEFTCUREH"},
};

std::unique_ptr<TBitmap> LoadResourceBitmap(const char* Name)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(QString::fromLatin1(Name));
    return bitmap;
}

// An image list sized after its first bitmap, each bitmap added with its transparent colour.
std::unique_ptr<TImageList> MakeImageList(const std::vector<std::pair<const char*, TColor>>& Images)
{
    std::unique_ptr<TImageList> list;
    for (const auto& [name, transparent] : Images) {
        auto bitmap = LoadResourceBitmap(name);
        // The list is created with the first bitmap, so an empty Images returns nullptr.
        if (!list)
            list = std::make_unique<TImageList>(nullptr, bitmap->GetWidth(), bitmap->GetHeight());
        list->AddMasked(bitmap.get(), transparent);
    }
    return list;
}

std::unique_ptr<TFont> MakeSortNumberFont()
{
    auto font = std::make_unique<TFont>();
    const auto marker = LoadResourceBitmap("DBSMDOWNEH");
    // A negative height asks for the height of the characters without their internal leading: a
    // marker 12 pixels high gives 1 - 12 = -11.
    font->SetHeight(1 - marker->GetHeight());
    font->SetName(QStringLiteral("Arial"));
    return font;
}

void LoadCursors()
{
    for (const TCursorResource& cursor : CursorResources) {
        HCURSOR handle = LoadCursor(QString::fromLatin1(cursor.Name));
        if (!handle)
            throw EOutOfResources(QStringLiteral("Cannot load cursor resource"));
        Screen->SetCursors(cursor.Index, handle);
    }
}

void DestroyCursors()
{
    for (const TCursorResource& cursor : CursorResources) {
        DestroyCursor(Screen->GetCursors(cursor.Index));
        // The entry is emptied so that the screen does not keep a destroyed handle.
        Screen->SetCursors(cursor.Index, nullptr);
    }
    EndPreviewCursors();
}

void SetDefaultSettings(TGridUnitSettings& Settings)
{
    Settings.IncSearchKey = ShortCut('F', {ssCtrl});
    Settings.FindNextKey = ShortCut(VK_RETURN, {ssCtrl});
    Settings.FindPriorKey = ShortCut(VK_RETURN, {ssShift, ssCtrl});
    Settings.CopyFromPriorRecordKey = ShortCut(VK_OEM_7, {ssCtrl});
    Settings.IncSearchTimeOut = 1500;
    Settings.SearchColor = clYellow;
    Settings.SearchTextColor = clBlack;
}

// The current-record arrow of the incremental search: the wide arrow on the search colour. The
// wide arrow's teal background gives way to the search colour; teal itself stands for transparent
// in the list, so a teal search colour is shown as the nearest other one.
void AddSearchIndicator(TImageList* Indicators, TColor SearchColor)
{
    const TColor background = ColorToRGB(SearchColor) == COLORREF(clTeal)
                                  ? TColor(RGB(0, 127, 127))
                                  : TColor(ColorToRGB(SearchColor));
    // This one-image list does the recolouring: teal becomes its mask, and GetBitmap returns the
    // arrow drawn over the background colour set here.
    TImageList recolour(nullptr, Indicators->GetWidth(), Indicators->GetHeight());
    recolour.SetBkColor(background);
    recolour.AddMasked(LoadResourceBitmap("DBGARROWEHW").get(), clTeal);
    TBitmap arrow;
    recolour.GetBitmap(0, &arrow);
    Indicators->AddMasked(&arrow, clTeal);
}

} // namespace

void StartGridUnit()
{
    if (Unit)
        return;
    InitGridResources();
    RegisterColumnStorageInterceptors();
    auto unit = std::make_unique<TGridUnit>();
    unit->Style = std::make_unique<TDBGridEhStyle>();
    unit->DataService = std::make_unique<TDBGridEhDataService>();
    unit->SortNumberFont = MakeSortNumberFont();
    try {
        LoadCursors();
        StartPreviewCursors();
        SetDefaultSettings(unit->Settings);
        // The order must match TGridIndicatorImage, as callers index by it: these six take 0 to 5,
        // and the search arrow added next becomes 6, giCurrentSearchingEh.
        unit->Indicators = MakeImageList({{"DBGARROWEH", clWhite},
                                          {"DBEDITEH", clWhite},
                                          {"DBINSERTEH", clWhite},
                                          {"DBMULTIDOTEH", clWhite},
                                          {"DBMULTIARROWEH", clWhite},
                                          {"DBGARROWEHW", clTeal}});
        // The default settings must be in place by now, since the search colour is painted into
        // the image. A later change of SearchColor does not repaint it here.
        AddSearchIndicator(unit->Indicators.get(), unit->Settings.SearchColor);
        unit->SortMarkers = MakeImageList({{"DBSMDOWNEH", clFuchsia}, {"DBSMUPEH", clFuchsia}});
    } catch (...) {
        // The cursors are outside the unit and are undone by hand; the unique_ptr frees the
        // objects the unit holds.
        DestroyCursors();
        throw;
    }
    SetGlobalGridStyle(unit->Style.get());
    SetDBGridEhDataService(unit->DataService.get());
    RegisterADODatasetFeatures();
    Unit = std::move(unit);
}

void EndGridUnit()
{
    if (!Unit)
        return;
    DestroyCursors();
    // A different style may have been made the shared one meanwhile; that one is left in place.
    if (GlobalGridStyle() == Unit->Style.get())
        SetGlobalGridStyle(nullptr);
    SetDBGridEhDataService(nullptr);
    ClearDatasetFeatures();
    // Freeing comes last, after the raw pointers are withdrawn. The style's destructor still calls
    // its registered grids, and to them the unit already counts as ended.
    Unit.reset();
}

bool GridUnitStarted()
{
    return Unit != nullptr;
}

TGridUnitSettings& GridUnitSettings()
{
    // Values written to this fallback before the start do not reach the unit, which fills its own
    // Settings with the defaults.
    static TGridUnitSettings none;
    return Unit ? Unit->Settings : none;
}

TImageList* GridIndicatorImages()
{
    return Unit ? Unit->Indicators.get() : nullptr;
}

TImageList* GridSortMarkerImages()
{
    return Unit ? Unit->SortMarkers.get() : nullptr;
}

TFont* SortNumberFont()
{
    return Unit ? Unit->SortNumberFont.get() : nullptr;
}
