#pragma once
// The plain sqlite3 calls of the benchmarks' peers: a failure ends the benchmark with its message.
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace bench {

inline void Exec(sqlite3* Db, const char* Sql)
{
    char* error = nullptr;
    if (sqlite3_exec(Db, Sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(1);
    }
}

inline sqlite3_stmt* Prepare(sqlite3* Db, const char* Sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(Db, Sql, -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(Db));
        std::exit(1);
    }
    return statement;
}

inline void StepDone(sqlite3_stmt* Statement)
{
    if (sqlite3_step(Statement) != SQLITE_DONE) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(sqlite3_db_handle(Statement)));
        std::exit(1);
    }
    sqlite3_reset(Statement);
}

} // namespace bench
