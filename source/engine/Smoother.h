#pragma once

// One-pole parameter smoother. The owner sets coef = exp(-1 / (seconds * rate)).
struct Smoother
{
    float current = 0.0f;
    float target = 0.0f;
    float coef = 0.0f;

    float next()
    {
        current = target + (current - target) * coef;
        return current;
    }

    void snap() { current = target; }
};
