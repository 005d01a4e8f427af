#include "sheetreport/data_source.h"

void Tg2DataSource::ApplyRangeOptions() {}
