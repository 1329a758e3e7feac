#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace marlek
{
// The whole content of a regular file (a link to one counts), or nothing when the file is
// missing, unreadable, larger than maxBytes, or something else that only looks like a file:
// opening a named pipe to read waits for a writer that may never come, and a device may
// never end.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes);
} // namespace marlek
