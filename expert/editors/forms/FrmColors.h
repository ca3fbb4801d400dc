#pragma once
// The zone colours: six colour buttons (a right click chooses the colour, a left click colours
// the memo's selection) and the colour legend memo, kept in expert7.ini.
#include "expert/editors/ColorSettings.h"

#include <QDialog>

class QPushButton;

namespace zelvane::richtext {
class TRichTextEditor;
}

namespace zelvane::expert::editors {

class TfrmColors : public QDialog {
  Q_OBJECT
public:
  explicit TfrmColors(QWidget* parent = nullptr);
  // "Fermer": the settings saved and the colours given to the zones.
  void Button1Click();

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Peint(int i);
  TColorSettings FSettings;
  QPushButton* FBoutons[6] = {};
  richtext::TRichTextEditor* FTx;
};

} // namespace zelvane::expert::editors
