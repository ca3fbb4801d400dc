// The model builder's language sheet: the languages' titles, the texts, the rows' labels and hints,
// and the names of its language columns.
#include "models/tools/ModelBuilder.h"

#include "models/tools/ModelBuilderParts.h"
#include "models/tools/ModelError.h"

#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Sheet.h"

namespace zelvane::model {

using namespace zelvane::sheet;
using namespace zelvane::model::builder;

void TModelBuilder::FillLanguageSheet(TSheetMap& map) {
  TSheet& sh = *map.Sheet;
  static const char* const head[] = {"Origine", "Libellé", "Français", "English", "Deutsch"};
  for (int c = 0; c < 5; ++c) sh.SetText(1, c + 1, QString::fromUtf8(head[c]));
  // The title of the language column and the names of the three languages in each language.
  static const char* const lang[4][3] = {{"Langue", "Language", "Sprache"},
                                         {"Français", "French", "Französisch"},
                                         {"Anglais", "English", "Englisch"},
                                         {"Allemand", "German", "Deutsch"}};
  int row = kLangTitleRow;
  auto put = [&](const QString& origin, const QStringList& texts, const QString& code) {
    sh.SetText(row, kLangOrigin, origin);
    sh.SetText(row, kLangShown, texts[0]);
    for (int l = 0; l < 3; ++l) sh.SetText(row, kLangFirst + l, texts[l]);
    sh.SetText(row, kLangCode, code);
    map.Rows[code] = row;
    return row++;
  };
  for (int k = 0; k < 4; ++k)
    put(QString(), {QString::fromUtf8(lang[k][0]), QString::fromUtf8(lang[k][1]), QString::fromUtf8(lang[k][2])},
        QString::number(100 + k));
  QString previous = QStringLiteral("103");
  for (const auto& t : FModel.Texts) {
    if (CompareCodes(previous, t.Code) >= 0)
      Fail(t.Pos, QStringLiteral("text code %1 must follow %2 in ascending order").arg(t.Code, previous));
    put(QStringLiteral("texte"), t.Labels, t.Code);
    previous = t.Code;
  }
  // Row labels after the texts, in sheet order, with codes of their own above any text code.
  long long next = 90000000;
  for (const auto& ms : FModel.Sheets) {
    if (ms.IsLanguageSheet) continue;
    for (const auto& r : ms.Rows) {
      if (r.Labels.isEmpty()) continue;
      QString code = QString::number(next);
      next += 10;
      if (CompareCodes(previous, code) >= 0) Fail(r.Pos, QStringLiteral("text codes must stay below 90000000"));
      FLabelRows[&r] = put(ms.Name + ' ' + r.Code, r.Labels, code);
    }
  }
  // The rows' hints after the labels, in the same order.
  for (const auto& ms : FModel.Sheets) {
    if (ms.IsLanguageSheet) continue;
    for (const auto& r : ms.Rows) {
      if (r.Hints.isEmpty()) continue;
      const QString code = QString::number(next);
      next += 10;
      FHintRows[&r] = put(ms.Name + ' ' + r.Code + QStringLiteral(" hint"), r.Hints, code);
    }
  }
  const QString sheetRef = Quoted(sh.Name()) + '!';
  auto column = [&](int col) {
    return sheetRef + QStringLiteral("$%1$%2:$%1$%3").arg(ColumnLetters(col)).arg(kLangTitleRow).arg(row - 1);
  };
  FBook->DefineName(QStringLiteral("L_LANGUE"), column(kLangShown));
  FBook->DefineName(QStringLiteral("L_FR"), column(kLangFirst));
  FBook->DefineName(QStringLiteral("L_GB"), column(kLangFirst + 1));
  FBook->DefineName(QStringLiteral("L_RFA"), column(kLangFirst + 2));
  for (int c = kLangShown; c < kLangCode; ++c) map.Cols[QString::number((c - 1) * 1000)] = c;
}

} // namespace zelvane::model
