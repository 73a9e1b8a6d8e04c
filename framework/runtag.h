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

    bool operator==(const RunTag&) const = default;
};

// Keeps this machine's record of the boots it has run the program in, at path (a file of the program
// folder, named at start-up): this boot is added, and the boots listed count as this machine's
// earlier ones from now on. The record is kept and believed only on a file system of this machine
// (a network or user-space file system may be shared with a clone of it). An empty path forgets it.
void keepBootRecord(const QString& path);
// The record's path as given (empty: none).
QString bootRecord();

} // namespace FileUtil
