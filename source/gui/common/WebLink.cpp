#include "gui/common/WebLink.h"

#include "gui/common/UnicodeCategories.h"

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

    // Text from the feed's JSON escapes may hold UTF-16 surrogates as code points of their
    // own: a high one directly followed by a low one stands for one character, any other is
    // not text at all.
    for (auto p = url.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (isLowSurrogate (c))
            return false;

        if (isHighSurrogate (c))
        {
            if (! isLowSurrogate (*p))
                return false;
            c = 0x10000 + ((c - 0xd800) << 10) + (p.getAndAdvance() - 0xdc00);
        }

        if (isControlFormatOrSeparator (c))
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
