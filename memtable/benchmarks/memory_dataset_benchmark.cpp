// The in-memory dataset against an in-memory SQLite database doing the same work: appending
// records of five fields (integer, float, string 20, date-time, boolean), sorting them by two
// fields, finding a key near the end, and the heap each record takes. Locate scans the records, so
// its peer is SQLite's scan of a table without an index; the lookup through an index is shown
// beside it for scale. Run by hand; the ratios of the medians (ours / SQLite) follow the table.
#include "memtable/memory_dataset.h"
#include "platform/db/field_kinds.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QString>
#include <memory>
#include <stdexcept>

namespace {

const int AppendCount = BenchmarkSize(1'000'000, 10'000);
// With 100,000 records the key sought is 99,990. IDs count from 0, so a scan from the first record
// passes 99,990 others before it.
const int LocateCount = BenchmarkSize(100'000, 1'000);
// Near the end, but not the last record.
const int LocateKey = LocateCount - 10;

// The values of record I, the same for both sides. KIND repeats so that the second sort field
// decides among equal first ones.
int Kind(int I)
{
    // The product is taken in 64 bits because 999,999 * 7919 is about 7.9 billion, beyond a 32-bit
    // int. The results run from 0 to 999 and repeat every 1000 records: Kind(1) is 919 and
    // Kind(1000) is 0 again.
    return int(qint64(I) * 7919 % 1000);
}
double Value(int I)
{
    return double(qint64(I) * 104729 % 100000) / 7.0;
}
QString Name(int I)
{
    // Eight characters and eleven zero-padded digits make 19, which fits the NAME field's size of
    // 20.
    return QStringLiteral("Счётчик-%1").arg(I, 11, 10, QLatin1Char('0'));
}
double Stamp(int I)
{
    // A day count with one second more for each record: record 86,400 falls exactly one day after
    // record 0, at 45001.0.
    return 45000.0 + I / 86400.0;
}

// Large blocks (the record lists) are mapped apart from the heap's arena: count both.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// ---- ours ----

struct MemoryTable {
    TComponent Owner{nullptr};
    // Owner is declared before Data because members are initialized in that order and Data needs a
    // finished owner. Destroying Owner then frees the dataset and the fields.
    TRxMemoryData* Data = new TRxMemoryData(&Owner);
    TField* Id;
    TField* ValueField;
    TField* NameField;
    TField* StampField;
    TField* Flag;

    MemoryTable()
    {
        // All five fields are attached, and NAME has its size, before Open, since the record's
        // layout depends on them.
        Id = Add(new TIntegerField(&Owner), "ID");
        ValueField = Add(new TFloatField(&Owner), "VALUE");
        NameField = Add(new TStringField(&Owner), "NAME");
        NameField->SetSize(20);
        StampField = Add(new TDateTimeField(&Owner), "STAMP");
        Flag = Add(new TBooleanField(&Owner), "FLAG");
        Data->Open();
    }

    TField* Add(TField* Field, const char* Name)
    {
        Field->SetFieldName(QString::fromLatin1(Name));
        Field->SetDataSet(Data);
        return Field;
    }

    // Returns the most heap in use on the way, over the heap before.
    size_t Fill(int Count, int Kinds = 0)
    {
        size_t before = HeapInUse();
        size_t peak = before;
        for (int i = 0; i < Count; ++i) {
            Data->Append();
            // With Kinds set, ID takes the repeating Kind value for the sort; otherwise it is the
            // record number, unique, as the key lookup needs.
            Id->SetAsInteger(Kinds ? Kind(i) : i);
            ValueField->SetAsFloat(Value(i));
            NameField->SetAsString(Name(i));
            StampField->SetAsDateTime(Stamp(i));
            Flag->SetAsBoolean(i % 2 == 0);
            Data->Post();
            // The heap is read at records 0, 4096, 8192 and so on, because a reading for each
            // record would weigh on the timed run. The reading after the loop covers the tail. The
            // peak starts at the level before, so the difference can't go below zero.
            if (i % 4096 == 0)
                peak = std::max(peak, HeapInUse());
        }
        return std::max(peak, HeapInUse()) - before;
    }
};

void MemoryAppend(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        auto table = std::make_unique<MemoryTable>();
        State.ResumeTiming();
        size_t bytes = table->Fill(AppendCount);
        // The counter's name must stay the same here, in SqliteAppend and in the last ratio at the
        // end, which looks it up by that name.
        State.counters["bytes/record"] = double(bytes) / AppendCount;
        State.PauseTiming();
        // The table is freed while the clock is stopped, so only the appending is timed.
        table.reset();
        State.ResumeTiming();
    }
}

void MemorySort(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        auto table = std::make_unique<MemoryTable>();
        // The 1 asks for repeating IDs; with unique ones VALUE would never decide the order.
        table->Fill(AppendCount, 1);
        State.ResumeTiming();
        table->Data->SortByFields(QStringLiteral("ID;VALUE"));
        State.PauseTiming();
        table.reset();
        State.ResumeTiming();
    }
}

