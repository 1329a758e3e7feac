#include "presets/SavedTreeFit.h"

#include "presets/UntrustedXml.h"

#include <algorithm>
#include <utility>

namespace marlek
{
namespace
{
const juce::Identifier parameterType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

// One piece of foreign content: a property of the tree (child < 0), a child of the tree, or a
// property or child of one of the tree's own children.
struct ForeignItem
{
    int child = -1;
    juce::Identifier property;
    int grandchild = -1;
};

template <typename Item>
bool contains (const std::vector<Item>& items, const Item& item)
{
    return std::find (items.begin(), items.end(), item) != items.end();
}

// The foreign content in the order the writer puts it out: the tree's properties, then each
// child, whose own children contribute their foreign properties and children in turn.
std::vector<ForeignItem> foreignContentOf (const juce::ValueTree& tree, const OwnContent& own)
{
    std::vector<ForeignItem> items;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (! contains (own.properties, tree.getPropertyName (i)))
            items.push_back ({ -1, tree.getPropertyName (i), -1 });

    for (int c = 0; c < tree.getNumChildren(); ++c)
    {
        const auto child = tree.getChild (c);
        if (! contains (own.children, child))
        {
            items.push_back ({ c, {}, -1 });
            continue;
        }
        for (int i = 0; i < child.getNumProperties(); ++i)
            if (! contains (own.childProperties, child.getPropertyName (i)))
                items.push_back ({ c, child.getPropertyName (i), -1 });
        for (int g = 0; g < child.getNumChildren(); ++g)
            items.push_back ({ c, {}, g });
    }
    return items;
}

// A copy of the tree that keeps only the first `kept` items of its foreign content. Items are
// taken out from the last, so the indices of those before stay valid.
juce::ValueTree withFirstForeignItems (const juce::ValueTree& tree, const std::vector<ForeignItem>& foreign, size_t kept)
{
    auto copy = tree.createCopy();
    for (auto i = foreign.size(); i-- > kept;)
    {
        const auto& item = foreign[i];
        auto owner = item.child < 0 ? copy : copy.getChild (item.child);
        if (item.property.isValid())
            owner.removeProperty (item.property, nullptr);
        else if (item.grandchild >= 0)
            owner.removeChild (item.grandchild, nullptr);
        else
            copy.removeChild (item.child, nullptr);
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

OwnContent parameterTreeContent (const juce::ValueTree& tree, const juce::AudioProcessor& processor,
                                 std::vector<juce::Identifier> treeProperties)
{
    return { std::move (treeProperties), parameterValueChildren (tree, processor), { idProperty, valueProperty } };
}

bool dropForeignContentThatDoesNotFit (juce::ValueTree& tree, const OwnContent& own,
                                       const std::function<juce::String (const juce::ValueTree&)>& writtenText)
{
    const auto fits = [&writtenText] (const juce::ValueTree& candidate)
    { return isSafeToParseXml (writtenText (candidate)); };

    if (fits (tree))
        return true;

    // Each further item only lengthens the text and adds to its counts (also where it makes
    // later attributes wrap sooner), so the items that fit form a prefix, found by halving.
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
