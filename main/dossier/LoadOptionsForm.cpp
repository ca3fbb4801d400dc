#include "main/dossier/LoadOptionsForm.h"

#include "main/dossier/XmlZelvane.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

namespace zelvane::dossier {

namespace {
const QString kFile = QStringLiteral("chargementtest.ini");
const QString kSection = QStringLiteral("ChargementTest");

template <typename F> void EachState(TLoadOptionsForm& f, F&& visit) {
  const std::pair<const char*, bool*> boxes[] = {
      {"ckRAZ.Checked", &f.ckRAZ},     {"ck1.Checked", &f.ck1},
      {"ck2.Checked", &f.ck2},         {"ck3.Checked", &f.ck3},
      {"ckIter.Checked", &f.ckIter},   {"rbEvalZtwSeul.Checked", &f.rbEvalZtwSeul},
      {"rbEvalRien.Checked", &f.rbEvalRien}, {"rbEvalTout.Checked", &f.rbEvalTout},
      {"ckListesHisto.Checked", &f.ckListesHisto}, {"ckRazKorva.Checked", &f.ckRazKorva},
      {"ckEtapes.Checked", &f.ckEtapes}, {"CheckBox1.Checked", &f.CheckBox1}};
  for (const auto& [key, value] : boxes) visit(QString::fromLatin1(key), value);
}
} // namespace

const QStringList& TLoadOptionsForm::RowChoices() {
  static const QStringList rows{"1", "3", "6", "12", "24", "48", "97", "194", "388", "775", "1550", "3100"};
  return rows;
}

void TLoadOptionsForm::Restore() {
  const ini::TIniFile file(kFile);
  EachState(*this, [&](const QString& key, bool* value) {
    const QString v = file.ReadString(kSection, key, QString()).trimmed();
    if (!v.isEmpty()) *value = v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
  });
  cbFrom = file.ReadString(kSection, QStringLiteral("cbFrom.Text"), cbFrom);
  cbTo = file.ReadString(kSection, QStringLiteral("cbTo.Text"), cbTo);
  cbBoucles = std::clamp(file.ReadInteger(kSection, QStringLiteral("cbBoucles.ItemIndex"), cbBoucles), 0, 9);
}

void TLoadOptionsForm::Store() const {
  QList<ini::TIniValue> values;
  EachState(const_cast<TLoadOptionsForm&>(*this), [&](const QString& key, bool* value) {
    values.append({kSection, key, *value ? QStringLiteral("True") : QStringLiteral("False")});
  });
  values.append({kSection, QStringLiteral("cbFrom.Text"), cbFrom});
  values.append({kSection, QStringLiteral("cbTo.Text"), cbTo});
  values.append({kSection, QStringLiteral("cbBoucles.ItemIndex"), QString::number(cbBoucles)});
  ini::TIniFile(kFile).WriteStrings(values);
}

void TLoadOptionsForm::Show() { CheckBox1 = !shared::SharedTexts().ValuationRecalcOn; }

bool TLoadOptionsForm::Apply(bool makerSite) const {
  bool fromOk = false, toOk = false;
  const int first = cbFrom.trimmed().toInt(&fromOk), last = cbTo.trimmed().toInt(&toOk);
  if (!fromOk || !toOk) {
    ui::MessageDlg(QStringLiteral("« %1 » n'est pas un numéro de ligne valide.").arg(fromOk ? cbTo : cbFrom), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  TLoadOptions& o = LoadOptions();
  o.ResetDuringVendorLoad = ckRazKorva || !makerSite;
  o.ResetBeforeLoad = ckRAZ || !makerSite;
  o.FirstRow = first;
  o.LastRow = last;
  o.IntermediateSteps = ckEtapes && makerSite;
  shared::SharedTexts().ValuationRecalcOn = !CheckBox1 || !makerSite;
  o.HistoryDropDowns = ckListesHisto;
  o.Iteration = ckIter;
  o.HistoColumns = {ck1, ck2, ck3};
  o.Valuation = rbEvalRien ? TLoadOptions::vaNeither : rbEvalZtwSeul ? TLoadOptions::vaBookOnly : TLoadOptions::vaBookAndData;
  shared::WriteIniString(QStringLiteral("administrateur"), QStringLiteral("calciter"), QString::number(cbBoucles + 1));
  return true;
}

std::function<void()>& LoadOptionsPrompt() {
  static std::function<void()> prompt;
  return prompt;
}

} // namespace zelvane::dossier
