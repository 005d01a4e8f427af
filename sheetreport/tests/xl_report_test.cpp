#include "sheetreport/xl_report.h"

#include <gtest/gtest.h>

TEST(XlReport, DefaultOptionsAreStoredAs10245)
{
    EXPECT_EQ(g2DefaultReportOptions.Mask(), 10245u);
}
