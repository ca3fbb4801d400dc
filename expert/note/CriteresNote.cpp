#include "expert/note/CriteresNote.h"

#include "expert/engine/ExpertDefs.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/model/Facteur.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/Encoding.h"
#include "platform/text/NumberText.h"

#include <algorithm>

namespace zelvane::expert {

namespace {

QString Echappe(QString s) {
  return s.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

// A working collection of every factor, sorted by the notes they hold.
struct TCollection {
  explicit TCollection(TExpertBuilder& b) {
    for (TObjBase* o : b.Facteurs) C.Add(o);
    C.Trier(1);
  }
  TSortedFacteursCollection C{45, false};
};

class TLignes {
public:
  void operator<<(const QString& line) { FText += line + QStringLiteral("\r\n"); }
  void Element(const char* tag, const QString& text) {
    *this << QStringLiteral("<%1>").arg(QLatin1String(tag));
    *this << Echappe(text);
    *this << QStringLiteral("</%1>").arg(QLatin1String(tag));
  }
  QByteArray Bytes() const { return text::UnicodeToWindows1252(FText); }

private:
  QString FText;
};

// One factor of a list: zone, label, qualifier, value.
void EcritFacteur(TLignes& l, TFacteur& f, const QString& libelle) {
  l << QStringLiteral("<Facteur>");
  l.Element("Couleur", QString::number(f.GetZone()));
  l.Element("Libelle", libelle);
  l.Element("Qualificatif", f.GetQualificatif());
  l.Element("Valeur", f.GetValeurStr());
  l << QStringLiteral("</Facteur>");
}

const QString kEntete = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>");

} // namespace

std::vector<TCriteres*> TCriteresNote::Criteres() const {
  std::vector<TCriteres*> out;
  for (TObjBase* o : FBuilder.CollectionCriteres)
    if (auto* c = dynamic_cast<TCriteres*>(o)) out.push_back(c);
  return out;
}

QString TCriteresNote::NoteTexte(const TCriteres& c) { return text::FloatToStr(double(c.GetNote())); }

std::vector<TFacteur*> TCriteresNote::FacteursDuCritere(TCriteres& c) const {
  TCollection w(FBuilder);
  const int axe = c.Genre;
  w.C.SetAxe(axe);
  w.C.Trier(FOptions.Tri);
  const Extended n = SeuilZone(3, 3);
  std::vector<TFacteur*> out;
  for (TObjBase* o : w.C) {
    auto* f = dynamic_cast<TFacteur*>(o);
    if (!f) continue;
    if (Defs().bScenarioHistorique && f->Historique) continue;
    if (f->GetCoeff(axe, 0) == 0) continue;
    const Extended v = f->GetValeurCourante();
    if ((f->MasquerSiZero && v == 0) || (f->MasquerSiNS && IsNS(v))) continue;
    const Extended t = f->CalcNote(axe);
    if (FOptions.Favorables == TFiltreFacteurs::SeulsTres && t > n && t <= FOptions.SeuilFavorableNote) continue;
    if (FOptions.Defavorables == TFiltreFacteurs::SeulsTres && t > FOptions.SeuilDefavorableNote && t <= n) continue;
    if (FOptions.Favorables == TFiltreFacteurs::Aucun && t > n) continue;
    if (FOptions.Defavorables == TFiltreFacteurs::Aucun && t <= n) continue;
    out.push_back(f);
  }
  return out;
}

void TCriteresNote::EcritSection(richtext::TRichTextDocument& tx, int taille, const std::function<QImage(int zone)>& icone) const {
  const int s0 = tx.FontSize();
  auto symbole = [&](int zone) {
    const QImage image = icone ? icone(zone) : QImage();
    if (!image.isNull()) tx.InsertImage(image, -1, 100, 100);
  };
  for (TCriteres* c : Criteres()) {
    if (c == FBuilder.Critere2 && !Defs().bNormalite) continue;
    tx.SetSelStart(richtext::TRichTextDocument::EndPosition);
    tx.SetIndentL(0);
    tx.SetIndentT(100);
    tx.SetFontSize(s0);
    symbole(c->GetZone());
    tx.SetFontBold(1);
    tx.SetSelText(QStringLiteral(" ") + c->GetLibelleLangue() + QStringLiteral(" est ") + c->GetQualificatif() + QStringLiteral(" (note : ") +
                  NoteTexte(*c) + QStringLiteral("/10) :\r\n"));
    tx.SetIndentT(0);
    tx.SetIndentB(100);
    tx.SetFontBold(0);
    const QString definition = c->GetDefinition();
    if (definition.startsWith(QLatin1String("{\\rtf"))) {
      // Definitions are kept as rich text: their words, not their source.
      tx.SetRTFSelText(definition.toLatin1());
      tx.SetSelStart(richtext::TRichTextDocument::EndPosition);
      if (!definition.trimmed().endsWith(QLatin1String("\\par}"))) tx.SetSelText(QStringLiteral("\r\n"));
      tx.SetForeColor(0);
    } else {
      tx.SetSelText(definition + QStringLiteral("\r\n"));
    }
    for (int k = 14; k >= 1; --k) {
      tx.SetTabCurrent(k);
      tx.SetTabPos(0);
    }
    // The factors' format, set for every factor met, kept or not.
    const auto formatFacteur = [&tx, taille] {
      tx.SetIndentT(0);
      tx.SetIndentB(0);
      tx.SetIndentL(200);
      tx.SetFontBold(0);
      tx.SetFontSize(taille);
      tx.SetTabCurrent(1);
      tx.SetTabPos(6236);
      tx.SetTabType(1);
      tx.SetTabCurrent(2);
      // The value at the right margin; tab positions count from the paragraph's indent here.
      tx.SetTabPos(tx.PageWidth() - tx.PageMarginR() - tx.PageMarginL() - 200 - 5);
      tx.SetTabType(2);
    };
    if (std::any_of(FBuilder.Facteurs.begin(), FBuilder.Facteurs.end(), [](TObjBase* o) { return dynamic_cast<TFacteur*>(o) != nullptr; }))
      formatFacteur();
    for (TFacteur* f : FacteursDuCritere(*c)) {
      formatFacteur();
      f->CalcNote(c->Genre);
      symbole(f->GetZone());
      tx.SetSelText(QStringLiteral(" ") + f->GetLibelle() + QLatin1Char('\t') + f->GetQualificatif() + QLatin1Char('\t') + f->GetValeurStr() +
                    QStringLiteral("\r\n"));
    }
  }
}

QByteArray TCriteresNote::ListeFacteurs() const {
  TLignes l;
  l << kEntete;
  l << QStringLiteral("<FacteursExplicatifs>");
  l << QStringLiteral("<Facteurs>");
  TCollection w(FBuilder);
  const TExpertDefs& d = Defs();
  for (TObjBase* o : w.C) {
    auto* f = dynamic_cast<TFacteur*>(o);
    if (!f) continue;
    bool zero = f->MasquerSiZero, ns = f->MasquerSiNS;
    if (d.bAnalyseTendance) {
      for (int r = 0; r < d.NbPeriodesSelectionnees(); ++r) {
        const Extended v = f->GetValeurSel(r);
        zero = zero && v == 0;
        ns = ns && IsNS(v);
      }
    } else {
      const Extended v = f->GetValeurCourante();
      zero = zero && v == 0;
      ns = ns && IsNS(v);
    }
    if (zero || ns) continue;
    f->CalcNote(0);
    EcritFacteur(l, *f, f->GetLibelleLangue());
  }
  l << QStringLiteral("</Facteurs>");
  l << QStringLiteral("</FacteursExplicatifs>");
  return l.Bytes();
}

QByteArray TCriteresNote::ListeCriteres() const {
  TLignes l;
  l << kEntete;
  l << QStringLiteral("<FacteursExplicatifs>");
  l << QStringLiteral("<Criteres>");
  for (TCriteres* c : Criteres()) {
    l << QStringLiteral("<Critere>");
    l.Element("Couleur", QString::number(c->GetZone()));
    l.Element("Libelle", c->GetLibelleLangue());
    l.Element("Qualificatif", c->GetQualificatif());
    l.Element("Note", QStringLiteral("note : ") + NoteTexte(*c) + QStringLiteral("/10"));
    l.Element("Definition", c->GetDefinition());
    l << QStringLiteral("<Facteurs>");
    for (TFacteur* f : FacteursDuCritere(*c)) {
      f->CalcNote(c->Genre);
      EcritFacteur(l, *f, f->GetLibelle());
    }
    l << QStringLiteral("</Facteurs>");
    l << QStringLiteral("</Critere>");
  }
  l << QStringLiteral("</Criteres>");
  l << QStringLiteral("</FacteursExplicatifs>");
  return l.Bytes();
}

bool TCriteresNote::Ecrit(const QString& path, const QByteArray& content, QString& error) {
  if (path.isEmpty() || !text::WriteFileAtomic(path, content)) {
    error = QStringLiteral("%1 : écriture impossible").arg(path.isEmpty() ? QStringLiteral("(aucun fichier)") : path);
    return false;
  }
  return true;
}

} // namespace zelvane::expert
