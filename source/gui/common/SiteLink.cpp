/*
 * Builds tagged addresses on the product site and passes links and folders to the system. openLink
 * and openFolder check their argument first and then call the function held in ExternalOpeners, so
 * a replaced opener receives just what passed the check.
 */
#include "gui/common/SiteLink.h"

#include "feed/SiteSettings.h"
#include "gui/common/WebLink.h"

namespace marlek::gui
{
namespace
{
struct SitePath
{
    const char* path;
    const char* fragment;
};

SitePath pathOf (SiteLink kind)
{
    switch (kind)
    {
        case SiteLink::home:       return { "/marlek/", nullptr };
        case SiteLink::presets:    return { "/marlek/presets/", nullptr };
        case SiteLink::spotify:    return { "/go/spotify", nullptr };
        case SiteLink::appleMusic: return { "/go/apple-music", nullptr };
        case SiteLink::youtube:    return { "/go/youtube", nullptr };
        case SiteLink::instagram:  return { "/go/instagram", nullptr };
        case SiteLink::download:   return { "/marlek/", "download" };
        // root leaves the switch and shares the final return, which also serves a value outside
        // the enum.
        case SiteLink::root:       break;
    }
    return { "/", nullptr };
}

void startFolderBrowser (const juce::File& folder)
{
#if JUCE_LINUX || JUCE_BSD
    // File::startAsProcess hands the path to /bin/sh; xdg-open gets it as one argument.
    startXdgOpen (folder.getFullPathName());
#else
    folder.startAsProcess();
#endif
}
} // namespace

juce::String buildSiteLink (SiteLink kind, const juce::String& campaign)
{
    const auto site = pathOf (kind);
    // The campaign is inserted unescaped, so it must already be fit for a query, as "update" is.
    // The fragment is appended last, because anything after "#" would no longer belong to the
    // query.
    auto link = juce::String (siteBaseUrl) + site.path
              + "?utm_source=marlek&utm_medium=plugin&utm_campaign=" + campaign;
    if (site.fragment != nullptr)
        link << "#" << site.fragment;
    return link;
}

void openLink (const juce::String& url)
{
    if (! isOpenableWebLink (url))
        return;
    // An empty std::function tests false, so clearing an opener turns that action off.
    if (auto& open = ExternalOpeners::get().openUrl)
        open (url);
}

void openFolder (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;
    if (auto& open = ExternalOpeners::get().openFolder)
        open (folder);
}

ExternalOpeners& ExternalOpeners::get()
{
    static ExternalOpeners openers { [] (const juce::String& url) { openWebLink (url); },
                                     startFolderBrowser };
    return openers;
}
} // namespace marlek::gui
