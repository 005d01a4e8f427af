#pragma once

#include <QProcessEnvironment>

// The environment for a child process that runs this test binary again with a filter of its own:
// this process's environment without GoogleTest's sharding variables, which would otherwise make
// the child run only its shard's part of the filter, often nothing.
inline QProcessEnvironment ChildTestEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    return environment;
}
