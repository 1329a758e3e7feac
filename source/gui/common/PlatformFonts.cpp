/*
 * Chooses between an installed font family and a typeface bundled in the binary. makePlatformFont
 * first checks the system's family names, then maps the family and style to a Standin value, and
 * gets that face from a shared cache which loads it on first request. If no face results, the
 * named font is requested from JUCE after all.
 */
#include "gui/common/PlatformFonts.h"

#include "MarlekFonts.h"

#include <array>

namespace marlek::gui
{
namespace
{
// The values index both the data table in loadStandin and the cache array, so their order must
// match the table's rows; count must stay last because it sizes the array.
enum class Standin
{
    condensedRegular,
    condensedMedium,
    condensedBold,
    monoRegular,
    monoBold,
    handRegular,
    handBold,
    count
};

juce::Typeface::Ptr loadStandin (Standin which)
{
    struct Data
    {
        const char* bytes;
        int size;
    };
    static const Data table[] {
        { MarlekFonts::RobotoCondensedRegular_ttf, MarlekFonts::RobotoCondensedRegular_ttfSize },
        { MarlekFonts::RobotoCondensedMedium_ttf, MarlekFonts::RobotoCondensedMedium_ttfSize },
        { MarlekFonts::RobotoCondensedBold_ttf, MarlekFonts::RobotoCondensedBold_ttfSize },
        { MarlekFonts::LiberationMonoRegular_ttf, MarlekFonts::LiberationMonoRegular_ttfSize },
        { MarlekFonts::LiberationMonoBold_ttf, MarlekFonts::LiberationMonoBold_ttfSize },
        { MarlekFonts::ComicNeueRegular_otf, MarlekFonts::ComicNeueRegular_otfSize },
        { MarlekFonts::ComicNeueBold_otf, MarlekFonts::ComicNeueBold_otfSize },
    };
    const auto& d = table[(int) which];
    return juce::Typeface::createSystemTypefaceFor (d.bytes, (size_t) d.size);
}

// Each stand-in is parsed once and shared by every font made from it. The
// set is released when JUCE shuts down, together with JUCE's own font caches.
class StandinTypefaces : private juce::DeletedAtShutdown
{
public:
    // Clears the singleton pointer so that it does not dangle after deletion.
    ~StandinTypefaces() override { clearSingletonInstance(); }

    juce::Typeface::Ptr get (Standin which)
    {
        // The lock covers the test and the load together, so two threads cannot load the same face
        // twice. A load that gave null is tried again on the next request.
        const juce::ScopedLock sl (lock);
        auto& face = faces[(size_t) which];
        if (face == nullptr)
            face = loadStandin (which);
        return face;
    }

    JUCE_DECLARE_SINGLETON (StandinTypefaces, false)

private:
    juce::CriticalSection lock;
    std::array<juce::Typeface::Ptr, (size_t) Standin::count> faces;
};

JUCE_IMPLEMENT_SINGLETON (StandinTypefaces)

juce::Typeface::Ptr standinTypeface (Standin which)
{
    return StandinTypefaces::getInstance()->get (which);
}

bool styleIsBold (const juce::String& style)
{
    // "SemiBold" contains "Bold", so it has to be ruled out: "Bold Condensed" is bold, while
    // "SemiBold Condensed" is not and gets the medium face in findStandin.
    return style.containsIgnoreCase ("Bold") && ! style.containsIgnoreCase ("SemiBold");
}

bool findStandin (const juce::String& familyName, const juce::String& style, Standin& result)
{
    if (familyName == "Bahnschrift")
    {
        if (styleIsBold (style))
            result = Standin::condensedBold;
        else if (style.containsIgnoreCase ("SemiBold"))
            result = Standin::condensedMedium;
        else
            result = Standin::condensedRegular;
        return true;
    }
    if (familyName == "Courier New")
    {
        result = styleIsBold (style) ? Standin::monoBold : Standin::monoRegular;
        return true;
    }
    if (familyName == "Segoe Print")
    {
        result = styleIsBold (style) ? Standin::handBold : Standin::handRegular;
        return true;
    }
    // result is left untouched here, so callers must check the return value first.
    return false;
}
} // namespace

bool isTypefaceInstalled (const juce::String& familyName)
{
    // Scanning the system's fonts is slow; the set does not change while we run.
    static const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    return installed.contains (familyName);
}

juce::Font makePlatformFont (const juce::String& familyName, const juce::String& style, float height)
{
    Standin standin {};
    if (isTypefaceInstalled (familyName) || ! findStandin (familyName, style, standin))
        return juce::Font (familyName, style, height);

    if (auto face = standinTypeface (standin))
        return juce::Font (face).withHeight (height);

    return juce::Font (familyName, style, height);
}
} // namespace marlek::gui
