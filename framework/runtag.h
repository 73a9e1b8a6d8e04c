#pragma once
// Which run of the program made something that outlives it (a temporary beside a target, the photo
// browser's cache folder), written into its name so that a later run can tell whether the run that
// made it has ended.
//
// The tag is "<host>-<boot>-<pidns>-<pid>-<start>": 8, 8, 8, 8 and 12 lower-case hex digits, 48
// bytes: a hash of the machine's id, a hash of the boot's id, the process (pid) namespace, the
// process id and the process's start in clock ticks since boot. 0 in a field is what the run could
// not read of itself.
//
// Where the machine has no boot id, the boot is told by its time (btime of the kernel's figures),
// which moves when the clock is set: a run of another such boot of this machine and pid namespace is
// then judged by its process alone (an id and start that no living process has), never by the
// record. Where the pid namespace cannot be read, the start of the namespace's first process stands
// for it.
//
// A run counts as ended only when this run can tell for sure:
// - of this machine, this boot and this pid namespace: no living process has its id and start (a
//   zombie has ended);
// - of this machine and an earlier boot that this machine's boot record lists (keepBootRecord): every
//   process of that boot has ended with it.
// Everything else counts as live: another machine; another boot the record does not list (a clone of
// the machine, a sandbox with a kernel of its own); another pid namespace of this boot (a container or
// sandbox sharing the folder, whose processes this one cannot see); a field that is 0 here or there.
#include <QString>
#include <QStringView>
#include <optional>

namespace FileUtil {

struct RunTag {
    quint32 host = 0;
    quint32 boot = 0;
    quint32 pidNamespace = 0;
    quint32 pid = 0;
    quint64 start = 0;  // 48 bits

    static constexpr int kLength = 48;

    // This run (read once, and again in a child made by fork).
    static RunTag current();
    QString toString() const;
    // The tag text holds exactly (no more, no less); nothing when it is not of the form.
    static std::optional<RunTag> parse(QStringView text);
    // Whether the run has ended, as above.
    bool hasEnded() const;
    // Whether this run can tell any run as ended: it knows its machine, boot, pid namespace and
    // start. Without, every temporary counts as live and stays.
    static bool canTellEnded();

    bool operator==(const RunTag&) const = default;
};

// Where a run reads what tells it apart: the boot's id, the kernel's figures (for btime), the link
// naming its pid namespace and the stat of that namespace's first process. The system's files by
// default; tests point them elsewhere. Setting them makes this run read itself again.
struct RunTagSources {
    QString bootId = QStringLiteral("/proc/sys/kernel/random/boot_id");
    QString kernelStat = QStringLiteral("/proc/stat");
    QString pidNamespace = QStringLiteral("/proc/self/ns/pid");
    QString firstProcess = QStringLiteral("/proc/1/stat");
};
void setRunTagSources(const RunTagSources& sources);

// Keeps this machine's record of the boots it has run the program in, at path (a file of the program
// folder, named at start-up): this boot is added, and the boots listed count as this machine's
// earlier ones from now on. The record is kept and believed only on a file system of this machine
// (a network or user-space file system may be shared with a clone of it). An empty path forgets it.
void keepBootRecord(const QString& path);
// The record's path as given (empty: none).
QString bootRecord();

} // namespace FileUtil
