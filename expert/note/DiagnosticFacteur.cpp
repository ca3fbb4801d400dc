#include "expert/note/DiagnosticFacteur.h"

#include "expert/engine/EngineSupport.h"
#include "expert/engine/analysis/AnalyseTrans.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/analysis/ZoneAcceptabilite.h"
#include "expert/note/ImagesFacteur.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/text/NumberText.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace zelvane::expert::note {

using richtext::TRichTextDocument;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kLargeurValeur = 2500, kLargeurEvolution = 1500;

class TEcrivain {
public:
  explicit TEcrivain(TRichTextDocument& doc) : FDoc(doc) {}
  void Titre(const QString& texte) {
    ++FSection;
    FDoc.SetSelStart(TRichTextDocument::EndPosition);
    FDoc.SetIndentL(100);
    FDoc.SetFontBold(1);
    FDoc.SetForeColor(0xFFFFFF);
    FDoc.SetTextBkColor(richtext::ColorToWin(TDiagnosticFacteur::CouleurTitre()));
    FDoc.SetSelText(QStringLiteral(" %1").arg(FSection) + texte);
  }
  void Corps(const QString& texte) {
    FDoc.SetSelStart(TRichTextDocument::EndPosition);
    FDoc.SetFontBold(0);
    FDoc.SetForeColor(0);
    FDoc.SetTextBkColor(richtext::ColorToWin(QGuiApplication::palette().color(QPalette::Base)));
    try {
      FDoc.SetIndentL(200);
    } catch (const std::exception&) {
    }
    FDoc.SetSelText(texte);
  }
  TRichTextDocument& Doc() { return FDoc; }

private:
  TRichTextDocument& FDoc;
  int FSection = 0;
};

QString Mask(const TFacteur& f) { return f.GetMask(); }

void FormateCellule(TRichTextDocument& doc, int table, int row, int col, bool gras, bool italique, const QColor& couleur,
                    int alignement) {
  // Cell positions count from 1.
  const int start = doc.RichTextCellStart(table, row, col) - 1;
  const int len = doc.RichTextCellLength(table, row, col);
  if (start < 0) return;
  doc.SetSelStart(start);
  doc.SetSelLength(len);
  doc.SetFontBold(gras ? 1 : 0);
  doc.SetFontItalic(italique ? 1 : 0);
  doc.SetForeColor(richtext::ColorToWin(couleur));
  doc.SetAlignment(alignement);
}

