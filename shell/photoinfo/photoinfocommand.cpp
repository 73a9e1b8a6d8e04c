/*
 * Edits photo information in one dialog, loaded from the first path, and writes the result to
 * every path. SaveWindowsOf and ReloadWindowsOf enclose each write, so that changes held in open
 * windows reach the file first and the windows then show the new contents. The first path alone
 * decides whether the list goes to s_xmlPhotoInfo instead.
 */
#include "shell/photoinfo/photoinfocommand.h"

#include "shell/photoinfo/photoinfodlg.h"
#include "shell/common/recordwindows.h"

#include "framework/prompt.h"
#include "framework/strings.h"
#include "framework/view.h"

#include <QFileInfo>

namespace {

enum { IDS_RECORD_UNREADABLE = 16001, IDS_PHOTO_INFO_NOT_WRITTEN = 16004 };

// self comes first, whether or not it is among the views showing path, and the contains test keeps
// it from being handled twice. Views that are no RecordCopy are skipped.
QList<CPhotoInfoCommand::RecordCopy*> copiesOf(const QString& path, CPhotoInfoCommand::RecordCopy* self)
{
    QList<CPhotoInfoCommand::RecordCopy*> out;
    if (self) out << self;
    for (View* v : RecordViewsShowing(path))
        if (auto* copy = dynamic_cast<CPhotoInfoCommand::RecordCopy*>(v); copy && !out.contains(copy)) out << copy;
    return out;
}

bool isDpd(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("DPD"), Qt::CaseInsensitive) == 0;
}

} // namespace

std::function<void(QWidget*, const QString&)> CPhotoInfoCommand::s_xmlPhotoInfo;
std::function<int(CPhotoInfoDlg&)> CPhotoInfoCommand::s_runDialog = [](CPhotoInfoDlg& dlg) { return dlg.DoModal(); };

bool CPhotoInfoCommand::SaveWindowsOf(const QString& path, RecordCopy* self)
{
    bool ok = true;
    // The save stands left of && so that every copy is saved even after one has failed.
    for (RecordCopy* copy : copiesOf(path, self)) ok = copy->SaveRecordCopy() && ok;
    return ok;
}

void CPhotoInfoCommand::ReloadWindowsOf(const QString& path, RecordCopy* self)
{
    for (RecordCopy* copy : copiesOf(path, self)) copy->ReloadRecordCopy();
}

QString CPhotoInfoCommand::Caption(bool xmlFolder)
{
    return xmlFolder ? QStringLiteral("XML写真情報を付ける") : QStringLiteral("写真情報を付ける");
}

bool CPhotoInfoCommand::CanRun(const QStringList& paths)
{
    if (paths.isEmpty()) return false;
    return !isDpd(paths.first()) || bool(s_xmlPhotoInfo);
}

bool CPhotoInfoCommand::Run(QWidget* parent, const QStringList& paths, RecordCopy* self)
{
    if (paths.isEmpty()) return false;
    if (isDpd(paths.first())) {
        if (s_xmlPhotoInfo) s_xmlPhotoInfo(parent, paths.first());
        // False even when the handler ran: true reports only records written below.
        return false;
    }
    CPhotoInfoDlg dlg(parent);
    if (!dlg.LoadFromFile(paths.first())) {
        Prompt::warn(Strings::get(IDS_RECORD_UNREADABLE), parent);
        return false;
    }
    if (s_runDialog(dlg) != CPhotoInfoDlg::IDOK) return false;

    QStringList failed;
    {
        // The inner block ends the wait cursor before the message appears.
        WaitCursor wait;
        for (const QString& path : paths) {
            // A window that could not save its changes keeps the record as it is: writing now and
            // reloading the window afterwards would throw those changes away.
            if (!SaveWindowsOf(path, self) || !dlg.SaveToFile(path)) {
                failed << path;
                continue;
            }
            ReloadWindowsOf(path, self);
        }
    }
    if (!failed.isEmpty())
        Prompt::warn(FormatText(Strings::get(IDS_PHOTO_INFO_NOT_WRITTEN), {failed.join(u'\n')}), parent);
    // True if at least one record was written: 1 failure of 3 gives true, 3 of 3 false.
    return failed.size() < paths.size();
}
