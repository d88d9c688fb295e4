#include "data/data_summary.h"

namespace nx::data {

void ShowDataSummary(app::Session&) {}

}  // namespace nx::data
