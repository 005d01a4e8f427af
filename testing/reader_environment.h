#pragma once
// The environment of a reader not ours (the office's converter, gnumeric's): such a reader writes
// numbers, dates and booleans as its locale shows them ("1,5", "ЛОЖЬ" on a Russian desktop), so
// it reads in one fixed locale and reports what the file holds, whatever locale the tests run
// under.
#include <QProcessEnvironment>

inline QProcessEnvironment ReaderEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}
