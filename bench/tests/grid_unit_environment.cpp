// The grid unit runs for the whole test program, as it does for the bench program's whole life:
// the test window's grid draws with its images.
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
