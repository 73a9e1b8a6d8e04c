#pragma once
// The checks a new album's name (its 工事名称) must pass before an album is made under it, shared by
// the new-album dialog and the import wizard's album page: the name becomes the album file
// "<base folder><name>.dpa" and the folder "Photo/<name>" beside it.
#include <QString>

namespace AlbumName {

// Empty when name may be used; else the message that refuses it, naming the field by caption:
// caption + "を入力してください。" for an empty name, string 2146 for a name holding : * ? " < > | \ /
// or (with isNew) one the file system cannot keep as typed ("." and "..", blanks only, a trailing
// dot or blank, control characters), "ファイル名が長すぎるため、処理できません。" (with isNew) for a
// name whose album file name the file system cannot keep (FileNameFits), string 2103 (with isNew)
// for a name whose album file or photo folder exists in baseFolder in any letter case, or that
// names a device.
QString Refusal(const QString& name, const QString& caption, const QString& baseFolder, bool isNew = true);

} // namespace AlbumName
