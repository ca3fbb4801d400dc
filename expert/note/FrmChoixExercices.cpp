/*
 * Lets the user pick which periods the analysis uses, then runs it on OK. The dialog works on
 * FChoix, a copy of the main window's TChoixPeriodes, which is filled from the builder first. Each
 * loaded scenario gets a row with a radio, a "Choix" check, a "Visualisé" check and a label. Each
 * click goes to one TChoixPeriodes call, then Rafraichit rebuilds every row and the strip from the
 * copy. OK copies FChoix back to the main window's object, validates it and runs the callback.
 * Annuler drops the copy. The static helpers give label styles, the shown periods and the divisor
 * entries without opening the dialog.
 */
#include "expert/note/FrmChoixExercices.h"

#include "expert/engine/analysis/ChoixPeriodes.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/analysis/Scenario.h"
#include "expert/note/TextesVue.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelvane::expert::note {

namespace {

const QColor kBleu(0, 0, 255), kMarine(0, 0, 128), kGris(128, 128, 128), kArgent(192, 192, 192), kVert(0, 128, 0);

// The strip: a square per period, solid when analysed, hatched when only shown.
class TBande : public QWidget {
public:
  // The strip keeps a reference to the dialog's working copy, so it must not outlive the dialog.
  // Its fixed height of 71 fits the squares (y 10 to 50) and the numbers drawn from y 55.
  explicit TBande(const TChoixPeriodes& choix) : FChoix(choix) { setFixedHeight(71); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Each period takes a 40-pixel column. For index 2, the square spans x 90 to 110 and its
    // number "3" starts at x 95. Every period gets its number, but only analysed or shown periods
    // get a square.
    for (int i = 0; i < int(FChoix.ListePeriodes.size()); ++i) {
      const ListPer& l = FChoix.ListePeriodes[std::size_t(i)];
      p.setPen(Qt::black);
      p.drawText(40 * i + 15, 55 + p.fontMetrics().ascent(), QString::number(i + 1));
      if (!l.Analysee && !l.Visualisee) continue;
      // The selected period's square has a 5-pixel outline, the others 1 pixel. Analysed periods
      // are filled solid, shown-only periods hatched.
      p.setPen(QPen(Qt::black, i == FChoix.PeriodeSelection ? 5 : 1));
      p.setBrush(QBrush(Qt::blue, l.Analysee ? Qt::SolidPattern : Qt::BDiagPattern));
      p.drawRect(QRect(QPoint(40 * i + 10, 10), QPoint(40 * i + 30, 50)));
    }
  }

private:
  const TChoixPeriodes& FChoix;
};

// Builds one legend row: a 14 x 14 blue square with the given brush and outline width, then the
// text in the given colour and weight. With Qt::NoBrush the square is left transparent, so only
// the text shows. The returned widget has no parent until a layout takes it.
QWidget* Legende(Qt::BrushStyle style, int pen, const QString& texte, const QColor& couleur, bool gras, bool italique) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  auto* carre = new QLabel;
  QPixmap pm(14, 14);
  pm.fill(Qt::transparent);
  if (style != Qt::NoBrush) {
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, pen));
    p.setBrush(QBrush(Qt::blue, style));
    p.drawRect(1, 1, 12, 12);
  }
  carre->setPixmap(pm);
  auto* t = new QLabel(texte);
  QFont f = t->font();
  f.setBold(gras);
  f.setItalic(italique);
  t->setFont(f);
  QPalette pal = t->palette();
  pal.setColor(QPalette::WindowText, couleur);
  t->setPalette(pal);
  l->addWidget(carre);
  l->addWidget(t, 1);
  return w;
}

} // namespace

// An index outside the period list gives the default style: an invalid colour, neither bold nor
// italic.
TStyleLibelle TfrmChoixExercices::StyleLibelle(const TChoixPeriodes& c, const TExpertBuilder& b, int i) {
  TStyleLibelle s;
  if (i < 0 || i >= int(c.ListePeriodes.size())) return s;
  const ListPer& l = c.ListePeriodes[std::size_t(i)];
  const int sel = c.PeriodeSelection;
  // When no valid period is selected, no period counts as belonging to another scenario.
  const bool autreScenario = sel >= 0 && sel < int(c.ListePeriodes.size()) && l.NomScenario != c.ListePeriodes[std::size_t(sel)].NomScenario;
  // The historical flag is read only when the builder has a scenario at this index.
  const bool historique = i < b.Scenarios.Count() && b.Scenarios.GetScenario(i)->Historique;
  const bool italique = c.PrevisionIndependante(i, b) || (historique && autreScenario);
  // The cases are checked in order, so an empty period is silver even if it is also flagged as
  // shown or analysed.
  if (l.Vide) {
    s.Couleur = kArgent;
  } else if (l.Visualisee) {
    s.Couleur = kGris;
  } else if (l.Analysee) {
    s.Couleur = kBleu;
    s.Italique = italique;
  } else {
    s.Couleur = kMarine;
    // Italic only for what the legend calls an independent scenario: a year of a chained plan is none.
    s.Italique = italique;
  }
  // A selectable period overrides every colour above with plain green.
  if (c.Selectionnable(i, b)) s = TStyleLibelle{kVert, false, false};
  // Bold comes after the green override, so the selected period stays bold even when it is
  // selectable.
  if (i == sel && !l.Vide) s.Gras = true;
  return s;
}

