#pragma once

// Builds plug-in state blocks by hand, framed as the processor writes them: the
// magic number, the text's length, the text and a zero byte.
#include <juce_core/juce_core.h>

#include <string>

namespace marlek::test
{
inline juce::MemoryBlock framedBytes (const void* bytes, size_t size)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) size);
    out.write (bytes, size);
    out.writeByte (0);
    return block;
}

inline juce::MemoryBlock framed (const juce::String& text) { return framedBytes (text.toRawUTF8(), text.getNumBytesAsUTF8()); }
inline juce::MemoryBlock framed (const std::string& bytes) { return framedBytes (bytes.data(), bytes.size()); }
inline juce::MemoryBlock framed (const char* text) { return framed (juce::String (text)); }
} // namespace marlek::test
