#include "presets/PresetFiles.h"
#include "presets/PresetTestSupport.h"
#include "presets/UntrustedXml.h"

#include <gtest/gtest.h>

using namespace marlek;
using namespace marlek::test;

namespace
{
juce::String elementsInOneAttribute (int count)
{
    return "<MarlekPreset name=\"" + juce::String::repeatedString ("<a>", count - 1) + "\"/>";
}
} // namespace

TEST (UntrustedXml, presetsPassAndOnlyTypeDeclarationsOrElementFloodsAreRefused)
{
    MarlekAudioProcessor processor;
    struct Case
    {
        const char* label;
        juce::String text;
        bool safe;
    };
    const Case cases[] = {
        { "a written preset", buildPresetXml (processor.valueTreeState, "Name", "User"), true },
        { "comments and character data",
          "<?xml version=\"1.0\"?><!-- note --><MarlekPreset><![CDATA[<<<]]><MarlekParameters/></MarlekPreset>", true },
        { "the most elements allowed", elementsInOneAttribute (largestXmlElementCount), true },
        { "one element more, even hidden in an attribute", elementsInOneAttribute (largestXmlElementCount + 1), false },
        { "deep nesting", deeplyNestedPresetText (largestXmlElementCount), false },
        { "a document type", selfExpandingPresetText(), false },
        { "a document type without entities", "<!DOCTYPE MarlekPreset><MarlekPreset/>", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (isSafeToParseXml (c.text), c.safe);
        EXPECT_EQ (parseUntrustedXml (c.text) != nullptr, c.safe);
    }
}
