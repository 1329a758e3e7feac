#pragma once

// Comparing a rendered image with its approved PNG under tests/approved/.
// With MARLEK_APPROVE=1 in the environment the rendering is written as the
// approved image instead. A failed comparison leaves the actual image and a
// difference image in the build folder and names them.
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace marlek::test
{
// How far a rendering may stray from its approved image, in two tiers on the
// premultiplied channels of each pixel. A pixel differs plainly when one
// channel is off by more than `plainLevels`, faintly when by more than
// `faintLevels`. Renderings on another machine with the same packages come out
// identical or move an anti-aliased edge pixel by a few levels here and there;
// a visible change to a drawing either changes a few pixels plainly (a glint,
// a letter, a lamp's colour) or a large area faintly (a soft shadow moved, a
// wear pattern of translucent specks reseeded).
struct ImageTolerance
{
    int plainLevels = 24;
    int plainPixels = 6;
    int faintLevels = 1;
    int faintPixels = 200;
};

inline bool approving()
{
    const char* value = std::getenv ("MARLEK_APPROVE");
    return value != nullptr && std::strcmp (value, "1") == 0;
}

inline juce::File approvedImageFile (const juce::String& name)
{
    return juce::File (MARLEK_APPROVED_DIR).getChildFile (name + ".png");
}

inline juce::File failedImageFolder()
{
    return juce::File (MARLEK_TEST_OUTPUT_DIR).getChildFile ("approved-failures");
}

inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}

// Opaque renderings are stored without an alpha channel: smaller files, same pixels.
inline juce::Image forStorage (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y).getAlpha() != 255)
                return image.convertedToFormat (juce::Image::ARGB);
    return image.convertedToFormat (juce::Image::RGB);
}

// The image as it comes back from its PNG file: translucent pixels are stored
// unpremultiplied, which moves faint ones by a level or two, so a rendering is
// compared after the same trip.
inline juce::Image asStored (const juce::Image& image)
{
    const auto stored = forStorage (image);
    if (! stored.hasAlphaChannel())
        return stored;
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (stored, png);
    return juce::ImageFileFormat::loadFrom (png.getData(), png.getDataSize());
}

struct ImageDifference
{
    int differingPixels = 0;      // plainly
    int faintlyDifferingPixels = 0;
    int largestChannelDifference = 0;
    juce::Image picture; // the actual image faded, differing pixels in full red
};

