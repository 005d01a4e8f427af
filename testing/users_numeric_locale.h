#pragma once
// The operators' locale for the C library's numbers, for one test: Qt takes the C locale from the
// environment at start, and a Russian desktop writes and reads a comma where a point was meant.
// The test runs so whatever locale the test pass itself was started under.
#include <clocale>
#include <string>

class UsersNumericLocale {
public:
    UsersNumericLocale() : FSaved(std::setlocale(LC_NUMERIC, nullptr))
    {
        FSet = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") != nullptr;
    }
    ~UsersNumericLocale() { std::setlocale(LC_NUMERIC, FSaved.c_str()); }
    UsersNumericLocale(const UsersNumericLocale&) = delete;
    UsersNumericLocale& operator=(const UsersNumericLocale&) = delete;

    // False on a machine without the Russian locale (tools/setup.sh makes it).
    bool Set() const { return FSet; }

private:
    std::string FSaved;
    bool FSet = false;
};
