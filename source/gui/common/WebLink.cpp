#include "gui/common/WebLink.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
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

#if JUCE_LINUX || JUCE_BSD
bool startXdgOpen (const juce::String& argument)
{
    // JUCE's own launchers run the address or path through /bin/sh; hand it to
    // xdg-open as a plain argument instead. The intermediate child exits at
    // once so the opener is never left as our zombie.
    const std::string text = argument.toStdString();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        setsid();
        if (fork() == 0)
        {
            execlp ("xdg-open", "xdg-open", text.c_str(), (char*) nullptr);
            _exit (127);
        }
        _exit (0);
    }
    // A signal arriving meanwhile must not leave the intermediate child unreaped.
    int status = 0;
    pid_t reaped;
    do
        reaped = waitpid (child, &status, 0);
    while (reaped < 0 && errno == EINTR);
    return reaped == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
#endif

bool openWebLink (const juce::String& url)
{
    if (! isOpenableWebLink (url))
        return false;

#if JUCE_LINUX || JUCE_BSD
    return startXdgOpen (url);
#else
    return juce::URL (url).launchInDefaultBrowser();
#endif
}
} // namespace marlek::gui
