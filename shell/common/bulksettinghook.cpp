/*
 * Keeps one replaceable callback per folder kind in function-local statics, so installing one
 * during static initialisation already works.
 */
#include "shell/common/bulksettinghook.h"

namespace BulkSettingHook {

std::function<void(QWidget*, const QStringList&)>& photoInfo()
{
    static std::function<void(QWidget*, const QStringList&)> hook;
    return hook;
}

std::function<void(QWidget*, const QStringList&)>& xmlInfo()
{
    static std::function<void(QWidget*, const QStringList&)> hook;
    return hook;
}

} // namespace BulkSettingHook
