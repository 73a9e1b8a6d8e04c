/*
 * Writes a folder list on a background thread while the caller goes on changing it. A change count
 * noted at each start tells afterwards whether the file still matches the list. The paced writer
 * first collects an ended write, then starts the next once the list has changed and the interval
 * has passed; its Flush waits and writes what remains.
 */
#include "model/folderlist/folderlistwriter.h"

#include "model/folderlist/ruvofileinfodoc.h"
#include "model/fileops/fileops.h"

#include "framework/fileutil.h"

#include <QByteArray>

#include <chrono>

FolderListWriter::~FolderListWriter() {
    if (m_write.valid()) m_write.wait();
}

void FolderListWriter::Start(CRuvoFileInfoDoc* list) {
    // There is one future for one write, so the earlier write is collected before its place is
    // reused.
    Finish(list);
    if (!list) return;
    const QString path = list->GetPathName();
    // The entries are copied here; their bytes are made, and written, on the writer's thread.
    std::function<bool(QByteArray*)> bytesOf = path.isEmpty() ? nullptr : list->SavedBytesLater(path);
    if (!bytesOf) return;
    m_path = path;
    m_changes = list->ChangeCount();
    m_write = std::async(std::launch::async, [path, bytesOf = std::move(bytesOf)] {
        QByteArray bytes;
        return bytesOf(&bytes) && FileOps::WriteWhole(path, bytes);
    });
}

bool FolderListWriter::Finish(CRuvoFileInfoDoc* list) {
    if (!m_write.valid()) return false;
    // The get() call empties the future, so Running() answers false from here on.
    const bool written = m_write.get();
    // The list stays changed until a write of exactly what it holds has succeeded: whatever saves it
    // meanwhile writes the same entries.
    if (written && list && list->GetPathName() == m_path && list->ChangeCount() == m_changes)
        list->SetModifiedFlag(false);
    return written;
}

bool FolderListWriter::Ended() const {
    return m_write.valid() && m_write.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// ---------------------------------------------------------------------------------------------

int& PacedListWriter::IntervalMs() {
    static int interval = 250;
    return interval;
}

bool PacedListWriter::changedSinceStart() const {
    return m_list && m_list->IsModified() && (!m_everStarted || m_list->ChangeCount() != m_started);
}

void PacedListWriter::start() {
    // Runs before the count is taken because it may change the list, and those changes belong to
    // this write.
    if (beforeWrite) beforeWrite();
    m_everStarted = true;
    // Noted even when Start begins nothing, so Poll does not try again until the list changes.
    m_started = m_list->ChangeCount();
    m_sinceStart.start();
    m_writer.Start(m_list);
}

void PacedListWriter::takeIn() {
    if (!m_writer.Finish(m_list)) return;
    m_written = m_started;
    if (onWritten) onWritten(m_written);
}

void PacedListWriter::Poll() {
    if (!m_list) return;
    if (m_writer.Ended()) takeIn();
    if (m_writer.Running() || !changedSinceStart()) return;
    if (m_sinceStart.elapsed() < IntervalMs()) return;
    start();
}

bool PacedListWriter::Flush() {
    if (!m_list) return false;
    takeIn();
    if (changedSinceStart()) {
        start();
        takeIn();
    }
    return !m_list->IsModified();
}
