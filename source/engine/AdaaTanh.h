#pragma once

#include <cmath>
#include <limits>

// tanh with first-order antiderivative antialiasing, in double precision.
struct AdaaTanh
{
    double previous = 0.0;
    // logCosh (logCoshInput), kept from the last sample so that a run of
    // differing inputs costs one logCosh per sample. Looked up by value, so a
    // previous set from outside is never paired with a stale value; NaN
    // matches nothing.
    double logCoshInput = std::numeric_limits<double>::quiet_NaN();
    double logCoshOfInput = 0.0;

    float process (double z)
    {
        const double difference = z - previous;
        double y;
        // Close inputs would cancel in the difference quotient; the midpoint
        // tanh is its limit.
        if (std::fabs (difference) < 1e-5)
        {
            y = std::tanh ((z + previous) * 0.5);
        }
        else
        {
            const double before = logCoshInput == previous ? logCoshOfInput : logCosh (previous);
            logCoshOfInput = logCosh (z);
            logCoshInput = z;
            y = (logCoshOfInput - before) / difference;
        }
        previous = z;
        return static_cast<float> (y);
    }

    void reset()
    {
        previous = 0.0;
        logCoshInput = std::numeric_limits<double>::quiet_NaN();
    }

    // log cosh v, written so that large |v| cannot overflow cosh.
    static double logCosh (double v)
    {
        const double a = std::fabs (v);
        return a + std::log1p (std::exp (-2.0 * a)) - 0.69314718055994531;
    }
};
