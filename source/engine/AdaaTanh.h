#pragma once

#include <cmath>

// tanh with first-order antiderivative antialiasing, in double precision.
struct AdaaTanh
{
    double previous = 0.0;

    float process (double z)
    {
        const double difference = z - previous;
        double y;
        // Close inputs would cancel in the difference quotient; the midpoint
        // tanh is its limit.
        if (std::fabs (difference) < 1e-5)
            y = std::tanh ((z + previous) * 0.5);
        else
            y = (logCosh (z) - logCosh (previous)) / difference;
        previous = z;
        return static_cast<float> (y);
    }

    void reset() { previous = 0.0; }

    // log cosh v, written so that large |v| cannot overflow cosh.
    static double logCosh (double v)
    {
        const double a = std::fabs (v);
        return a + std::log1p (std::exp (-2.0 * a)) - 0.69314718055994531;
    }
};
