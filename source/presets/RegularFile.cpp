#include "presets/RegularFile.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace marlek
{
#if JUCE_WINDOWS
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes)
{
    if (! file.existsAsFile() || file.getSize() > (juce::int64) maxBytes)
        return std::nullopt;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;

    juce::MemoryBlock content;
    in.readIntoMemoryBlock (content, (ssize_t) maxBytes + 1);
    if (content.getSize() > maxBytes)
        return std::nullopt;
    return content;
}
#else
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes)
{
    // Opened without blocking and checked on the open descriptor, so that nothing can swap
    // a pipe in between the check and the read.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;

    std::optional<juce::MemoryBlock> result;
    struct stat info {};
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && (juce::uint64) info.st_size <= maxBytes)
    {
        // One byte more than fstat told, to notice a file that grew meanwhile.
        const auto expected = (size_t) info.st_size;
        juce::MemoryBlock content (expected + 1);
        size_t total = 0;
        bool failed = false;
        while (total < content.getSize())
        {
            const auto n = ::read (fd, static_cast<char*> (content.getData()) + total, content.getSize() - total);
            if (n > 0)
                total += (size_t) n;
            else if (n == 0)
                break;
            else if (errno != EINTR)
            {
                failed = true;
                break;
            }
        }

        if (! failed && total <= expected)
        {
            content.setSize (total);
            result = std::move (content);
        }
    }

    ::close (fd);
    return result;
}
#endif
} // namespace marlek
