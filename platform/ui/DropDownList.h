#pragma once
// A drop-down list that knows whether a choice was made in its open list, and can open again
// scrolled back to where it was (lists the user walks through entry after entry).
#include <QComboBox>

namespace zelvane::ui {

class TDropDownList : public QComboBox {
  Q_OBJECT
public:
  // The open list shows 8 entries and scrolls (as the desktop's drop-down lists), whatever the style.
  explicit TDropDownList(QWidget* parent = nullptr);

  void showPopup() override;
  void hidePopup() override;
  // True while the events of the closing of the open list run (its `activated` among them): the
  // list was dropped down and no longer is.
  bool VientDeFermer() const { return FVientDeFermer; }
  // First entry visible in the open list when it last closed.
  int PremierVisible() const { return FPremierVisible; }
  // Opens the list again with `premier` as its first visible entry.
  void Redeploie(int premier);

private:
  bool FOuverte = false, FVientDeFermer = false;
  int FPremierVisible = 0;
};

} // namespace zelvane::ui
