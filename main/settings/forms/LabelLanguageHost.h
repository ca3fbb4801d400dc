#pragma once
// The label language over the dossier's books: "langues" of the parameter book, "hist.langues" of
// the history book, the vendor view's language choice, and the interface (language library and
// the main window's menus).
#include "main/settings/LabelLanguage.h"

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

class TLabelLanguageHost : public settings::ILabelLanguageHost {
public:
  // The current workbook window's book and the row its view shows, remembered for the preview.
  TLabelLanguageHost();
  int LanguageIndex() override;
  void ReloadInterface() override;
  void CopyLanguageColumn(int index) override;
  void RecalcCurrent() override;
  QString CurrentRowLabel() override;
  void FollowCurrentCell() override;
  sheet::TBook* CurrentBook() const { return FBook; }
  // The language sheet the preview names its languages from.
  sheet::TBook* LanguageBook() const;
  QString LanguageSheet() const;

private:
  sheet::TBook* FBook = nullptr;
  int FSheet = 1, FRow = 1, FKind = -1;
};

// The full switch (labels and interface) to a language index 1..3; other indexes change nothing.
void SwitchLabelLanguage(int index);
// A dossier's own language: the full switch, then every open window retranslates itself; the
// labels alone when no library of that language is installed; other indexes change nothing.
void SwitchDossierLanguage(int index);

} // namespace zelvane::app
