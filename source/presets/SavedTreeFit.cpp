#include "presets/SavedTreeFit.h"

#include "presets/UntrustedXml.h"

#include <algorithm>

namespace marlek
{
namespace
{
const juce::Identifier parameterType { "PARAM" };
const juce::Identifier idProperty { "id" };

// The foreign content in document order: properties first, as the writer puts them, then children.
struct ForeignContent
{
    std::vector<juce::Identifier> properties;
    std::vector<int> childIndices;

    size_t size() const { return properties.size() + childIndices.size(); }
};

ForeignContent foreignContentOf (const juce::ValueTree& tree, const OwnContent& own)
{
    ForeignContent foreign;
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        if (std::find (own.properties.begin(), own.properties.end(), name) == own.properties.end())
            foreign.properties.push_back (name);
    }
    for (int i = 0; i < tree.getNumChildren(); ++i)
        if (std::find (own.children.begin(), own.children.end(), tree.getChild (i)) == own.children.end())
            foreign.childIndices.push_back (i);
    return foreign;
}

// A copy of the tree that keeps only the first `kept` items of its foreign content.
juce::ValueTree withFirstForeignItems (const juce::ValueTree& tree, const ForeignContent& foreign, size_t kept)
{
    auto copy = tree.createCopy();
    for (auto i = foreign.size(); i-- > kept;)
    {
        if (i < foreign.properties.size())
            copy.removeProperty (foreign.properties[i], nullptr);
        else
            copy.removeChild (foreign.childIndices[i - foreign.properties.size()], nullptr);
    }
    return copy;
}
} // namespace

std::vector<juce::ValueTree> parameterValueChildren (const juce::ValueTree& tree, const juce::AudioProcessor& processor)
{
    std::vector<juce::ValueTree> children;
    for (const auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const juce::var id (ranged->getParameterID());
        for (int i = tree.getNumChildren(); --i >= 0;)
        {
            const auto child = tree.getChild (i);
            if (child.hasType (parameterType) && child.getProperty (idProperty) == id)
            {
                children.push_back (child);
                break;
            }
        }
    }
    return children;
}

bool dropForeignContentThatDoesNotFit (juce::ValueTree& tree, const OwnContent& own,
                                       const std::function<juce::String (const juce::ValueTree&)>& writtenText)
{
    const auto fits = [&writtenText] (const juce::ValueTree& candidate)
    { return isSafeToParseXml (writtenText (candidate)); };

    if (fits (tree))
        return true;

    // Each further item only adds to the text, so the items that fit form a prefix and the
    // longest one is found by halving.
    const auto foreign = foreignContentOf (tree, own);
    auto bare = withFirstForeignItems (tree, foreign, 0);
    if (! fits (bare))
    {
        tree = bare;
        return false;
    }

    size_t fitting = 0, failing = foreign.size();
    while (failing - fitting > 1)
    {
        const auto middle = fitting + (failing - fitting) / 2;
        if (fits (withFirstForeignItems (tree, foreign, middle)))
            fitting = middle;
        else
            failing = middle;
    }

    tree = withFirstForeignItems (tree, foreign, fitting);
    return true;
}
} // namespace marlek
