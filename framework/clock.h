#pragma once
// Time as the program reads it: seconds since 1970 (time()) and a millisecond tick. Tests install
// their own clock to make time-based ids and timeouts repeatable.
#include <QtGlobal>

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 time() = 0;        // seconds since 1970-01-01 UTC
    virtual quint32 tickCount() = 0;  // milliseconds since an arbitrary start

    static Clock& instance();
    // Installs c (not owned); nullptr restores the system clock. Returns the previous one.
    static Clock* install(Clock* c);
};

// A clock that stands still until told otherwise.
class FixedClock : public Clock {
public:
    explicit FixedClock(qint64 seconds = 0, quint32 tick = 0) : m_seconds(seconds), m_tick(tick) {}
    qint64 time() override { return m_seconds; }
    quint32 tickCount() override { return m_tick; }
    void set(qint64 seconds) { m_seconds = seconds; }
    void advance(qint64 seconds) { m_seconds += seconds; m_tick += quint32(seconds * 1000); }
    void setTick(quint32 tick) { m_tick = tick; }
private:
    qint64 m_seconds;
    quint32 m_tick;
};
