#include "expert/note/FrmModifComptes.h"

#include "expert/note/ModeleComptes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::expert::note {

TfrmModifComptes::TfrmModifComptes(TDataModule1& module, TExpertBuilder& builder, std::function<void()> diffuse, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), FBuilder(builder), FDiffuse(std::move(diffuse)) {
  setWindowTitle(QStringLiteral("Modification des données brutes"));
  setAttribute(Qt::WA_DeleteOnClose);
  FModele = new TModeleComptes(module, this);
  auto* haut = new QHBoxLayout;
  haut->addWidget(new QLabel(QStringLiteral("Chercher :")));
  EdChercher = new QLineEdit;
  haut->addWidget(EdChercher, 1);
  haut->addWidget(new QLabel(QStringLiteral("dans")));
  ComboBox1 = new QComboBox;
  ComboBox1->addItems({QStringLiteral("Code"), QStringLiteral("Libelle")});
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
  for (int c = 0; c < TModeleComptes::kColonnes; ++c) FGrille->setColumnWidth(c, TModeleComptes::Largeur(c) * car);
  FGrille->horizontalHeader()->setMinimumHeight(2 * FGrille->fontMetrics().height() + 6);

  auto* lay = new QVBoxLayout(this);
  lay->addLayout(haut);
  lay->addWidget(FGrille);
  resize(900, 600);

  connect(EdChercher, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!t.isEmpty()) ComboBox1->setCurrentIndex(TModeleComptes::ChampRecherche(t));
  });
  connect(EdChercher, &QLineEdit::returnPressed, this, &TfrmModifComptes::Localise);
  connect(localiser, &QToolButton::clicked, this, &TfrmModifComptes::Localise);
  connect(appliquer, &QPushButton::clicked, this, &TfrmModifComptes::Appliquer);
}

bool TfrmModifComptes::Localise() {
  const int depuis = FGrille->currentIndex().isValid() ? FGrille->currentIndex().row() + 1 : 0;
  int ligne = FModele->Cherche(EdChercher->text(), ComboBox1->currentIndex(), depuis);
  if (ligne < 0 && depuis > 0) ligne = FModele->Cherche(EdChercher->text(), ComboBox1->currentIndex(), 0);
  if (ligne < 0) return false;
  const QModelIndex i = FModele->index(ligne, ComboBox1->currentIndex());
  FGrille->setCurrentIndex(i);
  FGrille->scrollTo(i);
  return true;
}

void TfrmModifComptes::Appliquer() { TModeleComptes::Applique(FBuilder, FDiffuse); }

} // namespace zelvane::expert::note
