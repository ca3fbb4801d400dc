#include "expert/note/FrmAppreciationGlobale.h"

#include "expert/engine/model/Criteres.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/note/EtatVues.h"
#include "expert/note/ImagesFacteur.h"
#include "expert/note/ProfilPainter.h"
#include "expert/note/TextesVue.h"
#include "platform/ini/IniFile.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/text/NumberText.h"
#include "platform/ui/HintController.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelvane::expert::note {

namespace {

const QString kSectionAppreciation = QStringLiteral("frmAppreciationGlobale");

// The profile on screen, kept square.
class TPaintBox : public QWidget {
public:
  explicit TPaintBox(QWidget* parent = nullptr) : QWidget(parent) {
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return w; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    TExpertBuilder* b = BuilderCourant();
    if (!b) return;
    const int cote = std::min(width(), height());
    const QRect r((width() - cote) / 2, 0, cote, cote);
    const TProfil profil = TProfilPainter::Depuis(*b);
    if (Defs().bNormalite) TProfilPainter::PaintProfil(p, r, profil, false, cote);
    else TProfilPainter::PaintProfil2(p, r, profil, false, cote);
  }
};

// The last column of the factor list: with "Afficher les notes", the factor's note at the row's
// right, 10 pixels inside.
class TNoteDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(p, option, index);
    if (!EtatVues().AfficherNotes) return;
    const QString note = index.data(kRoleNote).toString();
    if (note.isEmpty()) return;
    p->save();
    p->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color() : option.palette.text().color());
    p->drawText(option.rect.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, note);
    p->restore();
  }
  static constexpr int kRoleNote = Qt::UserRole + 1;
};

// A criterion's row: its zone image at the left, vertically centred; its label at 20 pixels and
// its qualifier at 250, both at the row's top.
class TCritereDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem fond = option;
    initStyleOption(&fond, index);
    fond.text.clear();
    fond.icon = QIcon();
    const QWidget* w = option.widget;
    (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &fond, p, w);
    const QRect r = option.rect;
    const QIcon icone = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icone.isNull()) icone.paint(p, QRect(r.left(), r.top() + (r.height() - 16) / 2, 16, 16));
    const QString texte = index.data(Qt::DisplayRole).toString();
    p->save();
    p->setFont(option.font);
    p->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color() : option.palette.text().color());
    p->drawText(QRect(r.left() + 20, r.top(), 230, r.height()), Qt::AlignLeft | Qt::AlignTop, texte.section(QLatin1Char('\t'), 0, 0));
    p->drawText(QRect(r.left() + 250, r.top(), std::max(0, r.width() - 250), r.height()), Qt::AlignLeft | Qt::AlignTop,
                texte.section(QLatin1Char('\t'), 1));
    p->restore();
  }
};

} // namespace

