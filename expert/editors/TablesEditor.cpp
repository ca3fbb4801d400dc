#include "expert/editors/TablesEditor.h"

#include "expert/editors/ObjectReferences.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "platform/text/NumberText.h"

namespace zelvane::expert::editors {

namespace {
QString Mot(const QStringList& mots, int j) { return j >= 1 && j <= mots.size() ? mots[j - 1] : QString(); }
// The cells joined by `sep`; empty cells at the end add nothing.
QString Joint(const TGridCells& g, int column, int last, QChar sep) {
  QStringList cells;
  for (int r = 1; r <= last; ++r) cells << g.Cell(r, column);
  while (!cells.isEmpty() && cells.last().trimmed().isEmpty()) cells.removeLast();
  return cells.join(sep).trimmed();
}
} // namespace

TTablesEditor::TTablesEditor(TKnowledgeBase& base, TExpertBuilder& builder) : FBase(base), FBuilder(builder) {
  static const char* const kTitres[kPages] = {"La viabilité à terme", "Le réalisme", "La rentabilité", "La sécurité", "Appréciation Globale"};
  for (int i = 0; i < kPages; ++i) FPages[std::size_t(i)].Titre = QString::fromUtf8(kTitres[i]);
  for (TObjBase* o : builder.CollectionCriteres) {
    const int n = o->Code.trimmed().toInt();
    if (n >= 1 && n <= 4) {
      FPages[std::size_t(n - 1)].Objet = o;
      FPages[std::size_t(n - 1)].Titre = o->GetLibelle();
    }
  }
  FPages[4].Objet = builder.Appreciation;
  for (int i = 0; i < kPages; ++i) {
    TPage& p = FPages[std::size_t(i)];
    const QStringList entetes = {QStringLiteral("Libellé"), QStringLiteral("Exig"), QStringLiteral("Moy"), QStringLiteral("Ind")};
    for (int c = 0; c < 4; ++c) p.Gauche.SetCell(0, c, entetes[c]);
    p.Droite.SetCell(0, 1, QStringLiteral("NotePos"));
    p.Droite.SetCell(0, 3, QStringLiteral("NoteNeg"));
    const TTextes t = Textes(i);
    if (!p.Objet) continue;
    const int base = i < 4 ? static_cast<TCriteres*>(p.Objet)->BaseQualif : TAppreciation::kPremierQualificatif;
    const QStringList exig = SplitList(*t.Exig, QLatin1Char(' ')), moy = SplitList(*t.Moy, QLatin1Char(' ')),
                      ind = SplitList(*t.Ind, QLatin1Char(' '));
    for (int j = 1; j <= 21; ++j) {
      p.Gauche.SetCell(j, 0, GetTexte(base + j - 1));
      p.Gauche.SetCell(j, 1, Mot(exig, j));
      p.Gauche.SetCell(j, 2, Mot(moy, j));
      p.Gauche.SetCell(j, 3, Mot(ind, j));
    }
    const QStringList pos = t.Pos->split(QLatin1Char(',')), neg = t.Neg->split(QLatin1Char(','));
    for (int j = 1; j <= 51; ++j) {
      p.Droite.SetCell(j, 0, text::FloatToStr(5 + (j - 1) / 10.0));
      p.Droite.SetCell(j, 1, Mot(pos, j).trimmed());
      p.Droite.SetCell(j, 2, text::FormatFloat(QStringLiteral("0.#"), 5 - (j - 1) / 10.0));
      p.Droite.SetCell(j, 3, Mot(neg, j).trimmed());
    }
  }
}

TTablesEditor::TTextes TTablesEditor::Textes(int page) const {
  TObjBase* o = FPages.at(std::size_t(page)).Objet;
  if (auto* c = dynamic_cast<TCriteres*>(o)) return {&c->ValeursExig, &c->ValeursMoy, &c->ValeursInd, &c->NoteEtenduePos, &c->NoteEtendueNeg};
  if (auto* a = dynamic_cast<TAppreciation*>(o)) return {&a->ValeursExig, &a->ValeursMoy, &a->ValeursInd, &a->NoteEtenduePos, &a->NoteEtendueNeg};
  return {};
}

int TTablesEditor::ColonneNiveau() const {
  const int niveau = FBuilder.Niveau;
  return niveau == 0 ? 3 : niveau == 1 ? 2 : 1;
}

bool TTablesEditor::EstQualificatif(int page, const QString& text) const {
  if (text.isEmpty()) return false;
  if (page == 4) return FBuilder.Appreciation && FBuilder.Appreciation->GetQualificatif() == text;
  for (TObjBase* o : FBuilder.CollectionCriteres)
    if (o->GetQualificatif() == text) return true;
  return false;
}

void TTablesEditor::LitGrilles() {
  for (int i = 0; i < kPages; ++i) {
    const TPage& p = FPages[std::size_t(i)];
    if (!p.Objet) continue;
    const TTextes t = Textes(i);
    *t.Exig = Joint(p.Gauche, 1, 21, QLatin1Char(' '));
    *t.Moy = Joint(p.Gauche, 2, 21, QLatin1Char(' '));
    *t.Ind = Joint(p.Gauche, 3, 21, QLatin1Char(' '));
    *t.Pos = Joint(p.Droite, 1, 51, QLatin1Char(','));
    *t.Neg = Joint(p.Droite, 3, 51, QLatin1Char(','));
  }
}

bool TTablesEditor::QuitteCellule(int page, bool droite, int row, int column, const QString& avant, QString& message) {
  message.clear();
  TGridCells& g = droite ? Page(page).Droite : Page(page).Gauche;
  const bool nombre = row >= 1 && (droite ? column == 1 || column == 3 : column >= 1);
  if (nombre && !TGridCells::LitNombre(g.Cell(row, column))) {
    message = QStringLiteral("\"%1\" n'est pas un nombre").arg(g.Cell(row, column));
    g.SetCell(row, column, avant);
    return false;
  }
  LitGrilles();
  try {
    FBuilder.Run();
  } catch (const EExpertError& e) {
    message = e.Message();
  }
  return true;
}

bool TTablesEditor::Valider(QString& error) {
  LitGrilles();
  if (!FBase.Open(TKnowledgeBase::kObjects, error)) return false;
  pugi::xml_node root = FBase.File(TKnowledgeBase::kObjects).Doc().document_element();
  auto ecrit = [&](pugi::xml_node e, int page) {
    const TTextes t = Textes(page);
    EcritEnfant(e, "ValeursExig", *t.Exig);
    EcritEnfant(e, "ValeursMoy", *t.Moy);
    EcritEnfant(e, "ValeursInd", *t.Ind);
    EcritEnfant(e, "NoteEtenduePos", *t.Pos);
    EcritEnfant(e, "NoteEtendueNeg", *t.Neg);
  };
  for (int i = 0; i < 4; ++i) {
    if (!FPages[std::size_t(i)].Objet) continue;
    for (pugi::xml_node e = root.child("criteres").first_child(); e; e = e.next_sibling())
      if (e.type() == pugi::node_element && QString::fromUtf8(e.child_value("Code")).trimmed() == QString::number(i + 1)) {
        ecrit(e, i);
        break;
      }
  }
  if (FPages[4].Objet)
    if (pugi::xml_node e = root.child("Appreciation").child("Appreciation")) ecrit(e, 4);
  return FBase.Save(TKnowledgeBase::kObjects, error);
}

} // namespace zelvane::expert::editors
