#pragma once

#include <juce_core/juce_core.h>

namespace marlek::gui
{
// True for an absolute http or https address without spaces, control, format
// or separator characters and without stray UTF-16 surrogates: the only kind
// of link the pedal hands to the web browser. Letters of any script may stay.
bool isOpenableWebLink (const juce::String& url);

// Opens the link in the default web browser when it is openable; anything
// else is ignored. Links can come from the downloaded feed, so they never pass
// through a shell and never name a local program.
bool openWebLink (const juce::String& url);

#if JUCE_LINUX || JUCE_BSD
// Starts xdg-open with the text as its one argument, without a shell, and
// does not wait for it; true when the opener was started.
bool startXdgOpen (const juce::String& argument);
#endif
} // namespace marlek::gui
