#include "app/test_nach.h"

namespace vedalin {

// The progress and time bars are not drawn yet: the answer bar, the time bar
// and the result bar keep their design state.
void Test_Nach::Update_Progress() {}
void Test_Nach::Reset_Time_Bar() {}
void Test_Nach::Advance_Result_Bar() {}

} // namespace vedalin
