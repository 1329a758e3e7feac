#include "gui/common/WebLink.h"

#include "gui/common/UnicodeCategories.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <cstdlib>
 #include <fcntl.h>
 #include <string>
 #include <sys/resource.h>
 #include <sys/syscall.h>
 #include <sys/types.h>
 #include <sys/wait.h>
 #include <unistd.h>
 #include <vector>
#endif

namespace marlek::gui
{
bool isOpenableWebLink (const juce::String& url)
{
    if (! (url.startsWithIgnoreCase ("https://") || url.startsWithIgnoreCase ("http://")))
        return false;

    // The authority (host, port, user) ends where the path, query or fragment starts. Browsers
    // read a backslash in it as a slash, other readers as part of the host, so the two would
    // disagree on where the link leads.
    const auto rest = url.fromFirstOccurrenceOf ("://", false, false);
    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);
    if (authority.isEmpty() || authority.containsChar ('\\'))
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
namespace
{
// One past the highest descriptor the process can hold, for closing them one
// by one where the kernel cannot close a range.
int descriptorLimit()
{
    constexpr rlim_t ceiling = 1 << 20; // the kernel's own default maximum
    rlimit limit {};
    if (getrlimit (RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > ceiling)
        return (int) ceiling;
    return (int) limit.rlim_cur;
}

// Runs in the forked child: system calls only, nothing that allocates or locks.
// Every descriptor above the standard three is closed except `keep`.
void closeDescriptorsAbove2Except (int keep, int limit)
{
   #ifdef SYS_close_range
    const bool closed = keep < 3 ? syscall (SYS_close_range, 3u, ~0u, 0u) == 0
                                 : (keep == 3 || syscall (SYS_close_range, 3u, (unsigned) keep - 1, 0u) == 0)
                                       && syscall (SYS_close_range, (unsigned) keep + 1, ~0u, 0u) == 0;
    if (closed)
        return;
   #endif
    for (int fd = 3; fd < limit; ++fd)
        if (fd != keep)
            close (fd);
}

// Every place the opener may live, in PATH order, as execvp would search them;
// an empty PATH entry (the current folder) is skipped.
std::vector<std::string> openerCandidates (const char* programName)
{
    const char* path = std::getenv ("PATH");
    const std::string folders = path != nullptr ? path : "/bin:/usr/bin";
    std::vector<std::string> candidates;
    for (size_t begin = 0; begin <= folders.size();)
    {
        auto end = folders.find (':', begin);
        if (end == std::string::npos)
            end = folders.size();
        if (end > begin)
            candidates.push_back (folders.substr (begin, end - begin) + "/" + programName);
        begin = end + 1;
    }
    return candidates;
}
} // namespace

bool startXdgOpen (const juce::String& argument)
{
    // JUCE's own launchers run the address or path through /bin/sh; hand it to
    // xdg-open as a plain argument instead. The intermediate child exits as
    // soon as the opener is running, so the opener is never left as our zombie.
    //
    // A browser started here can outlive the host, so it must not inherit the
    // host's descriptors (audio devices, project files, sockets): the child
    // closes all but the standard three before exec. Between fork and exec a
    // multi-threaded host's child may only make system calls, so everything
    // the child needs is made here first.
    //
    // The opener's child tells the intermediate child whether it started
    // through a pipe that closes itself on a successful exec: end of file
    // means started, a byte means no candidate could be run. The intermediate
    // child passes that on as its exit status, 1 also when its fork failed.
    std::string programName = "xdg-open";
    std::string text = argument.toStdString();
    char* const arguments[] = { programName.data(), text.data(), nullptr };
    const auto candidates = openerCandidates (programName.c_str());
    const int limit = descriptorLimit();

    int report[2] = { -1, -1 };
    if (pipe2 (report, O_CLOEXEC) != 0)
        return false;

    const pid_t child = fork();
    if (child == 0)
    {
        setsid();
        const pid_t opener = fork();
        if (opener == 0)
        {
            closeDescriptorsAbove2Except (report[1], limit);
            for (const auto& candidate : candidates)
                execv (candidate.c_str(), arguments);
            const char notStarted = 1;
            [[maybe_unused]] const auto written = write (report[1], &notStarted, 1);
            _exit (127);
        }
        close (report[1]);
        if (opener < 0)
            _exit (1);
        char answer = 0;
        ssize_t got;
        do
            got = read (report[0], &answer, 1);
        while (got < 0 && errno == EINTR);
        _exit (got == 0 ? 0 : 1);
    }
    close (report[0]);
    close (report[1]);
    if (child < 0)
        return false;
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
