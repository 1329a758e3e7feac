#pragma once

#include <cstdint>
#include <cstring>

// The last result of a costly pure function of one float, kept with the bit
// pattern of its argument: while the argument holds still from sample to
// sample the call costs a compare, and any change (a sign of zero, a NaN
// payload) computes it afresh, so the results are those of calling every time.
template <typename Result>
struct KeptResult
{
    std::uint32_t argumentBits = 0;
    bool valid = false;
    Result result {};

    template <typename Function>
    const Result& of (float argument, Function&& function)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &argument, sizeof (bits));
        if (! valid || bits != argumentBits)
        {
            result = function (argument);
            argumentBits = bits;
            valid = true;
        }
        return result;
    }
};