TfrmAppreciationGlobale::TfrmAppreciationGlobale(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Appréciation globale"));
  const ini::TIniFile reglages(Defs().RepertoireDonnees + QStringLiteral("expert7.ini"));
  FTxSynthese = NouveauTexte(this);
  CkMetaphore = new QCheckBox(QStringLiteral("Métaphore"));
  CkMetaphore->setChecked(reglages.ReadBool(kSectionAppreciation, QStringLiteral("ckMetaphore"), true));
  FVue.Metaphore = CkMetaphore->isChecked();
  FCriteres = new QListWidget;
  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(13);
  FCriteres->setFont(arial);
  FCriteres->setItemDelegate(new TCritereDelegate(FCriteres));
  FLabelFacteurs = LabelGras(QStringLiteral("Les facteurs suivants ont permis d'apprécier le critère :"));
  FFacteurs = new QTreeWidget;
  FFacteurs->setColumnCount(4);
  FFacteurs->setHeaderLabels({QString(), QStringLiteral("Facteurs"), QStringLiteral("Valeur"), QStringLiteral("Appréciation")});
  FFacteurs->setRootIsDecorated(false);
  FFacteurs->setFont(arial);
  FFacteurs->setColumnWidth(0, 20);
  FFacteurs->setColumnWidth(1, 350);
  FFacteurs->setColumnWidth(2, 70);
  FFacteurs->headerItem()->setTextAlignment(2, Qt::AlignRight);
  FFacteurs->setItemDelegateForColumn(3, new TNoteDelegate(FFacteurs));
  // Balloon hints: a criterion's definition, a factor's label, value and qualifier.
  ui::THintController::PourVue(FCriteres);
  ui::THintController::PourVue(FFacteurs);
  CkFavo = new QCheckBox(QStringLiteral("Plutôt favorables"));
  CkDefa = new QCheckBox(QStringLiteral("Plutôt défavorables"));
  CkFavo->setChecked(true);
  CkDefa->setChecked(true);
  TriFacteurs = new QComboBox;
  TriFacteurs->addItems({QStringLiteral("Du plus défavorable au plus favorable"), QStringLiteral("Du plus favorable au plus défavorable"),
                         QStringLiteral("Alphabétique")});
  FProfil = new TPaintBox;
  CkDefinition = new QCheckBox(QStringLiteral("Définition du facteur :"));
  CkDefinition->setChecked(true);
  FTxDefinition = NouveauTexte(this);
  CkNormalite = new QCheckBox(QStringLiteral("Normalité"));
  CkNormalite->setVisible(false);

  auto* gauche = new QSplitter(Qt::Vertical);
  auto* s1 = new QWidget;
  auto* l1 = new QVBoxLayout(s1);
  l1->setContentsMargins(0, 0, 0, 0);
  l1->addWidget(LabelGras(QStringLiteral("Synthèse de l'expertise :")));
  l1->addWidget(FTxSynthese);
  l1->addWidget(CkMetaphore);
  auto* s2 = new QWidget;
  auto* l2 = new QVBoxLayout(s2);
  l2->setContentsMargins(0, 0, 0, 0);
  l2->addWidget(LabelGras(QStringLiteral("Les critères suivants ont contribué à apprécier la situation, par ordre décroissant de préoccupation :")));
  l2->addWidget(FCriteres);
  auto* s3 = new QWidget;
  auto* l3 = new QVBoxLayout(s3);
  l3->setContentsMargins(0, 0, 0, 0);
  l3->addWidget(FLabelFacteurs);
  l3->addWidget(FFacteurs);
  auto* options = new QHBoxLayout;
  options->addWidget(new QLabel(QStringLiteral("Affichage des facteurs")));
  options->addWidget(CkFavo);
  options->addWidget(CkDefa);
  options->addWidget(new QLabel(QStringLiteral("Tri des facteurs :")));
  options->addWidget(TriFacteurs);
  options->addStretch();
  l3->addLayout(options);
  gauche->addWidget(s1);
  gauche->addWidget(s2);
  gauche->addWidget(s3);

  auto* droite = new QWidget;
  auto* ld = new QVBoxLayout(droite);
  ld->setContentsMargins(0, 0, 0, 0);
  ld->addWidget(FProfil, 3);
  ld->addWidget(CkDefinition);
  ld->addWidget(FTxDefinition, 2);
  ld->addWidget(CkNormalite);

  auto* principal = new QSplitter(Qt::Horizontal);
  principal->setObjectName(QStringLiteral("Principal"));
  principal->addWidget(gauche);
  principal->addWidget(droite);
  principal->setStretchFactor(0, 2);
  principal->setStretchFactor(1, 1);
  new TPartageVolets(principal, 2, 3); // the right pane a third
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(principal);

  connect(FCriteres, &QListWidget::currentRowChanged, this, [this] { LbCriteresClick(); });
  connect(FFacteurs, &QTreeWidget::currentItemChanged, this, [this] { LbFacteursClick(); });
  connect(TriFacteurs, &QComboBox::currentIndexChanged, this, [this](int i) {
    FVue.Tri = i;
    LbCriteresClick();
    if (NoteAEcrire) NoteAEcrire();
  });
  connect(CkFavo, &QCheckBox::toggled, this, [this](bool on) {
    FVue.SetPlutotFavorables(on);
    const QSignalBlocker b(CkDefa);
    CkDefa->setChecked(FVue.PlutotDefavorables);
    LbCriteresClick();
  });
  connect(CkDefa, &QCheckBox::toggled, this, [this](bool on) {
    FVue.SetPlutotDefavorables(on);
    const QSignalBlocker b(CkFavo);
    CkFavo->setChecked(FVue.PlutotFavorables);
    LbCriteresClick();
  });
  connect(CkMetaphore, &QCheckBox::toggled, this, [this](bool on) {
    FVue.Metaphore = on;
    ini::TIniFile(Defs().RepertoireDonnees + QStringLiteral("expert7.ini")).WriteBool(kSectionAppreciation, QStringLiteral("ckMetaphore"), on);
    if (Diffuse) Diffuse();
    else ModeleChange(1);
  });
  connect(CkNormalite, &QCheckBox::toggled, FProfil, qOverload<>(&QWidget::update));
  connect(CkDefinition, &QCheckBox::toggled, FTxDefinition, &QWidget::setVisible);
}

void TfrmAppreciationGlobale::ModeleChange(int) {
  TExpertBuilder* b = BuilderCourant();
  if (!b) return;
  {
    const QSignalBlocker bloque(FCriteres);
    FCriteres->clear();
    for (TCriteres* c : FVue.RemplitCriteres(*b)) {
      auto* item = new QListWidgetItem(QIcon(TImagesFacteur::Image(c->GetZone(), 16)), c->GetLibelleLangue() + QLatin1Char('\t') + c->GetQualificatif());
      item->setData(Qt::UserRole, int(c->Genre));
      item->setToolTip(c->GetDefinition());
      FCriteres->addItem(item);
    }
  }
  FVue.ChargeFacteurs(*b);
  if (FCriteres->count() > 0) FCriteres->setCurrentRow(0);
  LbCriteresClick();
  FVue.EcritSynthese(FTxSynthese->Document(), *b);
  AjustePage(*FTxSynthese);
  FProfil->update();
}

