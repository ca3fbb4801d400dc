/*
 * Builds a separate stay-on-top window that deletes itself on close, with a search row above a
 * table over a TModeleComptes made from the data module. Typing in the search box picks the search
 * field through TModeleComptes::ChampRecherche. Enter or the "..." button opens a locate dialog
 * that is built once and then reused. Localise searches from the row after the current cell and
 * wraps to the top once. "Appliquer" passes the builder and the broadcast callback to
 * TModeleComptes::Applique.
 */
#include "expert/note/FrmModifComptes.h"

#include "expert/note/ModeleComptes.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::expert::note {

// The builder is held by reference, so it must outlive this window.
TfrmModifComptes::TfrmModifComptes(TDataModule1& module, TExpertBuilder& builder, std::function<void()> diffuse, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), FBuilder(builder), FDiffuse(std::move(diffuse)) {
  setWindowTitle(QStringLiteral("Modification des données brutes"));
  // Closing frees the window and everything parented to it, including the model and the locate
  // dialog.
  setAttribute(Qt::WA_DeleteOnClose);
  FModele = new TModeleComptes(module, this);
  auto* haut = new QHBoxLayout;
  haut->addWidget(new QLabel(QStringLiteral("Chercher :")));
  EdChercher = new QLineEdit;
  haut->addWidget(EdChercher, 1);
  haut->addWidget(new QLabel(QStringLiteral("dans")));
  ComboBox1 = new QComboBox;
  ComboBox1->addItems({QStringLiteral("Code"), QStringLiteral("Libelle")});
  // The combo's index is passed on as a model column in Localise and OuvreLocalisation, so "Code"
  // and "Libelle" stand for columns 0 and 1.
  ComboBox1->setCurrentIndex(1);
  haut->addWidget(ComboBox1);
  auto* localiser = new QToolButton;
  localiser->setText(QStringLiteral("..."));
  localiser->setToolTip(QStringLiteral("Locate Field Value"));
  haut->addWidget(localiser);
  auto* appliquer = new QPushButton(QStringLiteral("Appliquer"));
  haut->addWidget(appliquer);

  FGrille = new QTableView;
  FGrille->setModel(FModele);
  FGrille->setAlternatingRowColors(true);
  FGrille->setWordWrap(true);
  FGrille->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  FGrille->setSelectionBehavior(QAbstractItemView::SelectItems);
  const QColor titres(239, 201, 163);
  QPalette pal = FGrille->palette();
  pal.setColor(QPalette::AlternateBase, pal.color(QPalette::ToolTipBase));
  pal.setColor(QPalette::Highlight, QColor(128, 0, 0));
  FGrille->setPalette(pal);
  FGrille->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(239,201,163); } QHeaderView::section { background: rgb(%1,%2,%3); }")
                             .arg(titres.red())
                             .arg(titres.green())
                             .arg(titres.blue()));
  const int car = FGrille->fontMetrics().averageCharWidth();
  // Widths are counted in average characters: Largeur 10 with a 7-pixel average gives 70 pixels.
  for (int c = 0; c < TModeleComptes::kColonnes; ++c) FGrille->setColumnWidth(c, TModeleComptes::Largeur(c) * car);
  // Leaves room for two lines of header text plus 6 pixels.
  FGrille->horizontalHeader()->setMinimumHeight(2 * FGrille->fontMetrics().height() + 6);

  auto* lay = new QVBoxLayout(this);
  lay->addLayout(haut);
  lay->addWidget(FGrille);
  resize(900, 600);

  connect(EdChercher, &QLineEdit::textChanged, this, [this](const QString& t) {
    // An emptied box leaves the chosen field as it was.
    if (!t.isEmpty()) ComboBox1->setCurrentIndex(TModeleComptes::ChampRecherche(t));
  });
  connect(EdChercher, &QLineEdit::returnPressed, this, &TfrmModifComptes::OuvreLocalisation);
  connect(localiser, &QToolButton::clicked, this, &TfrmModifComptes::OuvreLocalisation);
  connect(appliquer, &QPushButton::clicked, this, &TfrmModifComptes::Appliquer);
}

bool TfrmModifComptes::Localise() { return Localise(EdChercher->text(), ComboBox1->currentIndex()); }

bool TfrmModifComptes::Localise(const QString& texte, int colonne) {
  // Starting after the current row makes repeated searches move forward. With the current cell on
  // row 4, the search starts at 5; with no current cell, it starts at 0.
  const int depuis = FGrille->currentIndex().isValid() ? FGrille->currentIndex().row() + 1 : 0;
  int ligne = FModele->Cherche(texte, colonne, depuis);
  // A miss below the current row is retried from the top, so a match above it is found. With no
  // current cell, this second search is skipped.
  if (ligne < 0 && depuis > 0) ligne = FModele->Cherche(texte, colonne, 0);
  if (ligne < 0) return false;
  const QModelIndex i = FModele->index(ligne, colonne);
  FGrille->setCurrentIndex(i);
  FGrille->scrollTo(i);
  return true;
}

void TfrmModifComptes::OuvreLocalisation() {
  // Built on the first call only; later calls just refill its two fields and show it again.
  if (!Localisation) {
    // Any field, partial match anywhere, without regard to case; "Find Next" is the default.
    Localisation = new QDialog(this);
    Localisation->setWindowTitle(QStringLiteral("Locate Field Value"));
    auto* champ = new QComboBox;
    for (int c = 0; c < TModeleComptes::kColonnes; ++c) champ->addItem(QString::fromLatin1(TModeleComptes::Champ(c)));
    champ->setObjectName(QStringLiteral("champ"));
    auto* valeur = new QLineEdit;
    valeur->setObjectName(QStringLiteral("valeur"));
    auto* boutons = new QDialogButtonBox;
    QPushButton* suivant = boutons->addButton(QStringLiteral("Find Next"), QDialogButtonBox::AcceptRole);
    suivant->setDefault(true);
    boutons->addButton(QDialogButtonBox::Close);
    auto* lay = new QFormLayout(Localisation);
    lay->addRow(QStringLiteral("Field"), champ);
    lay->addRow(QStringLiteral("Value"), valeur);
    lay->addRow(boutons);
    // The dialog is the context object, so this connection lasts as long as the dialog.
    connect(suivant, &QPushButton::clicked, Localisation, [this, champ, valeur] {
      if (!Localise(valeur->text(), champ->currentIndex())) ui::ShowMessage(QStringLiteral("\"%1\" introuvable.").arg(valeur->text()));
    });
    // Close only hides the dialog, which keeps it available for reuse.
    connect(boutons, &QDialogButtonBox::rejected, Localisation, &QDialog::hide);
  }
  // Found by the object names given at creation; the dialog opens on the main search field and
  // text.
  Localisation->findChild<QComboBox*>(QStringLiteral("champ"))->setCurrentIndex(ComboBox1->currentIndex());
  Localisation->findChild<QLineEdit*>(QStringLiteral("valeur"))->setText(EdChercher->text());
  // Shown without being modal, so the grid stays usable while searching.
  Localisation->show();
  Localisation->raise();
}

void TfrmModifComptes::Appliquer() { TModeleComptes::Applique(FBuilder, FDiffuse); }

} // namespace zelvane::expert::note
