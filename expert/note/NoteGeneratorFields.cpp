// The fields of the note's paragraphs (values, trends, dossier, global appreciation), the criteria
// section and its legends, and the template's tables. Uses the pictures, never the walk.
#include "expert/note/NoteGenerator.h"
#include "expert/note/ListeCodesNaf.h"
#include "expert/note/NoteColours.h"

#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/conditions/ExpertConditions.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/model/ObjBase.h"
#include "expert/engine/analysis/Scenario.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "expert/note/NoteTemplateNodes.h"
#include "platform/text/NumberText.h"

#include <QDate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QRegularExpression>
#include <cmath>

namespace zelvane::expert {

namespace {

// An element's value text: its mask, no-break spaces; decimals padded with "0" in a table cell
// (table form), without trailing zeros in a paragraph (text form).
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
  InsertElide(FieldText(chp));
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
    if (FPictures) a.ImageScore = FPictures->ScoreGauge(app.Score, a.Zone);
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
      // Navy; black under "Tous les textes en noir et blanc", which asks every text of the note in black.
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
    // The legend's icons are the list's, resampled to 20 x 20 pixels.
    const QImage icone = FPictures ? FPictures->Icon(index) : QImage();
    if (!icone.isNull()) {
      QImage vingt = icone.scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      vingt.setDotsPerMeterX(icone.dotsPerMeterX());
      vingt.setDotsPerMeterY(icone.dotsPerMeterY());
      FTx.InsertImage(vingt, -1, 100, 100);
    }
  }
  Insert(QStringLiteral(" : \t"));
}

void TNoteGenerator::CouleurZone(unsigned couleur) {
  // Darkened where it would not read on white paper (the neutral zone's white, the pale greens and
  // yellow); a zone colour that reads is written as it is.
  FTx.SetForeColor(int(LisibleSurBlanc(couleur)));
}