void MemoryLocate(benchmark::State& State)
{
    MemoryTable table;
    table.Fill(LocateCount);
    for (auto _ : State) {
        // Each pass starts from the first record, not from the one the previous pass found.
        table.Data->First();
        if (!table.Data->Locate(QStringLiteral("ID"), Variant(LocateKey), {}))
            State.SkipWithError("key not found");
    }
}

// ---- SQLite ----

struct SqliteTable {
    sqlite3* Db = nullptr;

    SqliteTable()
    {
        // The database lives inside this connection and disappears when the destructor closes it.
        sqlite3_open(":memory:", &Db);
        Exec("CREATE TABLE T (ID INTEGER, VALUE REAL, NAME VARCHAR(20), STAMP REAL, FLAG INTEGER)");
    }
    ~SqliteTable() { sqlite3_close(Db); }

    void Exec(const char* Sql)
    {
        if (sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(Db));
    }

    sqlite3_stmt* Prepare(const char* Sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(Db, Sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(Db));
        return statement;
    }

    void Fill(int Count, int Kinds = 0)
    {
        // One transaction spans all the inserts; without it SQLite would commit after each row and
        // the time would measure commits.
        Exec("BEGIN");
        sqlite3_stmt* insert = Prepare("INSERT INTO T VALUES (?, ?, ?, ?, ?)");
        for (int i = 0; i < Count; ++i) {
            QByteArray name = Name(i).toUtf8();
            sqlite3_bind_int(insert, 1, Kinds ? Kind(i) : i);
            sqlite3_bind_double(insert, 2, Value(i));
            // SQLITE_TRANSIENT makes SQLite keep its own copy: a binding survives sqlite3_reset,
            // while name ends with this turn of the loop.
            sqlite3_bind_text(insert, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 4, Stamp(i));
            sqlite3_bind_int(insert, 5, i % 2 == 0);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
    }
};

void SqliteAppend(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        auto table = std::make_unique<SqliteTable>();
        sqlite3_int64 before = sqlite3_memory_used();
        // Resets the high-water mark to the memory in use now, so the mark read after Fill, less
        // before, is the peak growth caused by the rows.
        sqlite3_memory_highwater(1);
        State.ResumeTiming();
        table->Fill(AppendCount);
        State.counters["bytes/record"] = double(sqlite3_memory_highwater(0) - before) / AppendCount;
        State.PauseTiming();
        table.reset();
        State.ResumeTiming();
    }
}

void SqliteSort(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        auto table = std::make_unique<SqliteTable>();
        table->Fill(AppendCount, 1);
        State.ResumeTiming();
        // Stepping through all rows makes SQLite complete the sort. Reading just the rowid keeps
        // the cost of fetching other columns low, and the sum passed to DoNotOptimize keeps the
        // reads from being dropped.
        sqlite3_stmt* select = table->Prepare("SELECT rowid FROM T ORDER BY ID, VALUE");
        int64_t sum = 0;
        while (sqlite3_step(select) == SQLITE_ROW)
            sum += sqlite3_column_int64(select, 0);
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(sum);
        State.PauseTiming();
        table.reset();
        State.ResumeTiming();
    }
}

void SqliteLookup(benchmark::State& State, bool Indexed)
{
    SqliteTable table;
    table.Fill(LocateCount);
    // The index is built before the timed loop, so its cost is not part of the lookup.
    if (Indexed)
        table.Exec("CREATE INDEX T_ID ON T (ID)");
    sqlite3_stmt* select = table.Prepare("SELECT * FROM T WHERE ID = ?");
    for (auto _ : State) {
        sqlite3_bind_int(select, 1, LocateKey);
        if (sqlite3_step(select) != SQLITE_ROW)
            State.SkipWithError("key not found");
        // A stepped statement must be reset before the next pass can bind its parameter again.
        sqlite3_reset(select);
    }
    // The statement has to be finalized before the table's destructor runs, as sqlite3_close
    // refuses to close a connection with open statements.
    sqlite3_finalize(select);
}

void SqliteLookupIndexed(benchmark::State& State)
{
    SqliteLookup(State, true);
}

void SqliteLookupUnindexed(benchmark::State& State)
{
    SqliteLookup(State, false);
}

// Each iteration of these four builds a whole table, so the count is fixed at one instead of being
// raised until the timing settles.
BENCHMARK(MemoryAppend)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SqliteAppend)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MemorySort)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SqliteSort)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MemoryLocate)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteLookupIndexed)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteLookupUnindexed)->Unit(benchmark::kMillisecond);

// The ratios find their runs by name, so renaming a benchmark function means changing the strings
// here too.
LT_MEDIAN_RATIO("append 1,000,000", "MemoryAppend", "SqliteAppend");
LT_MEDIAN_RATIO("sort 1,000,000 by two fields", "MemorySort", "SqliteSort");
LT_MEDIAN_RATIO("locate near the end of 100,000: scan / SQLite scan", "MemoryLocate",
                "SqliteLookupUnindexed");
LT_MEDIAN_RATIO("locate near the end of 100,000: scan / SQLite index lookup", "MemoryLocate",
                "SqliteLookupIndexed");
LT_MEDIAN_RATIO("heap per appended record", "MemoryAppend", "SqliteAppend", "bytes/record");

} // namespace
