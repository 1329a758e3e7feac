#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace marlek::test
{
// A small HTTP/1.1 server on 127.0.0.1 and a free port, serving one connection at a
// time on its own thread. It answers every request with the configured status and
// body (at once or after a set delay), or accepts and then never answers (before the
// headers or halfway through the body), and counts the connections it accepts.
class LoopbackHttpServer : private juce::Thread
{
public:
    enum class Behaviour
    {
        answer,
        stallBeforeHeaders,
        stallInsideBody
    };

    LoopbackHttpServer() : Thread ("Feed test server")
    {
        // Port 0 lets the system pick a free port, which getBaseUrl reads back. This has to come
        // before startThread, as run waits on the listener at once.
        listening = listener.createListener (0, "127.0.0.1");
        startThread();
    }

    ~LoopbackHttpServer() override
    {
        // The thread must end before the listener closes and the members it uses are destroyed.
        // The 5 s are an upper limit; the loops look at threadShouldExit far more often.
        stopThread (5000);
        listener.close();
    }

    bool isListening() const { return listening; }

    juce::String getBaseUrl() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()); }

    void setAnswer (int status, const juce::String& body)
    {
        const juce::ScopedLock sl (settingsLock);
        // Also ends a stall set earlier by setBehaviour.
        behaviour = Behaviour::answer;
        answerStatus = status;
        answerBody = body;
    }

    void setBehaviour (Behaviour newBehaviour, const juce::String& body = {})
    {
        const juce::ScopedLock sl (settingsLock);
        behaviour = newBehaviour;
        answerStatus = 200;
        answerBody = body;
    }

    // Holds every answer back for this long after the request has arrived, as a slow site does.
    void setAnswerDelayMs (int delayMs) { answerDelayMs = delayMs; }

    int getConnectionCount() const { return connections.load(); }

    // Connections whose answer has been sent in full (or that are stalling as told).
    int getHandledCount() const { return handled.load(); }

    juce::String getLastRequestLine() const
    {
        const juce::ScopedLock sl (settingsLock);
        return lastRequestLine;
    }

    // A loopback port nothing listens on, so connecting to it is refused.
    static juce::String refusingBaseUrl()
    {
        juce::StreamingSocket probe;
        probe.createListener (0, "127.0.0.1");
        const auto port = probe.getBoundPort();
        probe.close();
        return "http://127.0.0.1:" + juce::String (port);
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            if (listener.waitUntilReady (true, 20) != 1)
                continue;

            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

            if (client == nullptr)
                continue;

            // Counted before anything is read, so a client that connects and sends nothing still
            // shows up.
            ++connections;
            serve (*client);
        }
    }

    void serve (juce::StreamingSocket& client)
    {
        juce::MemoryBlock request;
        char buffer[1024];

        while (! request.toString().contains ("\r\n\r\n"))
        {
            if (threadShouldExit())
                return;

            const auto ready = client.waitUntilReady (true, 20);

            if (ready < 0)
                return;

            if (ready == 0)
                continue;

            const auto bytesRead = client.read (buffer, (int) sizeof (buffer), false);

            if (bytesRead <= 0)
                return;

            request.append (buffer, (size_t) bytesRead);
        }

        Behaviour currentBehaviour;
        int status;
        juce::String body;
        {
            const juce::ScopedLock sl (settingsLock);
            lastRequestLine = request.toString().upToFirstOccurrenceOf ("\r\n", false, false);
            currentBehaviour = behaviour;
            status = answerStatus;
            body = answerBody;
        }

        if (currentBehaviour == Behaviour::stallBeforeHeaders)
            return holdUntilStopped();

        const auto answerAt = juce::Time::getMillisecondCounterHiRes() + answerDelayMs.load();

        while (juce::Time::getMillisecondCounterHiRes() < answerAt)
        {
            if (threadShouldExit())
                return;

            wait (10);
        }

        const auto bodyBytes = body.toStdString();
        juce::String head;
        head << "HTTP/1.1 " << status << (status == 200 ? " OK" : " Error") << "\r\n"
             << "Content-Type: application/json\r\n"
             << "Content-Length: " << (int) bodyBytes.size() << "\r\n"
             << "Connection: close\r\n\r\n";
        const auto headBytes = head.toStdString();
        writeAll (client, headBytes.data(), headBytes.size());

        if (currentBehaviour == Behaviour::stallInsideBody)
        {
            writeAll (client, bodyBytes.data(), bodyBytes.size() / 2);
            return holdUntilStopped();
        }

        writeAll (client, bodyBytes.data(), bodyBytes.size());
        ++handled;
    }

    // send() may take only part of a large answer.
    bool writeAll (juce::StreamingSocket& client, const char* data, size_t size)
    {
        while (size > 0)
        {
            if (threadShouldExit())
                return false;

            const auto ready = client.waitUntilReady (false, 20);

            if (ready < 0)
                return false;

            if (ready == 0)
                continue;

            // The cap also keeps the cast to int in range. A body of 200000 bytes takes at least
            // four writes.
            const auto written = client.write (data, (int) juce::jmin (size, (size_t) 65536));

            if (written < 0)
                return false;

            data += written;
            size -= (size_t) written;
        }

        return true;
    }

    void holdUntilStopped()
    {
        // Counted before the wait, so a test can tell that the stall has begun. The connection
        // stays open because serve does not return.
        ++handled;

        while (! threadShouldExit())
            wait (10);
    }

    juce::StreamingSocket listener;
    bool listening = false;

    // Guards behaviour, answerStatus, answerBody and lastRequestLine, which both threads use.
    juce::CriticalSection settingsLock;
    Behaviour behaviour = Behaviour::answer;
    int answerStatus = 200;
    juce::String answerBody { "{}" };
    juce::String lastRequestLine;

    std::atomic<int> answerDelayMs { 0 };
    std::atomic<int> connections { 0 };
    std::atomic<int> handled { 0 };
};
} // namespace marlek::test
