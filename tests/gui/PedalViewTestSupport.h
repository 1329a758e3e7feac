#pragma once

// A processor with its feed pointed at a closed local port, so that tests that
// build the pedal never reach out to the real site; its cache file lies in the
// test process's own temporary HOME.
#include "feed/SiteFeed.h"
#include "processor/MarlekAudioProcessor.h"

#include <memory>

namespace marlek::test
{
struct QuietFeed
{
    QuietFeed()
        : feed (marlek::SiteFeed::shared ("http://127.0.0.1:9",
                                          juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                              .getNonexistentChildFile ("marlek-feed", ".json")))
    {
    }
    std::shared_ptr<marlek::SiteFeed> feed;
};

inline juce::RangedAudioParameter& parameter (MarlekAudioProcessor& p, const char* id)
{
    auto* param = p.valueTreeState.getParameter (id);
    jassert (param != nullptr);
    return *param;
}

// Sets a parameter as the host's automation does.
inline void automate (MarlekAudioProcessor& p, const char* id, float plainValue)
{
    auto& param = parameter (p, id);
    param.setValueNotifyingHost (param.convertTo0to1 (plainValue));
}
} // namespace marlek::test
