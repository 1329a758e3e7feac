#include "engine/KeptResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
std::uint32_t bitsOf (float v)
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof (bits));
    return bits;
}
} // namespace

TEST (KeptResult, ComputesOnlyWhenTheArgumentsBitsChange)
{
    // Equal by value but not by bits (the two zeros), or unequal to itself
    // (NaN): the first must be computed again, the second may be kept.
    struct Step { float argument; bool computes; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Step steps[] = { { 0.0f, true }, { 0.0f, false }, { -0.0f, true }, { -0.0f, false }, { 1.5f, true },
                           { nan, true }, { nan, false }, { 0.0f, true } };

    KeptResult<float> kept;
    int calls = 0;
    const auto sine = [&calls] (float x) { ++calls; return std::sin (x); };
    int index = 0;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (testing::Message() << "step " << index++);
        const int before = calls;
        const float result = kept.of (step.argument, sine);
        EXPECT_EQ (calls - before, step.computes ? 1 : 0);
        EXPECT_EQ (bitsOf (result), bitsOf (std::sin (step.argument)));
    }
}
