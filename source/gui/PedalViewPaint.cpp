#include "gui/PedalView.h"

#include "gui/face/FaceCache.h"

// The face is one cached picture at the display's pixel density; children draw
// the controls on top. Rendering it again happens only when the density crosses
// a quarter step, and the high-quality stretch fits the image to the exact size.
void PedalView::paint (juce::Graphics& g)
{
    const float physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& face = marlek::gui::cachedPedalFace (faceCache, faceCacheScale, physicalScale);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (face, getLocalBounds().toFloat());
}