// Stops at the shorter of the period list and the scenario list. Each pair keeps its period index,
// so gaps remain: if only periods 0 and 2 are analysed, the result is {(0, title 0), (2, title
// 2)}.
std::vector<std::pair<int, QString>> TfrmChoixExercices::PeriodesAffichees(const TChoixPeriodes& c, const TExpertBuilder& b) {
  std::vector<std::pair<int, QString>> out;
  for (int i = 0; i < int(c.ListePeriodes.size()) && i < b.Scenarios.Count(); ++i) {
    const ListPer& l = c.ListePeriodes[std::size_t(i)];
    if (l.Analysee || l.Visualisee) out.emplace_back(i, b.Scenarios.GetScenario(i)->GetTitre());
  }
  return out;
}

// With no scenario, the list is empty. Otherwise the last three characters of the first scenario's
// currency are used; for "EUR" the entries are "EUR", "K EUR" and "M EUR".
QStringList TfrmChoixExercices::Diviseurs(const TExpertBuilder& b) {
  if (b.Scenarios.Count() == 0) return {};
  const QString unite = b.Scenarios.GetScenario(0)->GetUniteMonetaire().right(3);
  return {unite, QStringLiteral("K ") + unite, QStringLiteral("M ") + unite};
}

TfrmChoixExercices::TfrmChoixExercices(TChoixPeriodes& choix, TExpertBuilder& builder, std::function<void()> valide, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FOrigine(choix), FBuilder(builder), FValide(std::move(valide)) {
  setWindowTitle(QStringLiteral("Choix de la période..."));
  QFont gras = font();
  gras.setBold(true);
  setFont(gras);
  // Remplit changes the main window's object itself, so that refresh stays even if the dialog is
  // cancelled.
  FOrigine.Remplit(builder);
  FChoix = FOrigine;

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(LabelGras(QStringLiteral("A - Sélectionnez la période sur laquelle concentrer l'analyse (Colonne Sélection).")));
  lay->addWidget(LabelGras(QStringLiteral("B - Choisissez les périodes antérieures à inclure dans l'analyse d'évolution (Colonne Choix).")));
  lay->addWidget(LabelGras(QStringLiteral("C - Choisissez les périodes exclues de l'analyse à néanmoins afficher pour information (Colonne Visualisé).")));
  // The strip reads FChoix, so it is built after the copy is made.
  FBande = new TBande(FChoix);
  lay->addWidget(FBande);
  auto* grille = new QWidget;
  grille->setAutoFillBackground(true);
  auto* g = new QGridLayout(grille);
  g->addWidget(new QLabel(QStringLiteral("Sélection - Choix - Visualisé")), 0, 0, 1, 4);
  const int n = std::min(int(FChoix.ListePeriodes.size()), builder.Scenarios.Count());
  // FLignes is indexed by period. Rows of scenarios that are not loaded keep null pointers and are
  // skipped by Rafraichit, while the grid row counter advances only for built rows, so the grid
  // has no gaps.
  FLignes.resize(std::size_t(n));
  int ligne = 1;
  for (int i = 0; i < n; ++i) {
    if (!builder.Scenarios.GetScenario(i)->Charge) continue;
    TLigne& l = FLignes[std::size_t(i)];
    l.Radio = new QRadioButton(QString::number(i + 1) + QLatin1Char(' '));
    l.Radio->setObjectName(QStringLiteral("Radio%1").arg(i + 1));
    l.Check = new QCheckBox;
    l.Check->setObjectName(QStringLiteral("Check%1").arg(i + 1));
    l.Visu = new QCheckBox;
    l.Visu->setObjectName(QStringLiteral("Visu%1").arg(i + 1));
    l.Lab = new QLabel(builder.Scenarios.GetScenario(i)->GetTitre());
    l.Lab->setObjectName(QStringLiteral("Lab%1").arg(i + 1));
    g->addWidget(l.Radio, ligne, 0);
    g->addWidget(l.Check, ligne, 1);
    g->addWidget(l.Visu, ligne, 2);
    g->addWidget(l.Lab, ligne, 3);
    ++ligne;
    // Each lambda captures the period index, not the grid row.
    connect(l.Radio, &QRadioButton::clicked, this, [this, i] { RadioClick(i); });
    connect(l.Check, &QCheckBox::clicked, this, [this, i] { ChoixClick(i); });
    connect(l.Visu, &QCheckBox::clicked, this, [this, i] { VisuClick(i); });
  }
  g->setColumnStretch(3, 1);
  lay->addWidget(grille);

  auto* legende = new QVBoxLayout;
  legende->addWidget(Legende(Qt::SolidPattern, 3, QStringLiteral("Période sélectionnée"), kBleu, true, false));
  legende->addWidget(Legende(Qt::SolidPattern, 1, QStringLiteral("Période antérieure à la période sélectionnée incluse dans l'analyse"), kBleu, false, false));
  legende->addWidget(Legende(Qt::BDiagPattern, 1, QStringLiteral("Période uniquement visualisée"), kGris, false, false));
  legende->addWidget(Legende(Qt::NoBrush, 1, QStringLiteral("Scénario pouvant être sélectionné en vue d'une analyse"), kVert, false, false));
  legende->addWidget(Legende(Qt::NoBrush, 1, QStringLiteral("Scénario indépendant"), kMarine, false, true));
  auto* bas = new QHBoxLayout;
  bas->addLayout(legende, 1);
  FOk = new QPushButton(QStringLiteral("Ok"));
  FOk->setDefault(true);
  auto* annuler = new QPushButton(QStringLiteral("Annuler"));
  bas->addWidget(FOk);
  bas->addWidget(annuler);
  lay->addLayout(bas);
  connect(FOk, &QPushButton::clicked, this, &TfrmChoixExercices::Valide);
  connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
  Rafraichit();
}

void TfrmChoixExercices::Rafraichit() {
  for (int i = 0; i < int(FLignes.size()); ++i) {
    TLigne& l = FLignes[std::size_t(i)];
    if (!l.Radio) continue;
    const ListPer& p = FChoix.ListePeriodes[std::size_t(i)];
    // An empty period disables all three controls of its row.
    for (QWidget* w : {static_cast<QWidget*>(l.Radio), static_cast<QWidget*>(l.Check), static_cast<QWidget*>(l.Visu)}) w->setEnabled(!p.Vide);
    // "Choix" is enabled only for the selected period and those before it.
    if (!p.Vide) l.Check->setEnabled(i <= FChoix.PeriodeSelection);
    l.Radio->setChecked(i == FChoix.PeriodeSelection && !p.Vide);
    l.Check->setChecked(p.Analysee);
    // A period that is analysed is also shown as visualised.
    l.Visu->setChecked(p.Analysee || p.Visualisee);
    const TStyleLibelle s = StyleLibelle(FChoix, FBuilder, i);
    QFont f = l.Lab->font();
    f.setBold(s.Gras);
    f.setItalic(s.Italique);
    l.Lab->setFont(f);
    QPalette pal = l.Lab->palette();
    pal.setColor(QPalette::WindowText, s.Couleur);
    l.Lab->setPalette(pal);
  }
  // The strip paints from FChoix, so it is repainted after every change.
  FBande->update();
}

void TfrmChoixExercices::RadioClick(int i) {
  FChoix.Selectionne(i, FBuilder);
  Rafraichit();
}

void TfrmChoixExercices::ChoixClick(int i) {
  QString refus;
  // BasculeChoix receives a Yes/No confirmation prompt. If it refuses the change, it fills `refus`
  // with a message, which is then shown.
  FChoix.BasculeChoix(
      i, FBuilder,
      [](const QString& question) { return ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes; }, refus);
  if (!refus.isEmpty()) ui::ShowMessage(refus);
  Rafraichit();
}

void TfrmChoixExercices::VisuClick(int i) {
  FChoix.BasculeVisu(i);
  Rafraichit();
}

void TfrmChoixExercices::Valide() {
  // The title and button text are changed before the model runs, because the work below is
  // synchronous.
  setWindowTitle(QStringLiteral("Expertise en cours veuillez patienter..."));
  FOk->setText(QStringLiteral("Patientez..."));
  // Only here does the dialog's copy replace the main window's choice. Validation runs on that
  // choice, then the callback.
  FOrigine = FChoix;
  FOrigine.Valide(FBuilder);
  if (FValide) FValide();
  setWindowTitle(QStringLiteral("Choix de la période..."));
  FOk->setText(QStringLiteral("OK"));
  accept();
}

} // namespace zelvane::expert::note
