// The grid unit runs for the whole test program, as it does for a program's whole life.
#include "grid/grid_unit.h"

#include <gtest/gtest.h>

namespace {

class GridUnitEnvironment : public testing::Environment {
public:
    void SetUp() override { StartGridUnit(); }
    void TearDown() override { EndGridUnit(); }
};

const testing::Environment* const Environment =
    testing::AddGlobalTestEnvironment(new GridUnitEnvironment);

} // namespace
