#include "platform/forms/program_main.h"

#include <QApplication>
#include <cstdio>
#include <exception>

int RunWindowedProgram(int argc, char** argv, const std::function<int()>& Body)
{
    QApplication app(argc, argv);
    try {
        return Body();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
