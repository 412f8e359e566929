// A typed, stored or received number turned into an integer without undefined behaviour: a
// floating-point value beyond the integer's range has no defined conversion, so the value is
// held within the caller's bounds first.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// v (already rounded as the caller wants) held within lo..hi and converted; NaN gives lo.
inline int ClampedInt(double v, int lo = std::numeric_limits<int>::min(), int hi = std::numeric_limits<int>::max())
{
    if (std::isnan(v))
        return lo;
    return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}
