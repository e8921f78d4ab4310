#include "app/test_nach.h"

namespace vedalin {

// The picture viewer shows no pictures yet; Picture_T stays empty.
void Test_Nach::Show_Question_Picture() {}

} // namespace vedalin