void TfrmAppreciationGlobale::LbCriteresClick() {
  TExpertBuilder* b = BuilderCourant();
  TCriteres* critere = nullptr;
  if (b && FCriteres->currentItem()) {
    const int genre = FCriteres->currentItem()->data(Qt::UserRole).toInt();
    for (TCriteres* c : FVue.RemplitCriteres(*b))
      if (c->Genre == genre) critere = c;
  }
  FVue.ListeFacteurs(critere);
  const QSignalBlocker bloque(FFacteurs);
  FFacteurs->clear();
  int largeur = 0;
  const QFontMetrics fm(FFacteurs->font());
  for (TFacteur* f : FVue.Facteurs()) {
    QString valeur, qualif, note;
    int zone = 3;
    try {
      note = text::FloatToStr(double(f->CalcNote(critere ? critere->Genre : 0)));
      zone = f->GetZone();
      valeur = f->GetValeurStr();
      qualif = f->GetQualificatif();
    } catch (const std::exception&) {
    }
    auto* item = new QTreeWidgetItem(QStringList{QString(), f->GetLibelle(), valeur, qualif});
    item->setIcon(0, QIcon(TImagesFacteur::Image(zone, 16)));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setToolTip(1, f->GetLibelle() + QStringLiteral(" : ") + valeur + QStringLiteral(" (") + qualif + QStringLiteral(")"));
    item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(f));
    item->setData(3, TNoteDelegate::kRoleNote, note);
    FFacteurs->addTopLevelItem(item);
    largeur = std::max(largeur, fm.horizontalAdvance(valeur));
  }
  largeur = std::max(largeur, fm.horizontalAdvance(QStringLiteral("Valeur")));
  FFacteurs->setColumnWidth(2, largeur + fm.horizontalAdvance(QStringLiteral("-")) + 8);
  FLabelFacteurs->setText(FVue.LibelleFacteurs());
  if (FFacteurs->topLevelItemCount() > 0) FFacteurs->setCurrentItem(FFacteurs->topLevelItem(0));
  LbFacteursClick();
}

void TfrmAppreciationGlobale::LbFacteursClick() {
  QTreeWidgetItem* item = FFacteurs->currentItem();
  auto* f = item ? static_cast<TFacteur*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
  AfficheDefinition(FTxDefinition->Document(), f ? f->GetDefinition() : QString());
  AjustePage(*FTxDefinition);
}

QString TfrmAppreciationGlobale::LibelleFacteurs() const { return FLabelFacteurs->text(); }

QString TfrmAppreciationGlobale::FacteurSelectionne() const {
  return FFacteurs->currentItem() ? FFacteurs->currentItem()->text(1) : QString();
}

void TfrmAppreciationGlobale::MenusAdministrateur(const std::function<void()>& criteres,
                                                  const std::function<void()>& coefficients,
                                                  const std::function<void()>& proprietes,
                                                  const std::function<void(const QString&)>& valeurs) {
  FFacteurs->addAction(QStringLiteral("Modifiez les propriétés de l'objet..."), this, proprietes);
  FFacteurs->addAction(QStringLiteral("Modifier les valeurs de l'objet.."), this, [this, valeurs] {
    if (FFacteurs->currentItem()) valeurs(FacteurSelectionne());
  });
  FFacteurs->setContextMenuPolicy(Qt::ActionsContextMenu);
  for (QWidget* w : {static_cast<QWidget*>(FTxSynthese), static_cast<QWidget*>(FCriteres)}) {
    w->addAction(QStringLiteral("Editer les critères / l'appréciation..."), this, criteres);
    w->addAction(QStringLiteral("Editer les coefficients..."), this, coefficients);
    w->setContextMenuPolicy(Qt::ActionsContextMenu);
  }
}

void TfrmAppreciationGlobale::ZoomChange(int zoom) {
  setUpdatesEnabled(false);
  FTxSynthese->Document().SetZoomFactor(zoom);
  FTxDefinition->Document().SetZoomFactor(zoom);
  QFont f = FCriteres->font();
  f.setPointSize(std::max(1, zoom / 10));
  FCriteres->setFont(f);
  FFacteurs->setFont(f);
  AjustePage(*FTxDefinition);
  LbCriteresClick();
  setUpdatesEnabled(true);
}

QImage TfrmAppreciationGlobale::ImageProfil() const {
  TExpertBuilder* b = BuilderCourant();
  if (!b) return QImage();
  return TProfilPainter::Image(TProfilPainter::Depuis(*b), Defs().bNormalite);
}

} // namespace zelvane::expert::note
