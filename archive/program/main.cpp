// BaseLT5192M, the archive program.
#include "archive/archive_program.h"
#include "platform/forms/program_main.h"

int main(int argc, char** argv)
{
    return RunWindowedProgram(argc, argv, archive::RunArchiveProgram);
}
