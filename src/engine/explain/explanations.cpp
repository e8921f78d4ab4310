#include "app/test_nach.h"

namespace vedalin {

// "Обясни" shows nothing yet: explanation texts and pictures are not part of
// the program so far.
void Test_Nach::Explain_Question() {}

} // namespace vedalin
