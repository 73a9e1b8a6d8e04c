#pragma once
// The entry points of the category tree's 一括設定 (32920): the tree runs the one of the selected
// folder's kind over its records, the .dpx records of an ordinary folder (and of its sub-folders
// while m_bSelectSubFolder is set) or the .dpd records of the XML folder and every folder below it.
// They bridge pieces that land apart: each bulk-setting dialog installs itself here, and the tree's
// command calls it once it exists. Empty: 32920 stays disabled in folders of that kind.
#include <QStringList>
#include <functional>

class QWidget;

namespace BulkSettingHook {

std::function<void(QWidget* parent, const QStringList& paths)>& photoInfo();
std::function<void(QWidget* parent, const QStringList& paths)>& xmlInfo();

} // namespace BulkSettingHook
