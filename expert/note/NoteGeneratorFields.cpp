// The fields of the note's paragraphs (values, trends, dossier, global appreciation), the criteria
// section and its legends, and the template's tables. Uses the pictures, never the walk.
#include "expert/note/NoteGenerator.h"

#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/conditions/ExpertConditions.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/model/ObjBase.h"
#include "expert/engine/analysis/Scenario.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "expert/note/NoteTemplateNodes.h"
#include "platform/text/NumberText.h"

#include <QDate>

namespace zelvane::expert {

namespace {

// An element's value as the note writes it: its mask, no-break spaces; decimals of the display
// unit padded with "0" in a table cell, without trailing zeros in a paragraph.
QString ValueText(TObjBase* e, Extended v, bool cellule) {
  if (auto* el = dynamic_cast<TElementaire*>(e))
    return (cellule ? el->FormatValeur(false, v) : el->FormatValeurCompacte(false, v)).replace(QLatin1Char(' '), QChar(0xA0));
  return text::FormatFloat(QStringLiteral("#,##0"), double(v)).replace(QLatin1Char(' '), QChar(0xA0));
}

bool IsMonetaire(TObjBase* e) {
  auto* el = dynamic_cast<TElementaire*>(e);
  return el && el->IsMonetaire;
}

int PeriodIndex(const QString& code) {
  const auto& p = Defs().PeriodesSelectionnees;
  if (p.empty()) return 0;
  if (code == QLatin1String("1")) return p.front();
  if (code == QLatin1String("N") || code.isEmpty()) return p.back();
  if (code == QLatin1String("N-1")) return p.size() > 1 ? p[p.size() - 2] : p.front();
  return 0;
}

QString Plain(const QString& s) {
  QString out;
  for (QChar ch : s.normalized(QString::NormalizationForm_D))
    if (ch.category() != QChar::Mark_NonSpacing) out += ch;
  return out.toLower();
}

QString NoBreak(QString s) { return s.replace(QLatin1Char(' '), QChar(0xA0)); }

} // namespace

void TNoteGenerator::WriteField(pugi::xml_node chp) {
  const QString app = Attr(chp, "AppGlobale");
  if (!Has(chp, "Variable") && !Has(chp, "Expression") && !Has(chp, "Dossier")) {
    if (app == QLatin1String("Criteres")) return WriteCriteres();
    if (app.startsWith(QLatin1String("Legende"))) {
      bool ok = false;
      const int n = app.mid(7).toInt(&ok);
      if (ok && n >= 1 && n <= 7) return WriteLegende(n);
    }
  }
  Insert(FieldText(chp));
  if (Has(chp, "Dossier")) {
    FTx.SetIndentL(0);
    FTx.SetIndentFL(0);
    const QString what = Attr(chp, "Dossier");
    if (FImagesSource && FImages.Inclure && (what.startsWith(QLatin1String("Tableaux"))) && FImagesSource->Presente()) {
      if ((what == QLatin1String("TableauxDebut") && FImages.AnnuelDebut) || (what == QLatin1String("TableauxFin") && !FImages.AnnuelDebut))
        InsertAnnualPictures();
      else if (what == QLatin1String("TableauxHisto"))
        InsertHistoryPictures();
    }
  }
  FTx.SetForeColor(0);
  FTx.SetFontBold(0);
}

void TNoteGenerator::BuildAppGlobales() {
  FAppGlobales.clear();
  TExpertDefs& d = Defs();
  const std::vector<int> periodes = FPeriodList.empty() ? d.PeriodesSelectionnees : FPeriodList;
  const int avant = d.PeriodeCourante;
  const bool historique = d.bScenarioHistorique;
  bool calcule = false;
  for (int i : periodes) {
    if (i < 0 || i >= FBuilder.Scenarios.Count() || !FBuilder.Appreciation) continue;
    const TScenario* s = FBuilder.Scenarios.GetScenario(i);
    d.bScenarioHistorique = s->Historique;
    d.PeriodeCourante = i;
    FBuilder.Run();
    calcule = true;
    TAppreciation& app = *FBuilder.Appreciation;
    TAppGlobale a;
    a.Periode = i;
    a.Libelle = s->Libelle;
    a.Qualificatif = app.QualificatifTexte;
    if (FConditions.Host.NouveauRapport && !a.Qualificatif.isEmpty()) a.Qualificatif[0] = a.Qualificatif[0].toUpper();
    a.Score = app.ScoreTexte;
    a.Metaphore = app.Metaphore;
    a.Favorables = app.Commentaire1;
    a.Defavorables = app.Commentaire2;
    a.Zone = app.GetZone();
    if (FPictures && FProfilsPeriodes) a.Graphique = FPictures->ScorePicture();
    FAppGlobales.push_back(a);
  }
  // The note is written for the analysed period, not for the last one of the list.
  d.PeriodeCourante = avant;
  d.bScenarioHistorique = historique;
  if (calcule) FBuilder.Run();
}

const TAppGlobale* TNoteGenerator::AppGlobaleAt(const QString& periode) const {
  if (FAppGlobales.empty()) return nullptr;
  const std::size_t n = FAppGlobales.size();
  if (periode == QLatin1String("N")) return &FAppGlobales[n - 1];
  if (periode == QLatin1String("N-1")) return &FAppGlobales[n > 1 ? n - 2 : 0];
  return &FAppGlobales[0];
}

void TNoteGenerator::WriteCriteres() {
  const TCriteresNote section(FBuilder, FCriteres);
  auto icone = [this](int zone) { return FPictures ? FPictures->Icon(zone) : QImage(); };
  ToEnd();
  if (FConditions.Host.NouveauRapport) {
    TExpertDefs& d = Defs();
    const int avant = d.PeriodeCourante;
    const bool historique = d.bScenarioHistorique;
    const std::vector<int> periodes = d.PeriodesSelectionnees;
    for (auto j = periodes.rbegin(); j != periodes.rend(); ++j) {
      if (*j < 0 || *j >= FBuilder.Scenarios.Count()) continue;
      const TScenario* s = FBuilder.Scenarios.GetScenario(*j);
      FTx.SetIndentL(0);
      FTx.SetFontBold(1);
      FTx.SetFontSize(FTx.FontSize() + 2);
      FTx.SetForeColor(FOptions.NoirEtBlanc ? 0 : 8388608);
      Insert(QStringLiteral("\r\nClôture du ") + s->DateCloture + QStringLiteral(" : \r\n"));
      FTx.SetFontBold(0);
      FTx.SetForeColor(0);
      d.bScenarioHistorique = s->Historique;
      d.PeriodeCourante = *j;
      FBuilder.Run();
      FTx.SetFontSize(FTx.FontSize() - 2);
      section.EcritSection(FTx, FCriteresSize, icone);
      Insert(QStringLiteral("\r\n"));
      FTx.SetIndentL(0);
    }
    // The note goes on for the analysed period: its figures again, not those of the last one written.
    d.PeriodeCourante = avant;
    d.bScenarioHistorique = historique;
    FBuilder.Run();
  } else {
    section.EcritSection(FTx, FCriteresSize, icone);
  }
  FStop = !FConditions.Host.bRapportLong;
}

void TNoteGenerator::WriteLegende(int n) {
  static const std::vector<int> kIcones[7] = {{0, 22, 17}, {1, 12, 14}, {2, 24, 18}, {3, 10, 13}, {4, 8, 21, 20}, {5, 23, 19}, {6, 9, 11}};
  ToEnd();
  if (n == 1) {
    FTx.SetTabCurrent(1);
    FTx.SetTabPos(1550);
  }
  bool premier = true;
  for (int index : kIcones[n - 1]) {
    if (!premier) Insert(QStringLiteral(", "));
    premier = false;
    const QImage icone = FPictures ? FPictures->Icon(index) : QImage();
    if (!icone.isNull()) FTx.InsertImage(icone, -1, 100, 100);
  }
  Insert(QStringLiteral(" : \t"));
}

QString TNoteGenerator::FieldText(pugi::xml_node chp, bool cellule) {
  const QString type = Attr(chp, "Type");
  const QString periode = Has(chp, "Periode") ? Attr(chp, "Periode") : QStringLiteral("N");
  TExpertNoteScriptHost& host = FConditions.NoteHost;
  if (Has(chp, "Variable")) {
    const QString code = Attr(chp, "Variable");
    TObjBase* e = TExpertNoteScriptHost::Element(code);
    if (!e) return QStringLiteral("???");
    const auto& p = Defs().PeriodesSelectionnees;
    const int last = p.empty() ? 0 : p.back();
    const int from = periode == QLatin1String("1-N") ? (p.empty() ? 0 : p.front())
                     : periode == QLatin1String("N-1") ? (p.size() > 1 ? p[p.size() - 2] : last) : -1;
    if (type == QLatin1String("Libelle")) return e->GetLibelle();
    if (type == QLatin1String("QualifTendance")) {
      if (FOptions.GrasEvolution) FTx.SetFontBold(1);
      if (from < 0) return {};
      // The word of the change after the word of its direction ("augmentation nette").
      const QString qualif = host.QualifTendance(code, from, last);
      const QString prefixe = host.MotEvolution(code, from, last);
      return (prefixe + QLatin1Char(' ') + qualif).trimmed();
    }
    if (type == QLatin1String("TauxCroissance")) {
      const double v = from < 0 ? 0.0 : host.TauxCroissance(code, from, last);
      const QString mask = Has(chp, "Mask") ? Attr(chp, "Mask") : QStringLiteral("#,##0.##%");
      return NoBreak(text::FormatFloat(mask, v));
    }
    if (type == QLatin1String("Qualificatif")) {
      if (FOptions.Gras) FTx.SetFontBold(1);
      return host.Qualificatif(code, PeriodIndex(periode));
    }
    if (type == QLatin1String("Valeur")) {
      const int index = PeriodIndex(periode);
      const Extended v = host.Valeur(code, index);
      if (IsNS(v)) return GetTexte(60002);
      // A cell's value is the element's own text; a field's mask follows the display unit.
      QString s = Has(chp, "Mask") && !cellule
                      ? NoBreak(text::FormatFloat(AdjustMask(e, Attr(chp, "Mask"), QLatin1Char('#')), double(v * e->MultiplyBy)))
                      : ValueText(e, v, cellule);
      if (!Has(chp, "NoDevise") && IsMonetaire(e) && FBuilder.Scenarios.Count() > index && index >= 0)
        s += QChar(0xA0) + FBuilder.Scenarios.GetScenario(index)->GetUniteMonetaire(); // in the display unit
      return s;
    }
    return {};
  }
  if (Has(chp, "Expression")) {
    const double v = FConditions.EvalueExpressionChamp(chp);
    return Has(chp, "Mask") ? NoBreak(text::FormatFloat(Attr(chp, "Mask"), v)) : QString();
  }
  if (Has(chp, "Dossier")) {
    const QString what = Attr(chp, "Dossier");
    if (what == QLatin1String("Nom")) return FBuilder.NomDossier;
    if (what == QLatin1String("Date")) return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (what == QLatin1String("NomScenario")) {
      const int last = PeriodIndex(QStringLiteral("N"));
      return last < FBuilder.Scenarios.Count() ? FBuilder.Scenarios.GetScenario(last)->Libelle : QString();
    }
    if (what == QLatin1String("Identification")) return Identification();
    return {};
  }
  if (Has(chp, "AppGlobale")) {
    TAppreciation* app = FBuilder.Appreciation;
    const QString what = Attr(chp, "AppGlobale");
    const int index = PeriodIndex(periode);
    TScenario* s = index >= 0 && index < FBuilder.Scenarios.Count() ? FBuilder.Scenarios.GetScenario(index) : nullptr;
    if (what == QLatin1String("PeriodeLibelle")) return s ? s->Libelle : QString();
    if (what == QLatin1String("PeriodeAnnee")) return s ? s->Annee : QString();
    if (what == QLatin1String("Devise")) return s && (periode == QLatin1String("1") || periode == QLatin1String("N") || periode == QLatin1String("N-1")) ? s->Devise : QString();
    for (TCriteres* critere : {FBuilder.Critere1, FBuilder.Critere2, FBuilder.Critere3, FBuilder.Critere4}) {
      if (!critere || Plain(critere->CleLibelle()) != QStringLiteral("id_") + Plain(what)) continue;
      if (type == QLatin1String("Libelle")) return critere->GetLibelleLangue();
      if (type == QLatin1String("Qualificatif")) {
        if (FOptions.Gras) FTx.SetFontBold(1);
        if (!FOptions.NoirEtBlanc && FOptions.Couleurs) FTx.SetForeColor(int(TObjBase::GetCouleur(critere->GetZone(), false)));
        return critere->GetQualificatif();
      }
      return {};
    }
    // The snapshot of the period asked; the running appreciation when none was taken.
    TAppGlobale courante;
    const TAppGlobale* a = AppGlobaleAt(periode);
    if (!a) {
      if (!app) return {};
      courante = {Defs().PeriodeCourante, QString(), app->QualificatifTexte, app->ScoreTexte, app->Metaphore, app->Commentaire1, app->Commentaire2,
                  app->GetZone(), QImage()};
      a = &courante;
    }
    if (what == QLatin1String("Qualificatif")) {
      if (FOptions.Gras) FTx.SetFontBold(1);
      if (!FOptions.NoirEtBlanc && FOptions.Couleurs) FTx.SetForeColor(int(TObjBase::GetCouleur(a->Zone, false)));
      return a->Qualificatif;
    }
    if (what == QLatin1String("Notation")) {
      // The score picture after a blank, no text.
      Insert(QStringLiteral(" "));
      if (FPictures) {
        const QImage score = FPictures->ScorePicture();
        if (!score.isNull()) {
          FTx.InsertImage(score, -1, 100, 100);
          ++FPicturesInserted;
        }
      }
      return {};
    }
    if (what == QLatin1String("Score")) {
      FTx.SetForeColor(int(TObjBase::GetCouleur(a->Zone, false)));
      return a->Score + QStringLiteral("/10");
    }
    if (what == QLatin1String("Metaphore")) return FModeKestrane || !FConditions.NoteHost.Metaphore ? QString() : a->Metaphore;
    if (what == QLatin1String("Favorables")) return a->Favorables;
    if (what == QLatin1String("Defavorables")) return a->Defavorables;
    if (what == QLatin1String("Graphique") && !a->Graphique.isNull()) {
      // Inserted directly at the input position (the user's clipboard is left alone).
      const int scale = FConditions.Host.NouveauRapport ? 65 : 80;
      ToEnd();
      FTx.InsertImage(a->Graphique, -1, scale, scale);
      ++FPicturesInserted;
    }
    return {};
  }
  return {};
}

QString TNoteGenerator::Identification() {
  TDataModule1& dm = DataModuleRef();
  const int index = Defs().PeriodeCourante;
  TScenario* s = index >= 0 && index < FBuilder.Scenarios.Count() ? FBuilder.Scenarios.GetScenario(index) : nullptr;
  FTx.SetTabCurrent(2);
  FTx.SetTabPos(4500);
  FTx.SetTabCurrent(1);
  FTx.SetTabPos(3700);
  // The lines of a value (the address) start under its first line: at the first tab stop.
  FTx.SetIndentL(3700);
  FTx.SetIndentFL(-3700);
  const QString rn = QStringLiteral("\r\n");
  QString b = rn + QStringLiteral("Activité :\t") + dm.GetLibelle(299999919) + rn;
  if (s && s->CodeNaf2008.size() > 2) b = QStringLiteral("Code APE 2008 :\t") + s->CodeNaf2008 + rn + b;
  else if (s && s->CodeNaf2003.size() > 2) b = rn + QStringLiteral("Code APE 2003 :\t") + s->CodeNaf2003 + rn + b;
  QString a;
  const QString rue = dm.GetLibelle(299999924);
  if (!rue.isEmpty()) a = QString(rue).replace(QLatin1Char('\n'), QChar(11)) + QChar(11);
  a += dm.GetLibelle(299999923) + QLatin1Char(' ') + dm.GetLibelle(299999922) + rn + rn;
  a.replace(QString(2, QChar(11)), QString(QChar(11)));
  return QStringLiteral("Dénomination sociale :\t") + FBuilder.NomDossier + rn + rn + QStringLiteral("Capital social :\t") +
         dm.GetLibelle(299999921) + rn + rn + QStringLiteral("Adresse :\t") + a + QStringLiteral("Siret :\t") +
         dm.GetLibelle(299999920) + rn + QLatin1Char('\t') + QStringLiteral("Comptes sociaux.") + rn + rn + b + rn;
}

void TNoteGenerator::WriteTableau(pugi::xml_node tableau, pugi::xml_node root) {
  if (!Holds(tableau)) {
    StepSkipped(tableau);
    return;
  }
  const int size = tableau.attribute("Size").as_int(0);
  const bool borderless = Has(tableau, "Size") && size == -1;
  ToEnd();
  FTx.SetIndentT(0);
  if (Has(tableau, "Size") && size != -1) FTx.SetFontSize(size);
  FTx.SetIndentL(0);
  FTx.SetIndentR(0);
  const int columns = std::clamp(tableau.attribute("Colonnes").as_int(1), 1, richtext::TRichTextDocument::MaxTableColumns);
  const int t = FTx.RichTextInsertTable(1, columns, -1);
  if (t == -1) {
    // A refused table writes nothing of its content.
    FTraces << QStringLiteral("Tableau refusé (%1 colonnes)").arg(columns);
    return;
  }
  FCurrentTable = t;
  FTx.SetRichTextCellAttribute(t, 0, 0, 2, 1);
  int k = 0;
  for (pugi::xml_node ligne : tableau.children("Ligne")) {
    if (k > 0) {
      if (!Holds(ligne)) {
        StepSkipped(ligne);
        ++k;
        continue;
      }
      FTx.SetSelStart(FTx.RichTextCellStart(t, FTx.RichTextRowCount(t), 1));
      FTx.RichTextAppendRow(2, 1);
    }
    const int r = FTx.RichTextRowCount(t);
    int c = 0;
    for (pugi::xml_node cell : ligne.children("Cellule")) {
      if (++c > columns) break;
      if (Has(cell, "Width"))
        FTx.SetRichTextCellAttribute(t, 0, c, 1,
                                     cell.attribute("Width").as_int() * (FTx.PageWidth() - 2 * FTx.PageMarginL()) / 100);
      FTx.SetRichTextCellAttribute(t, r, c, 4, Has(cell, "Fonds") ? 12632256 : 16777215);
      QString text;
      if (Has(cell, "Variable")) {
        pugi::xml_document tmp;
        pugi::xml_node chp = tmp.append_child("chp");
        for (pugi::xml_attribute at : cell.attributes()) chp.append_attribute(at.name()).set_value(at.value());
        if (!chp.attribute("Type")) chp.append_attribute("Type").set_value("Valeur");
        if (Attr(cell, "Type") == QLatin1String("Referentiel")) {
          // The element's share of the table's reference, in percent.
          const QString code = Attr(cell, "Variable"), refCode = Attr(tableau, "Referentiel");
          const int index = PeriodIndex(Attr(cell, "Periode"));
          TObjBase* e = TExpertNoteScriptHost::Element(code);
          TObjBase* ref = TExpertNoteScriptHost::Element(refCode);
          const Extended v = e ? FConditions.NoteHost.Valeur(code, index) : 0;
          const Extended r = ref ? FConditions.NoteHost.Valeur(refCode, index) : 0;
          if (e && (!ref || r == 0 || IsNS(v) || IsNS(r))) {
            text = QStringLiteral("NS");
          } else if (e) {
            const double x = double(v / r * 100);
            text = Has(cell, "Mask") ? NoBreak(text::FormatFloat(AdjustMask(e, Attr(cell, "Mask"), QLatin1Char('0')), x))
                                     : NoBreak(text::FormatFloat(AdjustMask(e, QStringLiteral("#,##0.0"), QLatin1Char('0')), x)) +
                                           QChar(0xA0) + QLatin1Char('%');
          }
        } else {
          text = FieldText(chp, true);
        }
      } else {
        text = Francais(cell);
      }
      FTx.SetRichTextCellText(t, r, c, text);
      const QString cellAlign = Attr(cell, "Align");
      FTx.SetSelStart(FTx.RichTextCellStart(t, r, c));
      FTx.SetAlignment(cellAlign == QLatin1String("Right") ? 1 : cellAlign == QLatin1String("Center") ? 2 : 0);
      if (Has(cell, "Style")) {
        FTx.SetSelStart(FTx.RichTextCellStart(t, r, c));
        FTx.SetSelLength(FTx.RichTextCellLength(t, r, c));
        const QString st = Attr(cell, "Style");
        if (st.contains(QLatin1String("Gras")) && FOptions.Gras) FTx.SetFontBold(1);
        if (st.contains(QLatin1String("Italique"))) FTx.SetFontItalic(1);
        FTx.SetSelLength(0);
      }
    }
    ++k;
  }
  const int rows = FTx.RichTextRowCount(t);
  if (rows > 1 || borderless) {
    if (borderless) FTx.SetRichTextCellAttribute(t, 0, 0, 2, 0);
    ToEnd();
    if (!Has(tableau, "NoReturn")) Insert(QStringLiteral("\r\n"));
    FTx.SetIndentT(198);
    FTx.SetFontSize(root.child("Params").child("Police").attribute("Size").as_int(FBaseFontSize));
  } else {
    // A table whose data lines all failed disappears with its heading line.
    FTx.SetSelStart(FTx.RichTextCellStart(t, 1, 1));
    FTx.RichTextDeleteTable();
  }
}

} // namespace zelvane::expert
