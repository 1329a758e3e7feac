#pragma once

// A top-level window without a window system: a component on JUCE's desktop
// whose peer is a stand-in that reports itself focused and paints nowhere.
// Components inside it are showing, so keyboard focus moves as on a real
// desktop, and pointer events fed through the peer reach them as JUCE would
// deliver them. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

namespace marlek::test
{
class HeadlessPeer final : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& c, int flags) : juce::ComponentPeer (c, flags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

private:
    juce::Rectangle<int> bounds;
};

// A window without a window system has no mouse cursor to set: JUCE would ask
// the X server to show one whenever the pointer enters a component. Set as the
// default look-and-feel while pointer events go through a headless window.
struct NoCursorLookAndFeel : juce::LookAndFeel_V4
{
    juce::MouseCursor getMouseCursorFor (juce::Component&) override { return juce::MouseCursor::NormalCursor; }
};

class HeadlessWindow final : public juce::Component
{
public:
    // Puts `content` at the window's origin and the window on the desktop.
    explicit HeadlessWindow (juce::Component& contentToShow) : content (contentToShow)
    {
        setSize (content.getWidth(), content.getHeight());
        addAndMakeVisible (content);
        setVisible (true);
        addToDesktop (0);
    }

    ~HeadlessWindow() override
    {
        removeFromDesktop();
        removeChildComponent (&content);
    }

    // Puts the mouse pointer over a point of the window, as a mouse move there
    // would. JUCE asks the window system where the pointer is (headless: at
    // (-1, -1)) rather than trusting the event, so the window is first moved
    // to put that point under the pointer.
    void hoverAt (juce::Point<float> where)
    {
        const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
        setTopLeftPosition ((pointer - where).roundToInt());
        if (auto* peer = getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pointer - getScreenPosition().toFloat(),
                                    juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, ++eventTime);
    }

    // A left-button press at one point of the window, dragged to another (which
    // may lie outside it) and released there, as the pointer would send it.
    void pressDragAndRelease (juce::Point<float> from, juce::Point<float> to)
    {
        auto* peer = getPeer();
        if (peer == nullptr)
            return;
        const auto send = [&] (juce::Point<float> where, juce::ModifierKeys buttons)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    eventTime += 100);
        };
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        send (from, {});
        send (from, left);
        send (from + (to - from) * 0.5f, left);
        send (to, left);
        send (to, {});
    }

    juce::ComponentPeer* createNewPeer (int styleWanted, void*) override { return new HeadlessPeer (*this, styleWanted); }

private:
    juce::Component& content;
    juce::int64 eventTime = 1000;
};
} // namespace marlek::test
