// The template walk: concepts, titles, paragraphs and their definitions, charts beside the text.
// Fields and tables are written by NoteGeneratorFields.cpp, pictures by NoteGeneratorPictures.cpp.
#include "expert/note/NoteGenerator.h"

#include "expert/engine/ExpertDefs.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/conditions/ExpertConditions.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "expert/note/NoteTemplateNodes.h"
#include "platform/richtext/PageRenderer.h"

#include <QElapsedTimer>
#include <QTextTable>
#include <algorithm>
#include <functional>
#include <sstream>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QTextFrame>

namespace zelvane::expert {

namespace {

// Colour names of the template (Windows colour references).
int ColourByName(const QString& name, int fallback) {
  static const std::pair<const char*, int> names[] = {
      {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
      {"clNavy", 0x800000},  {"clPurple", 0x800080}, {"clTeal", 0x808000},  {"clGray", 0x808080},
      {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},   {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF}};
  for (const auto& [n, c] : names)
    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return c;
  return fallback;
}

// Position of "}" closing the "{" at `open`, braces counted; -1 when none.
int ClosingBrace(const QString& t, int open) {
  int depth = 0;
  for (int i = open; i < t.size(); ++i) {
    if (t.at(i) == QLatin1Char('{')) ++depth;
    else if (t.at(i) == QLatin1Char('}') && --depth == 0) return i;
  }
  return -1;
}

// A plain definition text as a rich-text group in the body font.
QByteArray PlainToRtf(const QString& text) {
  QByteArray out = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\plain\\f0\\fs20 ";
  for (QChar ch : text) {
    const ushort u = ch.unicode();
    if (u == '\\' || u == '{' || u == '}') out += '\\' + QByteArray(1, char(u));
    else if (u == '\n') out += "\\par ";
    else if (u == '\r') continue;
    else if (u < 128) out += char(u);
    else out += "\\u" + QByteArray::number(qint16(u)) + '?';
  }
  return out + "\\par}";
}

} // namespace

TNoteGenerator::TNoteGenerator(richtext::TRichTextDocument& tx, TExpertConditions& conditions, TExpertBuilder& builder)
    : FTx(tx), FConditions(conditions), FBuilder(builder) {}

QByteArray TNoteGenerator::SpliceDefinition(const QByteArray& rtf, int halfPoints, bool noirEtBlanc) {
  static const QByteArray marker = "\\plain\\f0\\fs";
  QByteArray out;
  int from = 0;
  for (;;) {
    const int at = rtf.indexOf(marker, from);
    if (at < 0) break;
    int end = at + marker.size();
    while (end < rtf.size() && rtf.at(end) >= '0' && rtf.at(end) <= '9') ++end;
    out += rtf.mid(from, at - from) + marker + QByteArray::number(halfPoints) + "\\i";
    from = end;
  }
  out += rtf.mid(from);
  if (noirEtBlanc) {
    // Only the control word itself: "\cf10" and the like stay.
    static const QRegularExpression cf1(QStringLiteral("\\\\cf1(?![0-9])"));
    out = QString::fromLatin1(out).remove(cf1).toLatin1();
  }
  return out;
}

void TNoteGenerator::GenerateNote(const pugi::xml_node concepts) {
  if (FWalking) {
    FPending = true;
    return;
  }
  FWalking = true;
  do {
    FPending = false;
    Walk(concepts);
  } while (FPending);
  FWalking = false;
}

void TNoteGenerator::Walk(pugi::xml_node root) {
  QElapsedTimer stopwatch;
  stopwatch.start();
  // The progress display ends whatever happens in the walk.
  struct TFin {
    INoteProgress* Progress;
    QElapsedTimer& Stopwatch;
    ~TFin() {
      if (Progress) Progress->Finish(Stopwatch.elapsed());
    }
  } fin{FProgress, stopwatch};
  FTraces.clear();
  FPicturesInserted = 0;
  // The walk is not the user's editing: nothing of it goes to the undo history.
  const bool undo = FTx.UndoEnabled();
  FTx.SetUndoEnabled(false);
  FTx.RichTextClear();
  // The note's PDF is named after the company it rates.
  const QString societe = FBuilder.NomDossier.simplified();
  FTx.Renderer().SetPdfInfo({societe.isEmpty() ? QStringLiteral("Rapport d'analyse") : QStringLiteral("Rapport d'analyse ") + societe, QString(),
                             QStringLiteral("ZELVANE-Expert 7")});
  FTx.SetLockWindowUpdate(true);
  FTx.SetPageMarginL(FMargins.L);
  FTx.SetPageMarginT(FMargins.T);
  FTx.SetPageMarginR(FMargins.R);
  FTx.SetPageMarginB(FMargins.B);
  FTitle[0] = FTitle[1] = FTitle[2] = 0;
  FPreviousLevel = 1;
  FTitleColour = 0;
  FCurrentTable = -1;
  const pugi::xml_node params = root.child("Params");
  FBaseFontSize = params.child("Police").attribute("Size").as_int(10);
  if (FBaseFontSize <= 0) FBaseFontSize = 10;
  FDefinitionFontSize = params.child("DefinitionPolicePlusouMoins").attribute("Size").as_int(1);
  FCriteresSize = params.child("Criteres").attribute("Size").as_int(10);
  if (FCriteresSize <= 0) FCriteresSize = 10;
  FCriteres.SeuilFavorableNote = params.child("Seuils").attribute("SeuilTresFavorable").as_int(FCriteres.SeuilFavorableNote);
  FCriteres.SeuilDefavorableNote = params.child("Seuils").attribute("SeuilTresDefavorable").as_int(FCriteres.SeuilDefavorableNote);
  FStop = false;
  // The profile of each period is drawn only when the template shows one.
  FProfilsPeriodes = bool(root.select_node(".//chp[@AppGlobale='Graphique']"));
  try {
    BuildAppGlobales();
    if (FProgress) FProgress->Start(AnalyseCount(root) + 10 * PictureWeight(FImages));
    StepProgress(20);
    const bool ecoute = UserStop && !FModeKestrane;
    if (ecoute) UserStop(); // a demand made before the walk is forgotten
    for (pugi::xml_node cpt : root.children("concept")) {
      if (ecoute && UserStop()) break;
      if (FStop) break;
      WriteConcept(cpt, root);
    }
  } catch (const std::exception& e) {
    FTraces << QString::fromUtf8(e.what());
  }
  FTx.SetHeaderFooter(15);
  FTx.SetSelStart(0);
  FTx.SetScrollPosY(0);
  FTx.SetLockWindowUpdate(false);
  FTx.SetUndoEnabled(undo);
}

void TNoteGenerator::WriteConcept(pugi::xml_node cpt, pugi::xml_node root) {
  FTx.SetFrameStyle(3840);
  if (!Holds(cpt)) {
    StepSkipped(cpt);
    return;
  }
  ToEnd();
  if (Has(cpt, "SautPage")) {
    Insert(QStringLiteral("\f"));
  } else {
    // The input position within its page: too near the bottom margin, the concept starts the next.
    const int y = FTx.RichTextInputPosition().y() - 567 - (FTx.CurrentPages() - 1) * (FTx.PageHeight() + 567);
    if (y >= FTx.PageHeight() - FTx.PageMarginB() - 283) Insert(QStringLiteral("\f"));
  }
  if (const pugi::xml_node titre = cpt.child("Titre")) WriteTitle(titre, root);
  FFirstAnalyse = true;
  for (pugi::xml_node a : cpt.children("Analyse")) {
    if (FStop) return;
    WriteParagraph(a);
  }
  for (pugi::xml_node t : cpt.children("Tableau")) {
    if (FStop) return;
    WriteTableau(t, root);
  }
}

void TNoteGenerator::WriteTitle(pugi::xml_node titre, pugi::xml_node root) {
  const int level = titre.attribute("Niveau").as_int(1);
  pugi::xml_node style = root.child("TitreStyle").child("Styles");
  for (int i = 1; i < level && style; ++i) style = style.next_sibling("Styles");
  ToEnd();
  if (style) {
    FTx.SetFontSize(style.attribute("Size").as_int(12));
    FTx.SetFontBold(Attr(style, "Style") == QLatin1String("Gras") ? 1 : 0);
    FTitleColour = ColourByName(Attr(style, "Color"), FTitleColour);
  }
  FTx.SetForeColor(FOptions.NoirEtBlanc ? 0 : FTitleColour);
  const bool numbered = !Has(titre, "NoNum");
  QString number;
  // A title does not take the indents and bullets of the paragraph before it (it would be drawn as
  // an item of that list).
  FTx.SetListType(1);
  FTx.SetIndentL(0);
  FTx.SetIndentFL(0);
  if (level == 1) {
    if (numbered) number = QString::number(++FTitle[0]) + QStringLiteral(". ");
  } else if (level == 2) {
    if (level > FPreviousLevel) FTitle[1] = 0;
    if (numbered) {
      FTx.SetIndentL(283);
      number = QString::number(++FTitle[1]) + QStringLiteral(". ");
    }
  } else if (level == 3) {
    if (level > FPreviousLevel) FTitle[2] = 0;
    FTx.SetIndentL(566);
    if (numbered) number = QString::number(++FTitle[2]) + QStringLiteral(". ");
  }
  Insert(number + Francais(titre));
  FPreviousLevel = level;
  Insert(QStringLiteral("\r\n\r\n"));
  FTx.SetIndentL(0);
  FTx.SetFontName(QStringLiteral("Arial"));
  FTx.SetFontSize(11);
  FTx.SetForeColor(0);
  FTx.SetFontBold(0);
  ToEnd();
}

void TNoteGenerator::WriteDefinition(pugi::xml_node analyse) {
  const pugi::xml_node def = analyse.child("Definition");
  if (!FOptions.Definitions || !def) return;
  // The paragraph's own list, or that of each text of its chart, evaluated without assignments:
  // they only set the flag that lets the definition show.
  const pugi::xml_node graphique = analyse.child("Graphique");
  try {
    if (graphique.child("Analyse")) {
      for (pugi::xml_node sub : graphique.children("Analyse")) FConditions.EvalueConditions(sub, false);
    } else {
      FConditions.EvalueConditions(analyse, false);
    }
  } catch (const std::exception& e) {
    FTraces << QString::fromUtf8(e.what());
  }
  if (!FConditions.Host.bConditionVraie) return;
  QByteArray rtf;
  if (DefinitionRtf) {
    rtf = DefinitionRtf(Attr(def, "Facteur"));
  } else if (auto* f = dynamic_cast<TFacteur*>(TExpertNoteScriptHost::Element(Attr(def, "Facteur")))) {
    const QString text = f->GetDefinition();
    rtf = text.startsWith(QLatin1String("{\\rtf")) ? text.toLatin1() : text.isEmpty() ? QByteArray() : PlainToRtf(text);
  }
  if (rtf.isEmpty()) return;
  ToEnd();
  // Every definition at the margin, whatever the paragraph before it (after a bulleted paragraph
  // it would otherwise be drawn as an item of that list).
  FTx.SetListType(1);
  FTx.SetIndentL(0);
  FTx.SetIndentFL(0);
  const int debut = FTx.SelStart();
  FTx.SetRTFSelText(SpliceDefinition(rtf, (FBaseFontSize - FDefinitionFontSize) * 2, FOptions.NoirEtBlanc));
  ToEnd();
  // Space under the definition's last paragraph; "Before", space above its first.
  FTx.SetSelStart(std::max(debut, FTx.SelStart() - 10));
  FTx.SetIndentB(200);
  if (Has(def, "Before")) {
    FTx.SetSelStart(debut + 10);
    FTx.SetIndentT(def.attribute("Before").as_int());
    ToEnd();
    FTx.SetIndentT(0);
  }
  ToEnd();
  if (!FTx.Main()->lastBlock().text().isEmpty()) Insert(QStringLiteral("\r\n"));
  ToEnd();
  FTx.SetFontItalic(0);
  FTx.SetForeColor(0);
  FTx.SetFontSize(FBaseFontSize);
  FTx.SetIndentB(0);
}

void TNoteGenerator::WriteParagraph(pugi::xml_node a) {
  FConditions.Host.bConditionVraie = false;
  if (!Holds(a)) {
    StepSkipped(a);
    return;
  }
  WriteDefinition(a);
  const pugi::xml_node g = a.child("Graphique");
  const QString type = Attr(g, "Type");
  ToEnd();
  if (type == QLatin1String("Notation")) {
    // The score gauge at the end of the paragraph's line, the text raised to its middle.
    FTx.SetBaseLine(100);
    WriteAnalyse(a, 0);
    FTx.SetSelStart(std::max(0, FTx.SelStart() - 2));
    FTx.SetSelText(QStringLiteral(" "));
    FTx.SetBaseLine(0);
    TAppreciation* app = FBuilder.Appreciation;
    if (FPictures && app) {
      const QImage jauge = FPictures->ScoreGauge(double(app->Score), app->GetZone());
      if (!jauge.isNull()) {
        FTx.InsertImage(jauge, -1, 100, 100);
        ++FPicturesInserted;
      }
    }
    ToEnd();
    FTx.SetBaseLine(0);
  } else if (type == QLatin1String("Tab") || type == QLatin1String("Bottom")) {
    const bool tab = type == QLatin1String("Tab");
    int t = -1;
    if (tab && FOptions.Graphiques) {
      PlacePourGraphique();
      // Text in the left cell, the chart in the right one.
      t = FTx.RichTextInsertTable(1, 2, -1);
      if (t != -1) {
        FCurrentTable = t;
        FTx.SetRichTextCellText(t, 1, 1, QStringLiteral(" "));
        FTx.SetSelStart(FTx.RichTextCellStart(t, 1, 1) - 1); // cell starts count from 1
        FTx.SetSelLength(FTx.RichTextCellLength(t, 1, 1));
        FTx.SetSelText(QString());
        FInCell = true;
      }
    }
    // A "Tab" chart's own texts stand beside it; a "Bottom" chart has only the paragraph above it.
    if (tab && g.child("Analyse")) {
      for (pugi::xml_node sub : g.children("Analyse")) {
        if (Holds(sub)) WriteAnalyse(sub, 0);
        else StepProgress(1);
      }
    } else {
      WriteAnalyse(a, 0);
    }
    FInCell = false;
    if (t != -1) {
      if (FTx.RichTextCellText(t, 1, 1).size() < 5) {
        // Under five characters, its paragraphs' ends counted: no table stays behind.
        FTx.SetSelStart(FTx.RichTextCellStart(t, 1, 1));
        FTx.RichTextDeleteTable();
      } else {
        InsertTabChart(t, Attr(g, "Variable").section(QLatin1Char(';'), 0, 0).trimmed());
      }
      ToEnd();
    } else if (!tab && FOptions.Graphiques && FPictures) {
      InsertBottomCharts(Attr(g, "Variable"));
    }
  } else {
    WriteAnalyse(a, 0);
  }
}

void TNoteGenerator::WriteAnalyse(pugi::xml_node a, int size) {
  StepProgress(1);
  QString t = Francais(a);
  if (Has(a, "NoReturn") && FFirstAnalyse && t.startsWith(QLatin1Char('~'))) t.remove(QLatin1Char('~'));
  FFirstAnalyse = false;
  t.replace(QLatin1Char('#'), QStringLiteral("\f\r\n")).replace(QChar(0xA7), QStringLiteral("\r\n")).replace(QLatin1Char('~'), QChar(11));
  ToEnd();
  FTx.SetFontSize(size == 0 ? FBaseFontSize : size);
  FTx.SetAlignment(0);
  FTx.SetIndentFL(0);
  FTx.SetIndentL(0);
  FTx.SetIndentT(0);
  FTx.SetFontBold(0);
  FTx.SetFrameStyle(3840);
  if (Has(a, "Bordure")) {
    FTx.SetFrameDistance(100);
    if (Attr(a, "Bordure") == QLatin1String("Autour")) FTx.SetFrameStyle(143);
  }
  if (Has(a, "Before")) FTx.SetIndentT(a.attribute("Before").as_int());
  if (Has(a, "Puces")) {
    FTx.SetListType(2);
    FTx.SetIndentL(283);
    FTx.SetIndentFL(-283);
    FTx.SetTabCurrent(1);
    FTx.SetTabPos(283);
  }
  if (Has(a, "Size")) FTx.SetFontSize(a.attribute("Size").as_int());
  const QString style = Attr(a, "Style");
  if (style.contains(QLatin1String("Italique"))) FTx.SetFontItalic(1);
  if (FOptions.Gras && style.contains(QLatin1String("Gras"))) FTx.SetFontBold(1);
  const QString align = Attr(a, "Align");
  FTx.SetAlignment(align == QLatin1String("Justify") ? 3 : align == QLatin1String("Center") ? 2 : 0);
  FTx.SetForeColor(FOptions.NoirEtBlanc ? 0 : ColourByName(Attr(a, "Color"), 0));
  try {
    for (;;) {
      const int open = t.indexOf(QLatin1Char('{'));
      if (open < 0) break;
      Insert(t.left(open));
      t = t.mid(open);
      const QChar kind = t.size() > 1 ? t.at(1) : QChar();
      if (kind == QLatin1Char('_')) {
        const int close = t.indexOf(QLatin1Char('}'));
        if (close < 0) break;
        FTx.SetFontUnderline(1);
        const QString inner = t.mid(2, close - 2);
        if (!inner.contains(QLatin1Char('{'))) Insert(inner);
        FTx.SetFontUnderline(0);
        t = t.mid(close + 1);
      } else if (kind == QLatin1Char('!') || kind == QLatin1Char('?')) {
        const bool toEnd = kind == QLatin1Char('?');
        const int close = toEnd ? t.size() - 1 : ClosingBrace(t, 0);
        if (close < 0) break;
        QString source = t.mid(2, close - 2);
        source.replace(QLatin1Char('?'), QStringLiteral("<>"));
        const script::TScriptProgram& program = FConditions.Runner.Run(source);
        if (program.HasErrors()) {
          QString trace = source;
          for (const QString& message : program.Messages()) trace += message + QLatin1Char('\r');
          FTraces << trace;
          t.clear();
          break;
        }
        const QString printed = program.Output();
        if (toEnd || printed.contains(QLatin1Char('{'))) {
          t = printed;
        } else {
          Insert(printed);
          t = t.mid(close + 1);
        }
      } else {
        const int close = t.indexOf(QLatin1Char('}'));
        const QString numero = close > 0 ? t.mid(1, close - 1) : t.mid(1);
        bool ok = false;
        const int n = close > 0 ? numero.toInt(&ok) : 0;
        // No whole number in braces: an error of the paragraph, not an undefined field.
        if (!ok) throw EExpertError(QStringLiteral("\"%1\" n'est pas un nombre entier").arg(numero));
        pugi::xml_node field;
        for (pugi::xml_node chp : a.children("chp"))
          if (chp.attribute("id").as_int() == n) {
            field = chp;
            break;
          }
        if (!field) {
          FTraces << QStringLiteral("Le champs %1 dans l'analyse de :\r\"%2\"\rn'est pas défini").arg(n).arg(Francais(a));
          break;
        }
        WriteField(field);
        t = t.mid(close + 1);
      }
    }
    Insert(Has(a, "NoReturn") ? t : t + QStringLiteral("\r\n"));
  } catch (const std::exception& e) {
    // The paragraph named by its XML, so that its author finds it in the template.
    std::ostringstream xml;
    a.print(xml, "", pugi::format_raw);
    FTraces << QString::fromUtf8(e.what()) + QStringLiteral("\r\n") + QString::fromStdString(xml.str());
  }
  FTx.SetListType(1);
  FTx.SetForeColor(0);
  FTx.SetFontBold(0);
  FTx.SetFontItalic(0);
}

} // namespace zelvane::expert
