/*
 * Implements the label-language host over the current workbook window. The constructor snapshots
 * that window's book, visible sheet and row, and its kind, and the other methods read labels from,
 * recalculate or choose language sheets by that snapshot. The two switch functions set the
 * language index first, then let ApplyLabelLanguage drive a host built afterwards.
 */
#include "main/settings/forms/LabelLanguageHost.h"

#include "main/shell/workbook/DossierParams.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/MenuTranslations.h"
#include "main/shell/ZelvaneForm.h"
#include "main/shell/workbook/ParamCodes.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Translations.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"

namespace zelvane::app {

namespace {

// Returns null when no book is open at that index.
sheet::TBook* BookAt(int index) { return shared::GetBookByIndex(index).get(); }

} // namespace

TLabelLanguageHost::TLabelLanguageHost() { FollowCurrentCell(); }

void TLabelLanguageHost::FollowCurrentCell() {
  FBook = nullptr;
  // A null book and kind -1 mean there is no workbook window. Row-based methods then do nothing or
  // return empty, and LanguageBook falls back to the parameter book.
  FKind = -1;
  if (IMainWindow* main = MainWindow())
    if (TMDIChildForm* window = main->CurrentDocument(); window && window->Book()) {
      FBook = window->Book();
      // The row the user sees: the book's own position moves with every look-up the program makes.
      const sheet::view::TBookView* view = window->F1Book();
      FSheet = view ? view->Sheet() : FBook->Sheet();
      FRow = view ? view->Row() : FBook->Row();
      // The kind decides, in LanguageBook and LanguageSheet, between the history book's
      // "hist.langues" and the parameter book's "langues".
      FKind = window->Kind();
    }
}

int TLabelLanguageHost::LanguageIndex() { return shared::LanguageIndex(); }

void TLabelLanguageHost::ReloadInterface() {
  // The library is reloaded first, then the platform texts and the main window's menus; the vendor
  // window's menus follow only while it is open.
  shared::LoadLanguageLibrary(shared::LanguageIndex());
  ui::SetPlatformLanguage(shared::LanguageIndex());
  if (IMainWindow* main = MainWindow()) main->TranslateMenus();
  if (TMDIChildForm* vendor = ChildForms()[shared::ckVendorView]) ApplyMenuTranslations(*vendor, VendorWindowMenuTranslations());
}

void TLabelLanguageHost::CopyLanguageColumn(int index) {
  // The dossier's language parameter is written only while the parameter book is open.
  if (BookAt(shared::biParams)) SetParamValue(QString::fromLatin1(param::kDossierLanguage), QString::number(index));
  settings::CopyLanguageColumns(index, shared::Modules().HistoryModule);
  if (sheet::TBook* vendor = BookAt(shared::biVendorView); vendor && ChildForms()[shared::ckVendorView])
    if (const int s = vendor->FindSheet(QStringLiteral("Choix et menus")); s > 0) vendor->SetText(s, 2, 2, settings::VendorLanguageCode(index));
}

void TLabelLanguageHost::RecalcCurrent() {
  if (FBook) FBook->Recalc();
}

// Returns column 1 of the remembered row, or an empty string when no book was found.
QString TLabelLanguageHost::CurrentRowLabel() { return FBook ? FBook->Text(FSheet, FRow, 1) : QString(); }

sheet::TBook* TLabelLanguageHost::LanguageBook() const {
  return FKind == shared::ckHistory ? BookAt(shared::biHistory) : BookAt(shared::biParams);
}

QString TLabelLanguageHost::LanguageSheet() const {
  return FKind == shared::ckHistory ? QStringLiteral("hist.langues") : QStringLiteral("langues");
}

namespace {
void SwitchLanguage(int index, settings::TLanguageScope scope) {
  // Indexes outside 1..3 change nothing.
  if (index < 1 || index > 3) return;
  shared::SetLanguageIndex(index);
  // The host is built after the index is set, and it snapshots the current cell as it is
  // constructed.
  TLabelLanguageHost host;
  settings::ApplyLabelLanguage(host, scope);
}
} // namespace

void SwitchLabelLanguage(int index) { SwitchLanguage(index, settings::TLanguageScope::Both); }

void SwitchDossierLanguage(int index) {
  if (index < 1 || index > 3) return;
  // Without a library of that language the interface stays as it is: the labels alone follow.
  if (shared::TLanguageLibrary::LibraryPath(ini::ProgramFolder(), index).isEmpty()) {
    SwitchLanguage(index, settings::TLanguageScope::Labels);
    return;
  }
  SwitchLanguage(index, settings::TLanguageScope::Both);
  // Every open window is told to retranslate, and only after a full switch.
  Broadcast(shared::WM_RETRANSLATE);
}

} // namespace zelvane::app
