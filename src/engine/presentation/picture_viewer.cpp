#include "app/test_nach.h"

namespace vedalin {

// The picture viewer shows no pictures yet; Picture_T stays empty.
void Test_Nach::Show_Question_Picture() {}

void Test_Nach::Timer2_Timer() {
    if (ended_ || !Timer2.enabled()) {
        return;
    }
}

} // namespace vedalin
