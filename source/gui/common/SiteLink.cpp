#include "gui/common/SiteLink.h"

#include "feed/SiteSettings.h"
#include "gui/common/WebLink.h"

#include <string>

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <sys/types.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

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
        case SiteLink::root:       break;
    }
    return { "/", nullptr };
}

void startFolderBrowser (const juce::File& folder)
{
#if JUCE_LINUX || JUCE_BSD
    // File::startAsProcess hands the path to /bin/sh; give it to xdg-open as
    // one argument instead. The intermediate child exits at once, so the
    // opener is never left behind as our zombie.
    const std::string path = folder.getFullPathName().toStdString();
    const pid_t child = fork();
    if (child < 0)
        return;
    if (child == 0)
    {
        setsid();
        if (fork() == 0)
        {
            execlp ("xdg-open", "xdg-open", path.c_str(), (char*) nullptr);
            _exit (127);
        }
        _exit (0);
    }
    // A signal arriving meanwhile must not leave the intermediate child unreaped.
    while (waitpid (child, nullptr, 0) < 0 && errno == EINTR)
    {
    }
#else
    folder.startAsProcess();
#endif
}
} // namespace

juce::String buildSiteLink (SiteLink kind, const juce::String& campaign)
{
    const auto site = pathOf (kind);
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
