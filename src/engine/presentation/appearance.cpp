#include "app/test_nach.h"

namespace vedalin {

void Test_Nach::Fill_Font_List() {
    if (ended_) {
        return;
    }
    screen_.List_font << host_.screenFonts();
}

} // namespace vedalin
