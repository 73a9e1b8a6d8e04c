/*
 * Reads time from whichever clock is installed through an atomic pointer, or from a built-in
 * system clock while none is installed.
 */
#include "clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <atomic>

namespace {
class SystemClock : public Clock {
public:
    SystemClock() { m_timer.start(); }
    qint64 time() override { return QDateTime::currentSecsSinceEpoch(); }
    // Wraps to 0 after 2^32 ms, about 49.7 days.
    quint32 tickCount() override { return quint32(m_timer.elapsed()); }
private:
    QElapsedTimer m_timer;
};
std::atomic<Clock*> g_clock{nullptr};
} // namespace

Clock& Clock::instance() {
    static SystemClock system;
    Clock* c = g_clock.load();
    return c ? *c : system;
}

Clock* Clock::install(Clock* c) { return g_clock.exchange(c); }
