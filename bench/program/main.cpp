// LT5192, the bench program.
#include "bench/bench_program.h"
#include "platform/forms/program_main.h"

int main(int argc, char** argv)
{
    return RunWindowedProgram(argc, argv, bench::RunBenchProgram);
}
