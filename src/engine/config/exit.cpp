#include "app/test_nach.h"

namespace vedalin {

void Test_Nach::mnuKrajtest_Click() {
    if (ended_) {
        return;
    }
    Exit_Test();
}

void Test_Nach::Exit_Test() {
    if (Greska_Otgowor1(2) != QStringLiteral("Yes")) {
        return;
    }
    if (state_.drive_type == 2) {
        marker_.remove();
    }
    Finish_Test();
}

void Test_Nach::Finish_Test() {
    if (ended_) {
        return;
    }
    if (state_.settings[36] > 0) {
        Write_Results();
    }
    endProgram();
}

} // namespace vedalin
