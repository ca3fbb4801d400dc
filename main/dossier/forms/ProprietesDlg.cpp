#include "main/dossier/forms/ProprietesDlg.h"

#include "main/dossier/XmlZelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelvane::dossier {

TProprietesDlg::TProprietesDlg(QWidget* parent) : TZelvaneForm(parent, 117) {
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  auto* modules = new QWidget(pages);
  pages->addTab(modules, shared::LanguageText(8206, "Modules"));
  auto* ml = new QVBoxLayout(modules);
  ml->addWidget(new QLabel(shared::LanguageText(8207, "Sélectionnez les modules que votre dossier doit contenir :"), modules));
  ckHisto = new QCheckBox(shared::LanguageText(8208, "&Historique :"), modules);
  rbNormal = new QRadioButton(shared::LanguageText(8209, "Normal"), modules);
  rbSimplifie = new QRadioButton(shared::LanguageText(8210, "Simplifié"), modules);
  auto* hl = new QHBoxLayout;
  hl->addWidget(ckHisto);
  hl->addWidget(rbNormal);
  hl->addWidget(rbSimplifie);
  ml->addLayout(hl);
  ckPrevis = new QCheckBox(shared::LanguageText(8211, "Prévision (Composantes, Facteurs généraux, Trésorerie)"), modules);
  ckEval = new QCheckBox(shared::LanguageText(8212, "Evaluation"), modules);
  ml->addWidget(ckPrevis);
  ml->addWidget(ckEval);
  layout->addWidget(pages);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
  auto* cancel = new QPushButton(shared::LanguageText(1, "Annuler"), this);
  ok->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  if (btAide()) buttons->addWidget(btAide());
  layout->addLayout(buttons);

  setWindowTitle(shared::LanguageText(8213, "Propriétés du dossier : ") + DossierState().Name);
  const auto& windows = app::ChildForms();
  Show(TModuleProperties::FromDossier(bool(windows[shared::ckHistory]), bool(windows[shared::ckComponents]),
                                      bool(windows[shared::ckValuation])));
  connect(ckHisto, &QCheckBox::clicked, this, [this] {
    TModuleProperties p = Choice();
    p.HistoryClicked();
    Show(p);
  });
  connect(ckPrevis, &QCheckBox::clicked, this, [this] {
    TModuleProperties p = Choice();
    p.ForecastClicked();
    Show(p);
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    Choice().Accept();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

TModuleProperties TProprietesDlg::Choice() const {
  TModuleProperties p;
  p.History = ckHisto->isChecked();
  p.Normal = rbNormal->isChecked();
  p.Forecast = ckPrevis->isChecked();
  p.Valuation = ckEval->isChecked();
  p.VariantEnabled = rbNormal->isEnabled();
  return p;
}

void TProprietesDlg::Show(const TModuleProperties& p) {
  ckHisto->setChecked(p.History);
  (p.Normal ? rbNormal : rbSimplifie)->setChecked(true);
  rbNormal->setEnabled(p.VariantEnabled);
  rbSimplifie->setEnabled(p.VariantEnabled);
  ckPrevis->setChecked(p.Forecast);
  ckEval->setChecked(p.Valuation);
}

} // namespace zelvane::dossier
