#include "gui/common/WebLink.h"

#if JUCE_LINUX || JUCE_BSD
 #include <sys/types.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace marlek::gui
{
bool isOpenableWebLink (const juce::String& url)
{
    if (! (url.startsWithIgnoreCase ("https://") || url.startsWithIgnoreCase ("http://")))
        return false;

    const auto rest = url.fromFirstOccurrenceOf ("://", false, false);
    if (rest.isEmpty() || rest.startsWithChar ('/'))
        return false;

    for (auto p = url.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

bool openWebLink (const juce::String& url)
{
    if (! isOpenableWebLink (url))
        return false;

#if JUCE_LINUX || JUCE_BSD
    // JUCE's own launcher runs the address through /bin/sh; hand it to
    // xdg-open as a plain argument instead. The intermediate child exits at
    // once so the browser process is never left as our zombie.
    const std::string address = url.toStdString();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        setsid();
        if (fork() == 0)
        {
            execlp ("xdg-open", "xdg-open", address.c_str(), (char*) nullptr);
            _exit (127);
        }
        _exit (0);
    }
    int status = 0;
    waitpid (child, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
#else
    return juce::URL (url).launchInDefaultBrowser();
#endif
}
} // namespace marlek::gui
