#pragma once
// Watches the calls on the disk (DiskCalls::hook) while it lives: each call in the order it was
// made, and a failure of the Nth call of a kind (optionally only on paths holding a text) with a
// given errno, as a full, failing or read-only disk gives it. For tests of the order in which
// changes reach the disk (what a power cut keeps) and of every failure branch. Calls made on other
// threads (a list written while a command goes on) are recorded too, in the order they were made.
#include "framework/diskcalls.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <mutex>

class DiskCallRecorder {
public:
    struct Entry {
        DiskCalls::Call call;
        QString path;
        QString other;
    };

    DiskCallRecorder() {
        DiskCalls::hook() = [this](DiskCalls::Call call, const QString& path, const QString& other) {
            std::lock_guard lock(m_mutex);
            m_calls.append({call, path, other});
            for (Failure& f : m_failures) {
                if (f.call != call || (!f.pathPart.isEmpty() && !path.contains(f.pathPart))) continue;
                if (++f.seen == f.nth || (f.sticky && f.seen > f.nth)) return f.error;
            }
            return 0;
        };
    }
    ~DiskCallRecorder() { DiskCalls::hook() = nullptr; }
    DiskCallRecorder(const DiskCallRecorder&) = delete;
    DiskCallRecorder& operator=(const DiskCallRecorder&) = delete;

    // The nth call (from 1) of kind call whose path holds pathPart fails with error; with sticky,
    // every one after it too (a disk that has gone).
    void failAt(DiskCalls::Call call, int nth, int error, const QString& pathPart = QString(), bool sticky = false) {
        m_failures.append({call, nth, error, pathPart, sticky, 0});
    }
    const QList<Entry>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    // "rename a -> b", "syncdir d", ...: for messages of a failed order test.
    QStringList lines() const {
        QStringList out;
        for (const Entry& e : m_calls)
            out << QStringLiteral("%1 %2%3").arg(QLatin1String(DiskCalls::callName(e.call)), e.path,
                                                  e.other.isEmpty() ? QString() : QStringLiteral(" -> ") + e.other);
        return out;
    }
    // Index of the first call of kind call on exactly path (or, for a rename, to it) at or after
    // from; -1 when none.
    int indexOf(DiskCalls::Call call, const QString& path, int from = 0) const {
        for (int i = from; i < m_calls.size(); ++i)
            if (m_calls[i].call == call && (m_calls[i].path == path || (call == DiskCalls::Rename && m_calls[i].other == path)))
                return i;
        return -1;
    }

private:
    struct Failure {
        DiskCalls::Call call;
        int nth;
        int error;
        QString pathPart;
        bool sticky;
        int seen;
    };
    std::mutex m_mutex;
    QList<Entry> m_calls;
    QList<Failure> m_failures;
};
