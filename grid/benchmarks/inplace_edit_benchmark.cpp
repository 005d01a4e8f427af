// The grid's cell editor in a lookup cell over a list table of 10,000 meter types in a database
// file, against Qt's own means over a QSqlQueryModel of the same table: typing four characters
// with completion (a QCompleter, case ignored, its prefix set per character), and opening the
// list with its first paint (QComboBox::showPopup). The four characters name a type near the end
// of the table, so that both sides look through most of it. The ratios of the medians follow the
// table.
#include "grid/benchmarks/results_file.h"
#include "grid/db_grid.h"
#include "grid/inplace_edit/db_grid_inplace_edit.h"
#include "grid/lookup/popup_data_grid.h"
#include "memtable/memory_dataset.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/application.h"
#include "platform/forms/detail/host_widget.h"
#include "platform/forms/form.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace {

constexpr int ListRows = 10000;
// Both drop-down lists show this many rows, so the two sides paint the same number of names.
constexpr int Rows = 7;

// The name of type I: four letters that differ between types, then its number.
QString TypeName(int I)
{
    int code = int(qint64(I) * 7919 % ListRows);
    QString letters;
    for (int i = 0; i < 4; ++i, code /= 26)
        letters.prepend(QChar(u'A' + code % 26));
    return letters + QStringLiteral("-%1").arg(I);
}

// The four characters typed: the beginning of the last type, in small letters.
QString Typed()
{
    // Yields "adcb". The first character fits every type, "ad" fits the 676 codes from 2028 to
    // 2703, "adc" fits 26 and "adcb" just one, so the search narrows with each key. The small
    // letters make both sides depend on matching that ignores case.
    return TypeName(ListRows - 1).left(4).toLower();
}

void FillTypes(const QString& File)
{
    grid_benchmarks::FillTable(File,
                               QStringLiteral("INSERT INTO TTip (PTip, PMaker) VALUES (?, ?)"),
                               ListRows, [](QSqlQuery& insert, int i) {
                                   // The values are bound by position, so their order must follow
                                   // the column list of the INSERT: PTip first, then PMaker.
                                   insert.addBindValue(TypeName(i));
                                   insert.addBindValue(QStringLiteral("Maker"));
                               });
}

const QString& DatabaseFile()
{
    // Declared before the path so that the directory exists when the initializer below uses it.
    // The file is built on the first call, and later calls from either side get the same path.
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dbtool::CreateDatabaseFile(dir.path(), dbtool::DatabaseContent::Empty);
        FillTypes(path);
        return path;
    }();
    return file;
}

// The column order matters: the peer addresses PTip by its position, 1, in both the completer and
// the combo box.
const char* const ListSelect = "SELECT PIndex, PTip FROM TTip";

// ---- the two sides

// A grid over one record whose lookup cell names a type of the list; its editor shown.
struct OurLookupCell {
    TForm Form{nullptr};
    TDBGridEh* Grid = nullptr;
    TDBGridInplaceEdit* Edit = nullptr;
    QImage Image;

    OurLookupCell()
    {
        grid_benchmarks::StartGridUnitOnce();
        Form.SetBounds(0, 0, 400, 300);
        TDataSource* listSource =
            grid_benchmarks::ResultsSource(&Form, DatabaseFile(), QString::fromLatin1(ListSelect));
        TDataSet* list = listSource->GetDataSet();
        list->Open();
        auto* data = new TRxMemoryData(&Form);
        // The fields are added before the dataset opens, and in this order: the lookup field comes
        // second, which is why the code below uses column index 1 for it.
        AddField<TIntegerField>(data, QStringLiteral("TIPID"));
        auto* shown = AddField<TStringField>(data, QStringLiteral("TIP"));
        shown->SetSize(20);
        shown->SetFieldKind(fkLookup);
        shown->SetLookupDataSet(list);
        shown->SetKeyFields(QStringLiteral("TIPID"));
        shown->SetLookupKeyFields(QStringLiteral("PIndex"));
        shown->SetLookupResultField(QStringLiteral("PTip"));
        data->Open();
        data->Append();
        // The stored key is what the lookup field resolves: TIPID = 1 is matched against PIndex in
        // the list, and PTip of that row becomes the cell's text.
        data->FieldByName(QStringLiteral("TIPID"))->SetAsInteger(1);
        data->Post();
        auto* source = new TDataSource(&Form);
        source->SetDataSet(data);
        Grid = new TDBGridEh(&Form);
        Grid->SetParent(&Form);
        Grid->SetBounds(0, 0, 380, 200);
        Grid->SetDataSource(source);
        Form.Show();
        Grid->SetFocus();
        Grid->SetCurrentDataColumn(1);
        Grid->ShowEditor();
        Edit = static_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
        // The static cast checks nothing, so the edit style is tested before any timing; a plain
        // text editor would measure something other than the lookup.
        if (!Edit || Edit->GetEditStyle() != ebkLookup)
            throw std::runtime_error("the lookup cell has no lookup editor");
        Grid->GetColumns()->Items(1)->SetDropDownRows(Rows);
    }
    template <class T> static T* AddField(TDataSet* Data, const QString& Name)
    {
        auto* field = new T(Data);
        field->SetFieldName(Name);
        field->SetDataSet(Data);
        return field;
    }
    void TypeFour()
    {
        // Selecting the whole text makes the first character replace what the previous iteration
        // left, so every pass starts typing from the beginning.
        Edit->SetSelStart(0);
        Edit->SetSelLength(int(Edit->GetText().size()));
        for (QChar ch : Typed())
            Edit->Perform(WM_CHAR, ch.unicode(), 0);
        // After four accepted characters the selection has to start at 4, right behind what was
        // typed; any other position stops the run instead of timing a failed completion.
        if (Edit->GetSelStart() != 4)
            throw std::runtime_error("the typed characters were not completed");
        benchmark::DoNotOptimize(Edit->GetText());
    }
    void OpenAndPaint()
    {
        Edit->DropDown();
        TPopupDataGridEh* list = Edit->LookupGrid();
        if (!Edit->ListVisible())
            throw std::runtime_error("the list did not open");
        // Rendering into an image runs the painting inside the timed call, rather than leaving it
        // to a later paint event.
        Image = QImage(list->GetWidth(), list->GetHeight(), QImage::Format_RGB32);
        list->Host()->render(&Image);
        benchmark::DoNotOptimize(Image.constBits());
    }
    void Close() { Edit->CloseUp(false); }
};

