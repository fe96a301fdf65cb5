#pragma once

#include <iterator>

// The zoom factors the zoom keys step through, the steps browsers commonly use.
namespace zoomsteps {

inline constexpr double Factors[] = {0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                     1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};

// The next step above (below) the factor, which need not be a step itself; the ends stay where they are.
inline double larger(double factor) {
    for (double step : Factors)
        if (step > factor + 0.001)
            return step;
    return Factors[std::size(Factors) - 1];
}

inline double smaller(double factor) {
    for (auto it = std::rbegin(Factors); it != std::rend(Factors); ++it)
        if (*it < factor - 0.001)
            return *it;
    return Factors[0];
}

} // namespace zoomsteps
