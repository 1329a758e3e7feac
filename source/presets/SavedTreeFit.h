#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace marlek
{
// The children of a parameter tree that hold the parameters' values: for each ranged parameter,
// the last direct "PARAM" child with its id, the one JUCE's parameter tree binds.
std::vector<juce::ValueTree> parameterValueChildren (const juce::ValueTree& tree, const juce::AudioProcessor& processor);

// What a save must keep of a tree whatever its size; everything else in the tree is foreign,
// also what the own children hold beyond their own properties.
struct OwnContent
{
    std::vector<juce::Identifier> properties;
    std::vector<juce::ValueTree> children; // direct children of the tree
    std::vector<juce::Identifier> childProperties;
};

// The own content of a copy of the parameter tree: the parameters' value children with their
// "id" and "value", and the given properties of the tree itself.
OwnContent parameterTreeContent (const juce::ValueTree& tree, const juce::AudioProcessor& processor,
                                 std::vector<juce::Identifier> treeProperties);

// Every load checks its text with isSafeToParseXml first, and a tree that a load accepted can
// write a text that fails it: JUCE's writer escapes ">" into four bytes and a quote into six,
// and a save adds what the load left out. So a save takes the foreign content out that would
// not fit: it is kept in the order it is written up to the first piece with which
// `writtenText` of the tree would fail; that piece and all after it are taken out. Returns
// false when even the tree without any foreign content fails (it is then left in that form).
bool dropForeignContentThatDoesNotFit (juce::ValueTree& tree, const OwnContent& own,
                                       const std::function<juce::String (const juce::ValueTree&)>& writtenText);
} // namespace marlek