// Qt's counterpart with the same member functions as OurLookupCell, so that one benchmark template
// drives both. The completer and the combo box share one model and do not own it.
struct PeerLookupCell {
    QString Connection = QStringLiteral("peer");
    std::unique_ptr<QSqlQueryModel> Model;
    std::unique_ptr<QCompleter> Completer;
    std::unique_ptr<QComboBox> Combo;
    QImage Image;

    PeerLookupCell()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        db.setDatabaseName(DatabaseFile());
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        Model = std::make_unique<QSqlQueryModel>();
        Model->setQuery(QSqlQuery(QString::fromLatin1(ListSelect), db));
        // QSqlQueryModel fetches SQLite rows in batches, and the completer and combo box see only
        // the fetched ones. Without this loop a type near the end of the table could be missed.
        while (Model->canFetchMore())
            Model->fetchMore();
        Completer = std::make_unique<QCompleter>(Model.get());
        Completer->setCompletionColumn(1);
        Completer->setCaseSensitivity(Qt::CaseInsensitive);
        Combo = std::make_unique<QComboBox>();
        Combo->setModel(Model.get());
        Combo->setModelColumn(1);
        Combo->setMaxVisibleItems(Rows);
        Combo->resize(120, 20);
        Combo->show();
    }
    ~PeerLookupCell()
    {
        // The users of the model go first, then the model with its query, and the connection last,
        // because Qt requires that no query is still using a connection when it is removed.
        // Members would otherwise outlive this body. Removing the name also lets the next cell
        // register "peer" again.
        Combo.reset();
        Completer.reset();
        Model.reset();
        QSqlDatabase::removeDatabase(Connection);
    }
    void TypeFour()
    {
        const QString typed = Typed();
        // Prefixes of length 1 to 4 stand in for the key presses: "a", "ad", "adc", "adcb". Asking
        // for the completion each time makes the completer produce a match for every one.
        for (int i = 1; i <= typed.size(); ++i) {
            Completer->setCompletionPrefix(typed.left(i));
            benchmark::DoNotOptimize(Completer->currentCompletion());
        }
        if (Completer->currentCompletion().isEmpty())
            throw std::runtime_error("the completer found nothing");
    }
    void OpenAndPaint()
    {
        Combo->showPopup();
        QAbstractItemView* view = Combo->view();
        Image = QImage(view->size(), QImage::Format_RGB32);
        view->render(&Image);
        benchmark::DoNotOptimize(Image.constBits());
    }
    void Close() { Combo->hidePopup(); }
};

// ---- the cases

template <class Cell> void TypeFourWithCompletion(benchmark::State& state)
{
    // The cell is built before the loop, so creating the database, the form and the model stays
    // out of the measured time.
    Cell cell;
    for (auto _ : state)
        cell.TypeFour();
}

template <class Cell> void OpenListAndPaint(benchmark::State& state)
{
    Cell cell;
    for (auto _ : state) {
        cell.OpenAndPaint();
        // Closing is left out of the time but must happen in each pass, so that the next one opens
        // a closed list again.
        state.PauseTiming();
        cell.Close();
        state.ResumeTiming();
    }
}

// The stringized case name forms the benchmark names, such as "OurOpenListAndPaint", which the
// ratio lines below repeat as text; renaming a case means changing them too. The last statement
// has no semicolon because the caller writes it.
#define LT_BOTH_CELLS(Case, Count)                                                                 \
    BENCHMARK_TEMPLATE(Case, OurLookupCell)                                                        \
        ->Name("Our" #Case)                                                                        \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(Count);                                                                       \
    BENCHMARK_TEMPLATE(Case, PeerLookupCell)                                                       \
        ->Name("Peer" #Case)                                                                       \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(Count)

LT_BOTH_CELLS(TypeFourWithCompletion, 20);
LT_BOTH_CELLS(OpenListAndPaint, 20);

LT_MEDIAN_RATIO("type four characters with completion", "OurTypeFourWithCompletion",
                "PeerTypeFourWithCompletion");
LT_MEDIAN_RATIO("open the lookup list and paint it", "OurOpenListAndPaint", "PeerOpenListAndPaint");

} // namespace