int EcritTableau(TRichTextDocument& doc, TFacteur& f) {
  TExpertDefs& defs = Defs();
  TExpertBuilder* b = BuilderCourant();
  const int niveau = b ? b->Niveau : 1;
  const int n = defs.NbPeriodesSelectionnees();
  const bool evolution = !Mask(f).contains(QLatin1Char('%')) && defs.bLigneTendance;
  const int colonnes = evolution ? 3 : 2;
  doc.SetSelStart(TRichTextDocument::EndPosition);
  const int id = doc.RichTextInsertTable(n + 1, colonnes, doc.SelStart());
  if (id <= 0) return 0;
  TDiagnosticFacteur::AjusteTableau(doc, id);
  const int fondTitre = richtext::ColorToWin(TDiagnosticFacteur::CouleurTitre());
  for (int c = 1; c <= colonnes; ++c) doc.SetRichTextCellAttribute(id, 1, c, richtext::caBackColor, fondTitre);
  for (int r = 2; r <= n + 1; ++r)
    for (int c = 1; c <= colonnes; ++c) doc.SetRichTextCellAttribute(id, r, c, richtext::caBackColor, 0xFFFFFF);
  doc.SetRichTextCellText(id, 1, 1, QStringLiteral("Période"));
  doc.SetRichTextCellText(id, 1, 2, QStringLiteral("Valeur"));
  if (evolution) doc.SetRichTextCellText(id, 1, 3, QStringLiteral("Evolution"));
  for (int c = 1; c <= colonnes; ++c)
    FormateCellule(doc, id, 1, c, true, true, Qt::white, c == 1 ? richtext::alLeft : richtext::alRight);

  for (int j = 0; j < n; ++j) {
    const int periode = defs.PeriodesSelectionnees[std::size_t(j)];
    QString titre;
    if (b && periode < b->Scenarios.Count()) titre = b->Scenarios.GetScenario(periode)->GetTitre();
    doc.SetRichTextCellText(id, j + 2, 1, titre);
    FormateCellule(doc, id, j + 2, 1, false, false, Qt::black, richtext::alLeft);
    QString valeur;
    QColor couleur = Qt::black;
    try {
      f.SetPeriode(periode);
      valeur = f.GetValeurStr();
      couleur = TDiagnosticFacteur::CouleurValeur(f, f.GetValeur(periode), niveau);
    } catch (const std::exception&) {
    }
    doc.SetRichTextCellText(id, j + 2, 2, Typographie(valeur));
    FormateCellule(doc, id, j + 2, 2, true, false, couleur, richtext::alRight);
    if (evolution) {
      QString e = QStringLiteral("-");
      if (j > 0) {
        try {
          e = TDiagnosticFacteur::Evolution(f.GetValeurSel(j - 1), f.GetValeurSel(j));
        } catch (const std::exception&) {
        }
      }
      doc.SetRichTextCellText(id, j + 2, 3, e);
      FormateCellule(doc, id, j + 2, 3, false, false, Qt::black, richtext::alRight);
    }
  }
  doc.SetSelStart(TRichTextDocument::EndPosition);
  doc.SetSelLength(0);
  return id;
}

} // namespace

QColor TDiagnosticFacteur::CouleurTitre() { return QGuiApplication::palette().color(QPalette::Highlight); }

QColor TDiagnosticFacteur::CouleurValeur(const TFacteur& f, Extended v, int niveau) {
  const QColor vert(0, 128, 0), rouge(255, 0, 0), milieu = CouleurWindows(TObjBase::GetCouleur(4, true));
  if (PlusEstPire(f)) {
    if (v <= f.GetStd(niveau)) return vert;
    if (v < f.GetPire(niveau)) return milieu;
    return rouge;
  }
  if (v <= f.GetPire(niveau)) return rouge;
  if (v < f.GetStd(niveau)) return milieu;
  return vert;
}

QString TDiagnosticFacteur::Evolution(Extended precedente, Extended courante) {
  if (IsNS(precedente) || IsNS(courante) || precedente == 0) return QStringLiteral("-");
  const double taux = double((courante - precedente) / precedente * 100);
  if (!std::isfinite(taux)) return QStringLiteral("-");
  return Typographie(text::FormatFloat(QStringLiteral("#,##0.00\"%\""), taux));
}

int TDiagnosticFacteur::LargeurPage(int largeur, int pixelsParPouce, int zoom) {
  if (pixelsParPouce <= 0) return 0;
  return int(std::lround(double(largeur) * 1440 / pixelsParPouce * 100 / std::max(100, zoom)));
}

void TDiagnosticFacteur::AjusteTableau(TRichTextDocument& doc, int idTableau) {
  if (idTableau <= 0 || !doc.Table(idTableau)) return;
  const int colonnes = doc.RichTextColumnCount(idTableau);
  int premiere = doc.PageWidth() - 600 - kLargeurValeur;
  if (colonnes >= 3) premiere -= kLargeurEvolution;
  doc.SetRichTextCellAttribute(idTableau, 0, 1, richtext::caWidth, std::max(premiere, 500));
  doc.SetRichTextCellAttribute(idTableau, 0, 2, richtext::caWidth, kLargeurValeur);
  if (colonnes >= 3) doc.SetRichTextCellAttribute(idTableau, 0, 3, richtext::caWidth, kLargeurEvolution);
}

