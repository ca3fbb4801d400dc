#include "main/dossier/forms/SaveAllDlg.h"

#include "main/shell/document/KindViews.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/io/BookFile.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

namespace zelvane::dossier {

TSaveAllDlg::TSaveAllDlg(QWidget* parent) : TZelvaneForm(parent) {
  setWindowTitle(shared::LanguageText(8229, "Enregistrer tout"));
  auto* layout = new QGridLayout(this);
  const std::pair<QString, int> rows[] = {{shared::LanguageText(8340, "&Admin"), shared::ckParams},
                                          {shared::LanguageText(8341, "&Histo"), shared::ckHistory},
                                          {shared::LanguageText(8342, "&Decis"), shared::ckComponents},
                                          {shared::LanguageText(8343, "&Annuel"), shared::ckAnnual},
                                          {shared::LanguageText(8344, "&Trésorerie"), shared::ckTreasury},
                                          {shared::LanguageText(8345, "&Trevix"), shared::ckVendorView}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    auto* panel = new QWidget(this);
    auto* pl = new QHBoxLayout(panel);
    TRow& r = Rows[i];
    r.Kind = rows[i].second;
    r.Panel = panel;
    r.Check = new QCheckBox(rows[i].first, panel);
    r.Ztw = new QRadioButton(QStringLiteral("ZTW"), panel);
    r.Excel = new QRadioButton(QStringLiteral("Excel"), panel);
    auto* group = new QButtonGroup(panel);
    group->addButton(r.Ztw);
    group->addButton(r.Excel);
    pl->addWidget(r.Check);
    pl->addWidget(r.Ztw);
    pl->addWidget(r.Excel);
    layout->addWidget(panel, int(i), 0, 1, 3);
    const app::TMDIChildForm* window = app::ChildForms()[size_t(r.Kind)].data();
    // Neither radio for a window last written in another type.
    if (window && window->FileType() == sheet::TBookFileType::Ztw) r.Ztw->setChecked(true);
    else if (window && window->FileType() == sheet::TBookFileType::Xlsx) r.Excel->setChecked(true);
    else {
      group->setExclusive(false);
      r.Ztw->setChecked(false);
      r.Excel->setChecked(false);
      group->setExclusive(true);
    }
  }
  Rows[5].Panel->setVisible(bool(app::ChildForms()[shared::ckVendorView]));
  const std::pair<QString, void (TSaveAllDlg::*)()> buttons[] = {{shared::LanguageText(8346, "&Tous"), &TSaveAllDlg::Button1Click},
                                                                 {shared::LanguageText(8347, "&Aucun"), &TSaveAllDlg::Button2Click},
                                                                 {QStringLiteral("ZTW"), &TSaveAllDlg::Button5Click},
                                                                 {QStringLiteral("Excel"), &TSaveAllDlg::Button6Click},
                                                                 {shared::LanguageText(8348, "&Enregistrer"), &TSaveAllDlg::Button3Click}};
  int column = 0;
  for (const auto& [caption, handler] : buttons) {
    auto* b = new QPushButton(caption, this);
    layout->addWidget(b, 6 + column / 3, column % 3);
    ++column;
    connect(b, &QPushButton::clicked, this, handler);
    if (handler == &TSaveAllDlg::Button3Click) b->setDefault(true);
  }
  auto* cancel = new QPushButton(shared::LanguageText(1, "&Annuler"), this);
  layout->addWidget(cancel, 7, 2);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

void TSaveAllDlg::Button1Click() {
  for (TRow& r : Rows) r.Check->setChecked(r.Panel->isVisibleTo(this));
}

void TSaveAllDlg::Button2Click() {
  for (TRow& r : Rows) r.Check->setChecked(false);
}

void TSaveAllDlg::Button5Click() {
  for (TRow& r : Rows) r.Ztw->setChecked(true);
}

void TSaveAllDlg::Button6Click() {
  for (TRow& r : Rows) r.Excel->setChecked(true);
}

void TSaveAllDlg::Button3Click() {
  {
    ui::TWaitCursor wait;
    app::SwitchToDeveloperMode();
    // parameters, forecast, annual tables, history, treasury, vendor database
    for (size_t i : {0u, 2u, 3u, 1u, 4u, 5u}) {
      const TRow& r = Rows[i];
      app::TMDIChildForm* window = app::ChildForms()[size_t(r.Kind)].data();
      if (!r.Check->isChecked() || !window || !window->Book()) continue;
      window->Book()->SetSheet(1);
      window->SetSaved(false);
      window->SaveBook(int(r.Ztw->isChecked() ? sheet::TBookFileType::Ztw : sheet::TBookFileType::Xlsx));
    }
  }
  accept();
}

} // namespace zelvane::dossier
