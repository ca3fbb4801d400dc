#include "platform/richtext/MiseEnPage.h"

#include "platform/ini/IniFile.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/text/NumberText.h"
#include "platform/text/PlatformTexts.h"

#include <QLocale>
#include <cmath>

namespace zelvane::richtext {

namespace {

void ClearTabs(TRichTextDocument& tx) {
  for (int k = 14; k >= 1; --k) {
    tx.SetTabCurrent(k);
    tx.SetTabPos(0);
  }
}

} // namespace

TMiseEnPage TMiseEnPage::Lit(const QString& iniPath, const QString& section, const TMiseEnPage& defaults) {
  const ini::TIniFile ini(iniPath);
  TMiseEnPage m = defaults;
  m.Haut = ini.ReadString(section, QStringLiteral("ebTop"), m.Haut);
  m.Gauche = ini.ReadString(section, QStringLiteral("ebLeft"), m.Gauche);
  m.Droite = ini.ReadString(section, QStringLiteral("ebRight"), m.Droite);
  m.Bas = ini.ReadString(section, QStringLiteral("ebBottom"), m.Bas);
  m.StartPagination = std::clamp(ini.ReadInteger(section, QStringLiteral("StartPagination"), m.StartPagination), 1, 100);
  m.EnteteGauche = ini.ReadString(section, QStringLiteral("ebPartieGaucheEnt"), m.EnteteGauche);
  m.EnteteCentre = ini.ReadString(section, QStringLiteral("ebPartieCentraleEnt"), m.EnteteCentre);
  m.EnteteDroite = ini.ReadString(section, QStringLiteral("ebPartieDroiteEnt"), m.EnteteDroite);
  m.PiedGauche = ini.ReadString(section, QStringLiteral("ebPartieGaucheBas"), m.PiedGauche);
  m.PiedCentre = ini.ReadString(section, QStringLiteral("ebPartieCentraleBas"), m.PiedCentre);
  m.PiedDroite = ini.ReadString(section, QStringLiteral("ebPartieDroiteBas"), m.PiedDroite);
  return m;
}

bool TMiseEnPage::Ecrit(const QString& iniPath, const QString& section) const {
  ini::TIniFile ini(iniPath);
  const std::pair<const char*, QString> valeurs[] = {
      {"ebTop", Haut}, {"ebLeft", Gauche}, {"ebRight", Droite}, {"ebBottom", Bas},
      {"ebPartieGaucheEnt", EnteteGauche}, {"ebPartieCentraleEnt", EnteteCentre}, {"ebPartieDroiteEnt", EnteteDroite},
      {"ebPartieGaucheBas", PiedGauche}, {"ebPartieCentraleBas", PiedCentre}, {"ebPartieDroiteBas", PiedDroite}};
  bool ok = ini.WriteInteger(section, QStringLiteral("StartPagination"), StartPagination);
  for (const auto& [cle, valeur] : valeurs) ok = ini.WriteString(section, QString::fromLatin1(cle), valeur) && ok;
  return ok;
}

int TMiseEnPage::Twips(const QString& cm) {
  double v = 0;
  if (!text::ReadNumber(cm.trimmed(), v)) return 0;
  return int(std::lround(v / 2.54 * 1440));
}

void TMiseEnPage::AppliqueMarges(TRichTextDocument& tx) const {
  tx.SetPageMarginT(Twips(Haut));
  tx.SetPageMarginL(Twips(Gauche));
  tx.SetPageMarginR(Twips(Droite));
  tx.SetPageMarginB(Twips(Bas));
}

namespace {

QString MarginMessage(int top, int bottom) {
  auto dehors = [](int twips) { return twips < 963 || twips > 2835; };
  if (dehors(top)) return text::PlatformText(9561, "veuillez rentrer une valeur de marge supérieure comprise entre 1,7 et 5 cm");
  if (dehors(bottom)) return text::PlatformText(9562, "veuillez rentrer une valeur de marge inférieure comprise entre 1,7 et 5 cm");
  return {};
}

} // namespace

QString TMiseEnPage::ControleMarges(const TRichTextDocument& tx) { return MarginMessage(tx.PageMarginT(), tx.PageMarginB()); }

QString TMiseEnPage::ControleMarges() const { return MarginMessage(Twips(Haut), Twips(Bas)); }

QString TMiseEnPage::ExpandHeaderText(TRichTextDocument& tx, const QString& text, const QString& dossier, const QDate& jour) const {
  QString date = QLocale(QLocale::French, QLocale::France).toString(jour, QLocale::LongFormat);
  if (!date.isEmpty()) date[0] = date[0].toUpper();
  QString t = text;
  t.replace(QStringLiteral("{date}"), date).replace(QStringLiteral("{dossier}"), dossier);
  const int at = t.indexOf(QStringLiteral("{page}"));
  if (at < 0) return t;
  if (at > 0) tx.SetSelText(t.left(at));
  if (tx.RichTextInsertField(QStringLiteral("Page")) != 0) {
    tx.SetRichTextFieldType(3);
    tx.SetRichTextFieldData(StartPagination);
  }
  const QString reste = t.mid(at + 6);
  if (!reste.isEmpty()) tx.SetSelText(reste);
  return {};
}

void TMiseEnPage::WriteHeaderFooter(TRichTextDocument& tx, const QString& dossier, bool entetes, const QDate& jour,
                                    THeaderFooterStyle style) const {
  if (!entetes) {
    tx.SetHeaderFooter(0);
    return;
  }
  const bool report = style == THeaderFooterStyle::Report;
  tx.SetHeaderFooter(15);
  const int w = tx.PageWidth() - tx.PageMarginL() - tx.PageMarginR();
  auto partie = [&](int part, int droite, const QString& g, const QString& c, const QString& d) {
    tx.RichTextSelectPart(part);
    tx.SetSelStart(0);
    tx.SetSelLength(tx.TextLength());
    tx.SetSelText(QString());
    if (report && part == 1) tx.SetFrameStyle(2048);
    if (report && part == 4) tx.SetFrameDistance(100);
    tx.SetFontSize(9);
    ClearTabs(tx);
    tx.SetTabCurrent(1);
    tx.SetTabPos(w / 2);
    tx.SetTabType(3);
    tx.SetTabCurrent(2);
    tx.SetTabPos(w - droite);
    tx.SetTabType(2);
    tx.SetSelText(ExpandHeaderText(tx, g, dossier, jour) + QLatin1Char('\t'));
    tx.SetSelText(ExpandHeaderText(tx, c, dossier, jour) + QLatin1Char('\t'));
    tx.SetSelText(ExpandHeaderText(tx, d, dossier, jour) + QStringLiteral("\r\n"));
    if (report) {
      tx.SetSelStart(0);
      tx.SetSelLength(tx.TextLength());
      tx.SetFrameStyle(part == 1 ? 8 : 4); // a line under the header, over the footer
      tx.SetSelStart(tx.TextLength());
    }
  };
  partie(1, report ? 50 : 200, EnteteGauche, EnteteCentre, EnteteDroite);
  partie(4, 50, PiedGauche, PiedCentre, PiedDroite);
  if (report) {
    tx.RichTextSelectPart(0);
    tx.SetSelStart(0);
    return;
  }
  tx.RichTextSelectPart(0);
  MargeCalc(tx);
}

void TMiseEnPage::MargeCalc(TRichTextDocument& tx) {
  auto place = [&](int part, int marge, int facteur) {
    tx.RichTextSelectPart(part);
    const int d = marge - tx.FontSize() * facteur - 283;
    tx.SetRichTextPartDistance(part, std::max(283, d));
    tx.RichTextPartActivate(part);
  };
  place(1, tx.PageMarginT(), 40);
  place(4, tx.PageMarginB(), 60);
  tx.RichTextPartActivate(0);
  tx.RichTextSelectPart(0);
}

QString TMiseEnPage::VerifMarge(TRichTextDocument& tx, int resolution, int offsetTop, int printableHeight) {
  if (resolution <= 0) return {};
  const int b = int(std::lround(double(offsetTop) / resolution * 25.4));
  const int g = 297 - b - printableHeight;
  QString message;
  auto cm = [](int mm) { return text::FloatToStr(mm / 10.0); };
  tx.RichTextSelectPart(1);
  if (int(std::lround(tx.RichTextPartDistance(1) / 56.7)) < b)
    message += text::PlatformText(9563, "Marge du haut trop petite\r\nVous devriez spécifier une marge minimum de ") +
               cm(int(std::lround(tx.FontSize() * 40 / 56.7)) + b + 5) + QStringLiteral(" cm\r\n");
  tx.RichTextSelectPart(4);
  if (int(std::lround(tx.RichTextPartDistance(4) / 56.7)) < g)
    message += text::PlatformText(9564, "Marge du bas trop petite\r\nVous devriez spécifier une marge minimum de ") +
               cm(int(std::lround(tx.FontSize() * 60 / 56.7)) + g + 5) + QStringLiteral(" cm\r\n");
  tx.RichTextSelectPart(0);
  return message;
}

} // namespace zelvane::richtext