int TDiagnosticFacteur::Ecrit(TRichTextDocument& doc, TFacteur& f, bool zonesAcceptabilite) {
  TExpertDefs& defs = Defs();
  TExpertBuilder* b = BuilderCourant();
  const bool verrou = doc.LockWindowUpdate();
  doc.SetLockWindowUpdate(true);
  doc.RichTextClear();
  doc.SetSelStart(0);
  doc.SetIndentL(100);
  doc.SetIndentR(100);
  TEcrivain w(doc);
  int idTableau = 0;

  QString titre;
  if (b && defs.PeriodeCourante >= 0 && defs.PeriodeCourante < b->Scenarios.Count())
    titre = b->Scenarios.GetScenario(defs.PeriodeCourante)->GetTitre();
  w.Titre(QStringLiteral(". Diagnostic de la période active (") + titre + QStringLiteral(")") + kCrLf);
  QString diagnostic;
  try {
    diagnostic = f.GetDiagnostic();
  } catch (const std::exception&) {
  }
  w.Corps(diagnostic + kCrLf + kCrLf);

  const int n = defs.NbPeriodesSelectionnees();
  if (defs.bAnalyseTendance && n > 1) {
    if (defs.bLigneTendance && b) {
      const auto Legende = [&](int rang) {
        const int p = defs.PeriodesSelectionnees[std::size_t(rang)];
        return p < b->Scenarios.Count() ? b->Scenarios.GetScenario(p)->Titre : QString();
      };
      w.Titre(QStringLiteral(". Evolution entre \"") + Legende(0) + QStringLiteral("\" et \"") + Legende(n - 1) + QStringLiteral("\"") + kCrLf);
    } else {
      w.Titre(QStringLiteral(". Comparaison :") + kCrLf);
    }
    QString profil;
    try {
      profil = AnalyseProfil(f);
    } catch (const std::exception&) {
    }
    w.Corps(profil + kCrLf + kCrLf);
    doc.SetIndentL(100);
    idTableau = EcritTableau(doc, f);
    try {
      f.SetPeriode(defs.PeriodeCourante);
    } catch (const std::exception&) {
    }
  }

  // With one analysed period only the first section is written.
  if (defs.bAnalyseTendance && n > 1 && zonesAcceptabilite && f.AcceptabiliteOn && defs.bLigneTendance) {
    QString commentaire;
    try {
      if (f.Zone) commentaire = f.Zone->GetCommentaire();
    } catch (const std::exception&) {
    }
    doc.SetSelStart(TRichTextDocument::EndPosition);
    if (idTableau > 0) doc.SetSelText(kCrLf);
    w.Titre(QStringLiteral(". Positionnement dans les zones d'acceptabilité :") + kCrLf);
    w.Corps(commentaire + kCrLf + kCrLf);
    w.Titre(QStringLiteral(". Valeur des zones d'acceptabilité :") + kCrLf);
    const int niveau = b ? b->Niveau : 1;
    const QString vPire = text::FormatFloat(Mask(f), double(f.GetPire(niveau) * f.MultiplyBy));
    const QString vStd = text::FormatFloat(Mask(f), double(f.GetStd(niveau) * f.MultiplyBy));
    if (PlusEstPire(f))
      w.Corps(QStringLiteral("Zone problématique > ") + vPire + kCrLf + QStringLiteral("Zone supportable < ") + vPire +
              QStringLiteral(" et > ") + vStd + kCrLf + QStringLiteral("Zone souhaitable < ") + vStd + kCrLf);
    else
      w.Corps(QStringLiteral("Zone souhaitable > ") + vStd + kCrLf + QStringLiteral("Zone supportable < ") + vStd +
              QStringLiteral(" et > ") + vPire + kCrLf + QStringLiteral("Zone problématique < ") + vPire + kCrLf);
  }
  doc.SetLockWindowUpdate(verrou);
  doc.SetSelStart(0);
  doc.SetSelLength(0);
  return idTableau;
}

bool PlusEstPire(const TFacteur& f) { return f.TransversFavo != 0 && f.TransversFavo != 2; }

} // namespace zelvane::expert::note