inline ImageDifference compareImages (const juce::Image& actual, const juce::Image& approved, ImageTolerance tolerance)
{
    ImageDifference result;
    result.picture = juce::Image (juce::Image::RGB, actual.getWidth(), actual.getHeight(), true);
    const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (approved, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (result.picture, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const auto pa = a.getPixelColour (x, y).getPixelARGB();
            const auto pb = b.getPixelColour (x, y).getPixelARGB();
            const int d = std::max ({ std::abs (pa.getAlpha() - pb.getAlpha()), std::abs (pa.getRed() - pb.getRed()),
                                      std::abs (pa.getGreen() - pb.getGreen()), std::abs (pa.getBlue() - pb.getBlue()) });
            result.largestChannelDifference = std::max (result.largestChannelDifference, d);
            const auto faded = juce::Colour (pa.getRed(), pa.getGreen(), pa.getBlue()).interpolatedWith (juce::Colours::white, 0.75f);
            result.faintlyDifferingPixels += d > tolerance.faintLevels ? 1 : 0;
            if (d > tolerance.plainLevels)
            {
                ++result.differingPixels;
                out.setPixelColour (x, y, juce::Colours::red);
            }
            else
            {
                out.setPixelColour (x, y, d > tolerance.faintLevels ? juce::Colours::blue : faded);
            }
        }
    return result;
}

namespace detail
{
inline ::testing::AssertionResult compareWithApproved (const juce::Image& actual, const juce::Image& approved,
                                                       const juce::String& name, const juce::String& approvedPath,
                                                       ImageTolerance tolerance)
{
    const auto failedActual = failedImageFolder().getChildFile (name + ".actual.png");
    const auto failedDifference = failedImageFolder().getChildFile (name + ".difference.png");
    failedActual.deleteFile();
    failedDifference.deleteFile();

    if (! approved.isValid())
        return ::testing::AssertionFailure() << "no approved image " << approvedPath
                                             << " (bash scripts/marlek.sh approve writes it)";

    if (approved.getBounds() != actual.getBounds())
    {
        writePng (forStorage (actual), failedActual);
        return ::testing::AssertionFailure() << name << " is " << actual.getWidth() << " x " << actual.getHeight()
                                             << ", approved " << approved.getWidth() << " x " << approved.getHeight()
                                             << "; actual image: " << failedActual.getFullPathName();
    }

    const auto difference = compareImages (asStored (actual), approved, tolerance);
    if (difference.differingPixels <= tolerance.plainPixels && difference.faintlyDifferingPixels <= tolerance.faintPixels)
        return ::testing::AssertionSuccess();

    writePng (forStorage (actual), failedActual);
    writePng (difference.picture, failedDifference);
    return ::testing::AssertionFailure()
           << name << ": " << difference.differingPixels << " pixels differ by more than " << tolerance.plainLevels
           << " levels (" << tolerance.plainPixels << " allowed), " << difference.faintlyDifferingPixels << " by more than "
           << tolerance.faintLevels << " (" << tolerance.faintPixels << " allowed); largest difference "
           << difference.largestChannelDifference << "\n  actual image:     " << failedActual.getFullPathName()
           << "\n  difference image: " << failedDifference.getFullPathName() << " (red: plainly, blue: faintly)";
}

inline bool samePixel (juce::PixelARGB a, juce::PixelARGB b)
{
    return a.getNativeARGB() == b.getNativeARGB();
}
} // namespace detail

// Compares `actual` with the approved image `name`, or approves it.
inline ::testing::AssertionResult matchesApprovedImage (const juce::Image& actual, const juce::String& name,
                                                        ImageTolerance tolerance = {})
{
    const auto approvedFile = approvedImageFile (name);
    if (approving())
    {
        if (writePng (forStorage (actual), approvedFile))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "could not write " << approvedFile.getFullPathName();
    }
    return detail::compareWithApproved (actual, juce::ImageFileFormat::loadFrom (approvedFile), name,
                                        approvedFile.getFullPathName(), tolerance);
}

// For an opaque rendering that differs from an approved base image in a few
// places (a state of the same view): the approved file `name` holds only the
// pixels that differ from the base, the rest transparent, which keeps it small
// and shows at a glance what the state changes. The comparison is over the
// whole image, base pixels included.
inline ::testing::AssertionResult matchesApprovedChanges (const juce::Image& actual, const juce::String& name,
                                                          const juce::String& baseName, ImageTolerance tolerance = {})
{
    const auto approvedFile = approvedImageFile (name);
    const auto base = juce::ImageFileFormat::loadFrom (approvedImageFile (baseName)).convertedToFormat (juce::Image::ARGB);
    if (! base.isValid() || base.getBounds() != actual.getBounds())
        return ::testing::AssertionFailure() << "the approved base image " << approvedImageFile (baseName).getFullPathName()
                                             << " is missing or of another size";

    if (approving())
    {
        juce::Image changes (juce::Image::ARGB, actual.getWidth(), actual.getHeight(), true);
        {
            const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData b (base, juce::Image::BitmapData::readOnly);
            juce::Image::BitmapData out (changes, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x)
                {
                    const auto pixel = a.getPixelColour (x, y);
                    if (pixel.getAlpha() != 255)
                        return ::testing::AssertionFailure() << name << " is not opaque at " << x << ", " << y;
                    if (! detail::samePixel (pixel.getPixelARGB(), b.getPixelColour (x, y).getPixelARGB()))
                        out.setPixelColour (x, y, pixel);
                }
        }
        if (writePng (changes, approvedFile))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "could not write " << approvedFile.getFullPathName();
    }

    const auto changes = juce::ImageFileFormat::loadFrom (approvedFile);
    if (! changes.isValid())
        return detail::compareWithApproved (actual, changes, name, approvedFile.getFullPathName(), tolerance);

    auto expected = base.createCopy();
    if (changes.getBounds() == expected.getBounds())
    {
        const juce::Image::BitmapData c (changes, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (expected, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (const auto pixel = c.getPixelColour (x, y); pixel.getAlpha() == 255)
                    out.setPixelColour (x, y, pixel);
    }
    return detail::compareWithApproved (actual, expected, name, approvedFile.getFullPathName(), tolerance);
}
} // namespace marlek::test
