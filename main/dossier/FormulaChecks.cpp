#include "main/dossier/FormulaChecks.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Entry.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

namespace zelvane::dossier {

namespace {

TFormulaErrorPresenter& Presenter() {
  static TFormulaErrorPresenter presenter;
  return presenter;
}

} // namespace

QString TFormulaFindings::Heading(int kind) {
  switch (kind) {
  case 1: return shared::LanguageText(5305, QStringLiteral("Historique"));
  case 2: return shared::LanguageText(5303, QStringLiteral("Composantes de l'activité"));
  case 3: return shared::LanguageText(5304, QStringLiteral("Facteurs généraux"));
  case 4: return shared::LanguageText(5300, QStringLiteral("Comptes annuels"));
  case 5: return shared::LanguageText(5301, QStringLiteral("Trésorerie"));
  default: return QString();
  }
}

void TFormulaFindings::AddFormula(const TFormules& finding) {
  auto listed = [this](const QString& text) {
    for (const TItem& item : FItems)
      if (item.Text == text) return true;
    return false;
  };
  const QString heading = Heading(finding.Kind);
  if (!heading.isEmpty() && !listed(heading)) FItems.push_back({heading, finding, true});
  if (!listed(finding.Text)) FItems.push_back({finding.Text, finding, false});
}

bool TFormulaFindings::IsHidden(const TFormules& f, const std::function<bool(int kind)>& tabHidden) {
  switch (f.Kind) {
  case 1: return tabHidden(1);
  case 2: return f.Sheet == 1 && tabHidden(2);
  case 3: return f.Sheet == 3 && tabHidden(3);
  case 5: return tabHidden(5);
  default: return false;
  }
}

TFormulaFindings& FormulaFindings() {
  static TFormulaFindings findings;
  return findings;
}

bool& FormulaAlertsEnabled() {
  static bool enabled = true;
  return enabled;
}

QString FormulaErrorIntro() {
  return shared::LanguageText(8334, "ZELVANE n'arrive pas à reconnaître la formule suivante sauvegardée dans votre dossier :");
}

QString FormulaErrorCause() {
  return shared::LanguageText(8335, "Cela est généralement dû à un séparateur de liste qui ne correspond pas à votre séparateur de liste "
                             "actuel \"%1\" défini dans l'onglet Nombre des Options régionales du Panneau de configuration de Windows")
      .arg(text::FormatSettings().ListSeparator);
}

QString FormulaErrorAdvice() {
  return shared::LanguageText(8336, "Vérifiez que votre séparateur de liste actuel \"%1\" figure bien dans la formule ci-dessus, et si "
                             "nécessaire corrigez la formule puis validez sur VALIDER pour tenter de la récupérer.")
      .arg(text::FormatSettings().ListSeparator);
}

bool SetLocalFormula(sheet::TBook& book, int row, int col, const QString& formula) {
  const QString entry = formula.startsWith(u'=') ? formula : u'=' + formula;
  if (!sheet::ReadEntry(entry).IsFormula) return false;
  try {
    book.SetEntry(row, col, entry);
    return book.Type(row, col) < 0 || !book.Formula(row, col).isEmpty();
  } catch (const std::exception&) {
    return false;
  }
}

void SetFormulaErrorPresenter(TFormulaErrorPresenter presenter) { Presenter() = std::move(presenter); }

void ShowFormulaError(sheet::TBook& book, int row, int col, const QString& formula) {
  if (!FormulaAlertsEnabled()) return;
  if (Presenter()) {
    Presenter()(book, row, col, formula);
    return;
  }
  ui::MessageDlgCaption(QStringLiteral("Erreur de récupération de formule"),
                        FormulaErrorIntro() + u'\n' + formula + u'\n' + FormulaErrorCause(), ui::TMsgDlgType::mtWarning,
                        ui::mbOK);
}

} // namespace zelvane::dossier
