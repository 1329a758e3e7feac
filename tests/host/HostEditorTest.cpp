#include "host/HostedPlugin.h"

#include "support/MessagePump.h"

using namespace marlek::test;

TEST (HostedVst3, opensAndClosesThePedalEditorAtItsInitialSize)
{
    auto plugin = createHostedInstance();
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (plugin->hasEditor());

    // Open and close twice: the second view must be built afresh after the first one's teardown.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (plugin->getActiveEditor(), editor.get());
        EXPECT_EQ (editor->getWidth(), 720);
        EXPECT_EQ (editor->getHeight(), 660);

        // Automation while the view is open reaches the plug-in's own editor without trouble.
        if (auto* drive = findHostedParameter (*plugin, "Drive"))
            drive->setValueNotifyingHost (0.9f);
        pumpMessagesFor (120);

        editor.reset();
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    }
}
