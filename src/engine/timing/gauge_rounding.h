#pragma once

#include <cmath>

namespace vedalin::gauge {

// The bars' two roundings, each where the bars take it: a gauge's edge
// becomes a shape's whole twip with a half away from zero; a bar's step is
// measured on its length rounded with a half to the even neighbour.
inline int twips(float value) {
    return int(std::lround(value));
}

inline int nearest(float value) {
    return int(std::nearbyint(value));
}

} // namespace vedalin::gauge
