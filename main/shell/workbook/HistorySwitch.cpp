/*
 * Switches the history book between its two models. With no history window yet, it only sets the
 * variant and creates the window. With a window open and a different variant, it reads the other
 * model file into the window's existing book and reattaches both views. It then reapplies the view
 * settings, palette and styles, and rebuilds the sheet objects. History columns 1 to 3 are reset
 * after either path, and the variant parameter is written last.
 */
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/document/KindViews.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ModelHiddenRows.h"
#include "main/shell/workbook/ParamCodes.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <exception>

namespace zelvane::app {

namespace {
void ResetHistoryColumns() {
  for (int column = 1; column <= 3; ++column) DossierServices().RazHistoColumn(column);
}
} // namespace

void SwitchHistoryMode(bool normal, bool ask) {
  shared::TModules& modules = shared::Modules();
  TMDIChildForm* window = ChildForms()[shared::ckHistory];
  if (!window) {
    // Set before the window is created, so a model opened through OpenModelBook, which reads this
    // flag, takes the chosen variant.
    modules.NormalHistory = normal;
    if (MainWindow()) MainWindow()->CreateModelChild(shared::ckHistory);
    ResetHistoryColumns();
  } else if (normal != modules.NormalHistory) {
    if (ask && !HistorySwitchAccepted(normal)) return;
    sheet::TBook* book = window->Book();
    const QString path = ini::ProgramFolder() + QLatin1Char('/') + shared::ModelFileName(shared::biHistory, normal);
    try {
      window->SetFileType(book->Read(path)); // the table name stays histo.ztw
      NoteModelHiddenRows(*book);
    } catch (const std::exception& e) {
      ui::ShowMessage(QStringLiteral("Erreur d'ouverture du fichier ") + path + QStringLiteral("."));
      DebugTrace(QString::fromUtf8(e.what()));
      return;
    }
    book->SetAutoRecalc(false);
    for (sheet::view::TBookView* view : {window->F1Book(), window->F2Book()}) view->Attach(book);
    window->F1Book()->SetShowEditBar(true);
    window->F1Book()->SetPrintNoColor(true);
    window->F1Book()->SetShowEditBarCellRef(true);
    window->F1Book()->SetShowSelections(sheet::view::smOn);
    ApplyKindView(*window);
    const QList<unsigned> colours = DossierServices().StyleColours();
    // With fewer than 15 style colours the palette stays as it is. Otherwise colours 0 to 14 fill
    // entries 2 to 16, and entry 1 repeats colour 13.
    if (colours.size() >= 15) {
      for (int i = 0; i < 15; ++i) book->SetPaletteEntry(i + 2, colours[i]);
      book->SetPaletteEntry(1, colours[13]);
      book->SetPaletteEntry(17, 0xFFFFFF);
    }
    DossierServices().ApplyStylesHistory();
    // Reached only after a successful read. A refused question or a read error returns earlier and
    // leaves the flag and the parameter as they were.
    modules.NormalHistory = normal;
    DossierServices().CreateSheetObjects(true);
    ResetHistoryColumns();
  }
  SetParamBool(param::kNormalHistory, normal);
}

} // namespace zelvane::app