QString TNoteGenerator::FieldText(pugi::xml_node chp, bool cellule) {
  const QString type = Attr(chp, "Type");
  const QString periode = Has(chp, "Periode") ? Attr(chp, "Periode") : QStringLiteral("N");
  TExpertNoteScriptHost& host = FConditions.NoteHost;
  if (Has(chp, "Variable")) {
    const QString code = Attr(chp, "Variable");
    TObjBase* e = TExpertNoteScriptHost::Element(code);
    if (!e) return QStringLiteral("???");
    // The trend operations count analysed positions (0 the first analysed period), not periods.
    const int n = int(Defs().PeriodesSelectionnees.size());
    const int last = n - 1;
    // "1-N" compares the first and last analysed periods; any other code the last two.
    const int from = n < 2 ? -1 : periode == QLatin1String("1-N") ? 0 : n - 2;
    const bool plage = periode == QLatin1String("1-N") || periode == QLatin1String("N-1");
    // A table cell's label, in the current language (its own name when it has none); a paragraph's
    // field has no label type.
    if (type == QLatin1String("Libelle"))
      return !cellule ? QString() : e->GetLibelleLangue().isEmpty() ? e->GetLibelle() : e->GetLibelleLangue();
    if (type == QLatin1String("QualifTendance")) {
      if (FOptions.GrasEvolution) FTx.SetFontBold(1);
      // A single analysed period: nothing to compare (no last-but-one period to read).
      if (from < 0) return {};
      // Only a range's qualifier is coloured.
      const auto couleur = [&] {
        if (!plage) return;
        if (FOptions.NoirEtBlanc)
          FTx.SetForeColor(0);
        else if (FOptions.CouleursEvolution)
          CouleurZone(TObjBase::GetCouleur(host.ClasseTendance(code, from, last), false));
      };
      const QString modele = Francais(chp);
      if (!modele.isEmpty()) {
        // "#" marks a text that wants the feminine words.
        const QString qualif = host.QualifTendance(code, from, last, modele.contains(QLatin1Char('#')));
        couleur();
        return QString(modele).replace(QStringLiteral("%s"), qualif).remove(QLatin1Char('#'));
      }
      // The word of the change after the word of its direction ("augmentation nette"); outside a
      // range, the word of the direction and a blank.
      const QString prefixe = host.MotEvolution(code, from, last);
      if (!plage) return prefixe + QLatin1Char(' ');
      couleur();
      return (prefixe + QLatin1Char(' ') + host.QualifTendance(code, from, last)).trimmed();
    }
    if (type == QLatin1String("TauxCroissance")) {
      // The analysis gives percent, and the number format writes a mask's "%" as it stands: the
      // rate goes in as it is (a rise of 12,5 % prints "12,5%"). Beyond the scale: NS.
      const double v = from < 0 || !plage ? 0.0 : host.TauxCroissance(code, from, last);
      if (std::fabs(v) >= 1e12) return QStringLiteral("NS");
      return NoBreak(text::FormatFloat(Has(chp, "Mask") ? Attr(chp, "Mask") : QStringLiteral("#,##0.##%"), v));
    }
    if (type == QLatin1String("Qualificatif")) {
      if (FOptions.Gras) FTx.SetFontBold(1);
      auto* f = dynamic_cast<TFacteur*>(e);
      if (!f) return host.Qualificatif(code, PeriodIndex(periode));
      // The factor at the period asked: its diagnostic sets what the qualifier reads, its note on
      // axis 0 its zone; a field computes the note, a table cell reads the one the factor holds.
      f->SetPeriode(PeriodIndex(periode));
      f->GetDiagnostic();
      if (!cellule) f->CalcNote(0);
      const QString qualif = f->GetQualificatif();
      if (FOptions.NoirEtBlanc)
        FTx.SetForeColor(0);
      else if (FOptions.Couleurs)
        CouleurZone(TObjBase::GetCouleur(f->GetZone(), false));
      f->SetPeriode(Defs().PeriodeCourante);
      return qualif;
    }
    if (type == QLatin1String("Valeur")) {
      const int index = PeriodIndex(periode);
      const Extended v = host.Valeur(code, index);
      // The not-significant marker is no figure: a mask would print the marker's number.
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
    if (what == QLatin1String("NbrMois")) return s ? QString::number(s->NbMois) : QString();
    if (what == QLatin1String("PeriodeAnnee")) return s ? s->Annee : QString();
    if (what == QLatin1String("Devise")) return s && (periode == QLatin1String("1") || periode == QLatin1String("N") || periode == QLatin1String("N-1")) ? s->Devise : QString();
    // Each criterion's label: the shipped template gives a "Libelle" field to each of the four criteria.
    for (TCriteres* critere : {FBuilder.Critere1, FBuilder.Critere2, FBuilder.Critere3, FBuilder.Critere4}) {
      if (!critere || Plain(critere->CleLibelle()) != QStringLiteral("id_") + Plain(what)) continue;
      if (type == QLatin1String("Libelle")) return critere->GetLibelleLangue();
      if (type == QLatin1String("Qualificatif")) {
        if (FOptions.Gras) FTx.SetFontBold(1);
        const QString qualif = critere->GetQualificatif();
        if (!FOptions.NoirEtBlanc && FOptions.Couleurs) CouleurZone(TObjBase::GetCouleur(critere->GetZone(), false));
        return qualif;
      }
      return {};
    }
    // The snapshot of the period asked; the running appreciation when none was taken.
    TAppGlobale courante;
    const TAppGlobale* a = AppGlobaleAt(periode);
    if (!a) {
      if (!app) return {};
      courante = {Defs().PeriodeCourante, QString(), app->QualificatifTexte, app->ScoreTexte, app->Metaphore, app->Commentaire1, app->Commentaire2,
                  app->GetZone(), QImage(), QImage()};
      a = &courante;
    }
    if (what == QLatin1String("Qualificatif")) {
      if (FOptions.Gras) FTx.SetFontBold(1);
      if (!FOptions.NoirEtBlanc && FOptions.Couleurs) CouleurZone(TObjBase::GetCouleur(a->Zone, false));
      return a->Qualificatif;
    }
    if (what == QLatin1String("Notation")) {
      // The period's own score picture after a blank, no text.
      FTx.SetBaseLine(100);
      Insert(QStringLiteral(" "));
      FTx.SetBaseLine(0);
      if (!a->ImageScore.isNull()) {
        ToEnd();
        FTx.InsertImage(a->ImageScore, -1, 100, 100);
        ++FPicturesInserted;
      }
      FTx.SetBaseLine(0);
      return {};
    }
    if (what == QLatin1String("Score")) {
      // The zone's colour whatever the options, darkened only where it would not read on white.
      FTx.SetForeColor(int(LisibleSurBlanc(TObjBase::GetCouleur(a->Zone, false))));
      return a->Score + QStringLiteral("/10");
    }
    if (what == QLatin1String("Metaphore")) return FModeKestrane || !FConditions.NoteHost.Metaphore ? QString() : a->Metaphore;
    if (what == QLatin1String("Favorables")) return a->Favorables;
    if (what == QLatin1String("Defavorables")) return a->Defavorables;
    if (what == QLatin1String("Graphique") && !a->Graphique.isNull()) {
      ToEnd();
      // Too little room left on the page: the table that holds the chart goes to the next one.
      const int y = FTx.RichTextInputPosition().y() - 567 - (FTx.CurrentPages() - 1) * (FTx.PageHeight() + 567);
      const bool deplace = FCurrentTable != -1 && FTx.PageHeight() - FTx.PageMarginT() - y < 475200 / kPixelsParPouce;
      if (deplace) {
        TableauPageSuivante(FCurrentTable);
        FTx.SetRichTextCellText(FCurrentTable, 1, 2, QStringLiteral(" "));
        FTx.SetSelStart(FTx.RichTextCellStart(FCurrentTable, 1, 2));
      }
      // Inserted directly at the input position (the user's clipboard is left alone).
      const int scale = FConditions.Host.NouveauRapport ? 65 : 80;
      FTx.InsertImage(a->Graphique, deplace ? FTx.SelStart() : -1, scale, scale);
      ++FPicturesInserted;
    }
    return {};
  }
  return {};
}

QString TNoteGenerator::Identification() {
  TDataModule1& dm = DataModuleRef();
  const int index = Defs().PeriodeCourante;
  const int count = FBuilder.Scenarios.Count();
  TScenario* s = index >= 0 && index < count ? FBuilder.Scenarios.GetScenario(index) : nullptr;
  const int last = std::clamp(PeriodIndex(QStringLiteral("N")), 0, 5);
  // A row of expert.xml: its label, or its value for the last analysed period.
  const auto existe = [&dm](long long code) { return dm.FindCode(code); };
  const auto v = [&dm, last](long long code) { return dm.FindCode(code) ? dm.GetChamp(2 * last + 2).trimmed() : QString(); };
  FTx.SetTabCurrent(2);
  FTx.SetTabPos(4500);
  FTx.SetTabCurrent(1);
  FTx.SetTabPos(3700);
  // Wrapped lines of a value (the address) start at 3400 twips, the first line back at the margin.
  FTx.SetIndentL(3400);
  FTx.SetIndentFL(-3400);
  const QString rn = QStringLiteral("\r\n");
  const QString code2003 = s ? s->CodeNaf2003 : QString(), code2008 = s ? s->CodeNaf2008 : QString();
  // The sector the factor view retained, unless it is the company's own code.
  const auto retenu = [&](const QString& propre, const QString& nomenclature, const QString& avant) -> QString {
    const auto compact = [](QString c) { return c.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]"))).toUpper(); };
    if (FSecteur.Code.isEmpty() || compact(FSecteur.Code) == compact(propre)) return QString();
    return avant + QStringLiteral("Code NAF ") + nomenclature + QStringLiteral(" (secteur retenu) :\t") + FSecteur.Code + rn + QLatin1Char('\t') +
           FSecteur.Libelle + rn;
  };
  // A code's label as the dossier gives it, else the nomenclature's (an imported return has none).
  const auto libelle = [&](long long ligne, const QString& code, bool naf2008) {
    const QString l = existe(ligne) ? v(ligne) : QString();
    return l.isEmpty() ? note::TListeCodesNaf::LibelleDe(code, naf2008) : l;
  };
  const auto ligne2003 = [&](const QString& code) -> QString {
    QString c = QStringLiteral("Code APE 2003 :\t") + code;
    if (const QString l = libelle(299999945, code, false); !l.isEmpty()) c += rn + QLatin1Char('\t') + l;
    return c;
  };
  QString activite = dm.GetLibelle(299999919).trimmed();
  if (activite.isEmpty() || activite == QLatin1String("0"))
    activite = code2008.size() > 2 ? libelle(299999943, code2008, true) : libelle(299999945, code2003, false);
  QString b = rn + QStringLiteral("Activité :\t") + activite + rn;
  const bool naf2003 = FSecteur.Choisi ? FSecteur.Naf2003 : code2008.size() <= 2;
  if (naf2003) {
    if (code2003.size() > 2) {
      b = rn + ligne2003(code2003) + rn + b;
      b += retenu(code2003, QStringLiteral("2003"), rn);
    }
  } else if (code2008.size() > 2) {
    QString c = QStringLiteral("Code APE 2008 :\t") + code2008;
    if (const QString l = libelle(299999943, code2008, true); !l.isEmpty()) c += rn + QLatin1Char('\t') + l;
    if (code2003.size() > 2) c += rn + rn + ligne2003(code2003);
    b = c + rn + b;
    b += retenu(code2008, QStringLiteral("2008"), rn + rn);
  } else if (existe(299999946) && !v(299999946).isEmpty() && v(299999946) != QLatin1String("0")) {
    b = rn + ligne2003(v(299999946)) + rn + b;
    b += retenu(code2003, QStringLiteral("2003"), rn);
  }
  QString a;
  const QString rue = dm.GetLibelle(299999924);
  if (!rue.isEmpty()) a = QString(rue).replace(QLatin1Char('\n'), QChar(11)) + QChar(11);
  a += dm.GetLibelle(299999923) + QLatin1Char(' ') + dm.GetLibelle(299999922) + rn + rn;
  a.replace(QString(2, QChar(11)), QString(QChar(11)));
  const bool consolide = s && s->Consolide;
  return QStringLiteral("Dénomination sociale :\t") + FBuilder.NomDossier + rn + rn + QStringLiteral("Capital social :\t") +
         dm.GetLibelle(299999921) + rn + rn + QStringLiteral("Adresse :\t") + a + QStringLiteral("Siret :\t") + dm.GetLibelle(299999920) + rn +
         QLatin1Char('\t') +
         (consolide ? QStringLiteral("Comptes consolidés.") : QStringLiteral("Comptes sociaux.")) + rn + rn + b + rn;
}

void TNoteGenerator::TableauPageSuivante(int t) {
  // A page break in front of the table's first cell.
  FTx.SetSelStart(std::max(0, FTx.RichTextCellStart(t, 1, 1) - 2));
  FTx.SetSelText(QStringLiteral("\f\r\n"));
}

void TNoteGenerator::FondLaisseALaCellule(int t, int r, int c) {
  QTextTable* table = FTx.Table(t);
  if (!table || r < 1 || c < 1 || r > table->rows() || c > table->columns()) return;
  const QTextTableCell cellule = table->cellAt(r - 1, c - 1);
  // The pieces first, then their formats: a format set splits the pieces being walked.
  std::vector<std::pair<int, int>> morceaux;
  std::vector<QTextBlock> blocs;
  for (auto it = cellule.begin(); !it.atEnd(); ++it) {
    blocs.push_back(it.currentBlock());
    for (auto f = it.currentBlock().begin(); !f.atEnd(); ++f)
      if (f.fragment().isValid() && f.fragment().charFormat().hasProperty(QTextFormat::BackgroundBrush))
        morceaux.emplace_back(f.fragment().position(), f.fragment().length());
  }
  QTextCursor curseur(table->document());
  for (const auto& [debut, longueur] : morceaux) {
    curseur.setPosition(debut);
    curseur.setPosition(debut + longueur, QTextCursor::KeepAnchor);
    QTextCharFormat format = curseur.charFormat();
    format.clearBackground();
    curseur.setCharFormat(format);
  }
  // What is typed into the cell, and the rows added below it, start plain (the first block's
  // format is the cell's own: its shade stays).
  for (const QTextBlock& b : blocs) {
    if (!b.isValid()) continue;
    QTextCharFormat format = b.charFormat();
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    QTextCursor(b).setBlockCharFormat(format);
  }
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
      if (Has(cell, "RightBorder")) {
        // A rule between this cell and its neighbours.
        const int trait = cell.attribute("RightBorder").as_int();
        if (c < columns) FTx.SetRichTextCellAttribute(t, r, c, richtext::caRightBorder, trait);
        if (c > 1) FTx.SetRichTextCellAttribute(t, r, c, richtext::caLeftBorder, trait);
      } else {
        FTx.SetRichTextCellAttribute(t, r, c, richtext::caAllBorders, 1);
      }
      const int taille = FTx.FontSize();
      // A cell's text starts plain; its own style comes after it is written.
      FTx.SetFontBold(0);
      FTx.SetFontItalic(0);
      if (Has(cell, "Fonds")) {
        if (Has(tableau, "Size") && size != -1) FTx.SetFontSize(size);
        FTx.SetRichTextCellAttribute(t, r, c, richtext::caBackColor, 12632256);
      } else {
        FTx.SetRichTextCellAttribute(t, r, c, richtext::caBackColor, 16777215);
      }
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
            // Each share with its own rounding, as the dossier's page prints it.
            const double x = double(v / r * 100);
            text = Has(cell, "Mask") ? NoBreak(text::FormatFloat(AdjustMask(e, Attr(cell, "Mask"), QLatin1Char('0')), x))
                                     : NoBreak(text::FormatFloat(AdjustMask(e, QStringLiteral("#,##0.0"), QLatin1Char('0')), x)) + QLatin1Char('%');
          }
        } else {
          text = FieldText(chp, true);
        }
        FTx.SetRichTextCellText(t, r, c, text);
      } else if (pugi::xml_node premiere = cell.child("Analyse")) {
        // Paragraphs written into the cell; a first one whose conditions fail leaves the cell.
        if (premiere.child("condition") && !Holds(premiere)) {
          StepProgress(AnalyseCount(premiere) + 1);
          FTx.SetFontSize(taille);
          continue;
        }
        FTx.SetRichTextCellText(t, r, c, QStringLiteral(" "));
        FTx.SetSelStart(FTx.RichTextCellStart(t, r, c) - 1); // cell starts count from 1
        FTx.SetSelLength(FTx.RichTextCellLength(t, r, c));
        FTx.SetSelText(QString());
        FInCell = true;
        const int police = FTx.FontSize();
        for (pugi::xml_node sub : cell.children("Analyse")) WriteAnalyse(sub, police);
        FInCell = false;
      } else {
        FTx.SetRichTextCellText(t, r, c, Francais(cell).replace(QLatin1Char('~'), QChar(11)));
      }
      const QString cellAlign = Attr(cell, "Align");
      // Cell starts count from 1, the input position from 0: the cell's text from its first character.
      FTx.SetSelStart(FTx.RichTextCellStart(t, r, c) - 1);
      FTx.SetAlignment(cellAlign == QLatin1String("Right") ? 1 : cellAlign == QLatin1String("Center") ? 2 : 0);
      // The cell's own character format: style, its background left to the cell, its size.
      FTx.SetSelStart(FTx.RichTextCellStart(t, r, c) - 1);
      FTx.SetSelLength(FTx.RichTextCellLength(t, r, c));
      if (Has(cell, "Style")) {
        const QString st = Attr(cell, "Style");
        if (st.contains(QLatin1String("Gras")) && FOptions.Gras) FTx.SetFontBold(1);
        if (st.contains(QLatin1String("Italique"))) FTx.SetFontItalic(1);
      }
      FondLaisseALaCellule(t, r, c);
      if (Has(cell, "Size")) FTx.SetFontSize(cell.attribute("Size").as_int());
      FTx.SetSelLength(0);
      FTx.SetFontSize(taille);
    }
    ++k;
  }
  const int rows = FTx.RichTextRowCount(t);
  if (rows > 1 || borderless) {
    // The first column takes the page's width less the others; half a centimetre at least, where
    // the others leave it no width.
    int autres = 0;
    for (int col = 2; col <= columns; ++col) autres += FTx.RichTextCellAttribute(t, 1, col, richtext::caWidth);
    FTx.SetRichTextCellAttribute(t, 0, 1, richtext::caWidth, std::max(283, FTx.PageWidth() - (autres + 2 * FTx.PageMarginL())));
    const std::pair<int, int> finales[] = {{richtext::caVertAlign, 1}, {richtext::caInnerGap, 0}, {richtext::caTopGap, 100},
                                           {richtext::caBottomGap, 50}, {richtext::caLeftGap, 50}, {richtext::caRightGap, 50}};
    for (const auto& [attribut, valeur] : finales) FTx.SetRichTextCellAttribute(t, 0, 0, attribut, valeur);
    if (borderless) FTx.SetRichTextCellAttribute(t, 0, 0, richtext::caAllBorders, 0);
    if (Has(tableau, "VAlign")) FTx.SetRichTextCellAttribute(t, 0, 0, richtext::caVertAlign, 0);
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
