#pragma once
// The OK and ｷｬﾝｾﾙ buttons of the program's dialogs, with the captions the dialogs were designed
// with: OK is the default button and accepts, ｷｬﾝｾﾙ rejects.
class QDialog;
class QDialogButtonBox;

QDialogButtonBox* OkCancelButtons(QDialog* dialog);
