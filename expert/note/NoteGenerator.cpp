#include "expert/note/NoteGenerator.h"

#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/conditions/ExpertConditions.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/model/ModelDictionary.h"
#include "expert/engine/model/ObjBase.h"
#include "expert/engine/analysis/Scenario.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "platform/text/NumberText.h"

#include <QBuffer>
#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <cstring>

namespace zelvane::expert {

namespace {

QString Attr(pugi::xml_node n, const char* name) { return QString::fromUtf8(n.attribute(name).value()); }
bool Has(pugi::xml_node n, const char* name) { return bool(n.attribute(name)); }
QString Francais(pugi::xml_node n) { return QString::fromUtf8(n.child("Francais").text().get()); }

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

QString NoBreak(QString s) { return s.replace(QLatin1Char(' '), QChar(0xA0)); }

} // namespace

TNoteGenerator::TNoteGenerator(richtext::TRichTextDocument& tx, TExpertConditions& conditions, TExpertBuilder& builder)
    : FTx(tx), FConditions(conditions), FBuilder(builder) {}

int PictureWeight(const TImagesNote& images) {
  if (!images.Inclure) return 0;
  // Synthèse, Exploitation, Bilan, Tableaux de Flux, Ratios, SIG, Bilan détaillés; the history's
  // Bilan and Comptes de résultat; the annexes only with "Annexes", which sets all five.
  static constexpr int kWeights[16] = {0, 2, 2, 2, 2, 2, 2, 2, 5, 3, 2, 2, 2, 3, 2, 0};
  const bool annexes = images.Images[10] || images.Images[11] || images.Images[12] || images.Images[13] || images.Images[14];
  int weight = 0;
  for (std::size_t n = 1; n < 15; ++n)
    if (images.Images[n] && (n < 10 || annexes)) weight += kWeights[n];
  return weight;
}

int TNoteGenerator::AnalyseCount(pugi::xml_node node) {
  // As the start tags "<Analyse" in the piece's text.
  int count = node.type() == pugi::node_element && std::strncmp(node.name(), "Analyse", 7) == 0 ? 1 : 0;
  for (pugi::xml_node n : node.children()) count += AnalyseCount(n);
  return count;
}

void TNoteGenerator::StepProgress(int parts) {
  if (FProgress && parts != 0) FProgress->Step(parts);
}

void TNoteGenerator::StepSkipped(pugi::xml_node piece) {
  // The paragraphs a skipped piece would have written.
  if (FProgress) StepProgress(AnalyseCount(piece));
}

QStringList TNoteGenerator::Demande(int n) {
  QStringList files = FImagesSource->Demande(n);
  StepProgress(10);
  return files;
}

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
  FTx.SetLockWindowUpdate(true);
  FTx.SetPageMarginL(FMargins.L);
  FTx.SetPageMarginT(FMargins.T);
  FTx.SetPageMarginR(FMargins.R);
  FTx.SetPageMarginB(FMargins.B);
  FTitle[0] = FTitle[1] = FTitle[2] = 0;
  FPreviousLevel = 1;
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
    TrimEnd();
  } catch (const std::exception& e) {
    FTraces << QString::fromUtf8(e.what());
  }
  FTx.SetHeaderFooter(15);
  FTx.SetSelStart(0);
  FTx.SetScrollPosY(0);
  FTx.SetLockWindowUpdate(false);
  FTx.SetUndoEnabled(undo);
}

void TNoteGenerator::TrimEnd() {
  // Blank lines and page breaks after the last text would only make blank pages.
  QTextDocument* d = FTx.Main();
  QTextCursor end(d);
  end.movePosition(QTextCursor::End);
  if (end.currentFrame() != d->rootFrame()) return;
  int from = end.position();
  for (;;) {
    const QChar c = d->characterAt(from - 1);
    if (from <= 0 || !(c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QLatin1Char('\f') || c == QChar(0xA0) ||
                       c == QLatin1Char(' ') || c == QLatin1Char('\t')))
      break;
    QTextCursor at(d);
    at.setPosition(from - 1);
    if (at.currentFrame() != d->rootFrame()) break;
    --from;
  }
  if (from >= end.position()) return;
  QTextCursor cut(d);
  cut.setPosition(from);
  cut.setPosition(end.position(), QTextCursor::KeepAnchor);
  cut.removeSelectedText();
  // The last paragraph left does not start a page of its own.
  QTextBlockFormat last = cut.block().blockFormat();
  if (cut.block().length() <= 1 && last.pageBreakPolicy() != QTextFormat::PageBreak_Auto) {
    last.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    cut.setBlockFormat(last);
  }
}

bool TNoteGenerator::Holds(pugi::xml_node parent) {
  if (!parent.child("condition")) return true;
  try {
    return FConditions.EvalueConditions(parent, true);
  } catch (const std::exception& e) {
    FTraces << QString::fromUtf8(e.what());
    return false;
  }
}

void TNoteGenerator::WriteConcept(pugi::xml_node cpt, pugi::xml_node root) {
  FTx.SetFrameStyle(3840);
  if (!Holds(cpt)) {
    StepSkipped(cpt);
    return;
  }
  if (Has(cpt, "SautPage")) {
    ToEnd();
    Insert(QStringLiteral("\f"));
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
  static int lastColour = 0;
  ToEnd();
  if (style) {
    FTx.SetFontSize(style.attribute("Size").as_int(12));
    FTx.SetFontBold(Attr(style, "Style") == QLatin1String("Gras") ? 1 : 0);
    lastColour = ColourByName(Attr(style, "Color"), lastColour);
  }
  FTx.SetForeColor(FOptions.NoirEtBlanc ? 0 : lastColour);
  const bool numbered = !Has(titre, "NoNum");
  QString number;
  // A title does not take the indents and bullets of the paragraph before it, and stands apart
  // from it.
  FTx.SetListType(1);
  FTx.SetIndentL(0);
  FTx.SetIndentFL(0);
  FTx.SetIndentT(FTx.TextLength() > 0 ? 240 : 0);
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
  Insert(QStringLiteral("\r\n"));
  FTx.SetIndentT(0);
  Insert(QStringLiteral("\r\n"));
  FTx.SetIndentL(0);
  FTx.SetFontName(QStringLiteral("Arial"));
  FTx.SetFontSize(11);
  FTx.SetForeColor(0);
  FTx.SetFontBold(0);
  ToEnd();
}

void TNoteGenerator::WriteDefinition(pugi::xml_node analyse) {
  const pugi::xml_node def = analyse.child("Definition");
  if (!FOptions.Definitions || !def || !FConditions.Host.bConditionVraie) return;
  QByteArray rtf;
  if (DefinitionRtf) {
    rtf = DefinitionRtf(Attr(def, "Facteur"));
  } else if (auto* f = dynamic_cast<TFacteur*>(TExpertNoteScriptHost::Element(Attr(def, "Facteur")))) {
    const QString text = f->GetDefinition();
    rtf = text.startsWith(QLatin1String("{\\rtf")) ? text.toLatin1() : text.isEmpty() ? QByteArray() : PlainToRtf(text);
  }
  if (rtf.isEmpty()) return;
  ToEnd();
  // Every definition at the margin, whatever the paragraph before it, apart from the paragraph
  // above and close to the one it defines, below it.
  FTx.SetListType(1);
  FTx.SetIndentL(0);
  FTx.SetIndentFL(0);
  FTx.SetIndentT(Has(def, "Before") ? def.attribute("Before").as_int() : 120);
  FTx.SetRTFSelText(SpliceDefinition(rtf, (FBaseFontSize - FDefinitionFontSize) * 2, FOptions.NoirEtBlanc));
  ToEnd();
  if (!FTx.Main()->lastBlock().text().isEmpty()) Insert(QStringLiteral("\r\n"));
  FTx.SetIndentT(0);
  FTx.SetFontItalic(0);
  FTx.SetForeColor(0);
  FTx.SetFontSize(FBaseFontSize);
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
    WriteAnalyse(a, 0);
    if (FPictures) InsertPicture(FPictures->ScorePicture(), 2400);
  } else if (type == QLatin1String("Tab") || type == QLatin1String("Bottom")) {
    const bool tab = type == QLatin1String("Tab");
    const int width = FTx.PageWidth() - FTx.PageMarginL() - FTx.PageMarginR();
    int t = -1;
    if (tab && FOptions.Graphiques) {
      // Text in the left cell, the chart in the right one.
      t = FTx.RichTextInsertTable(1, 2, -1);
      if (t != -1) {
        FCurrentTable = t;
        FTx.SetRichTextCellText(t, 1, 1, QStringLiteral(" "));
        FTx.SetSelStart(FTx.RichTextCellStart(t, 1, 1));
        FTx.SetSelLength(FTx.RichTextCellLength(t, 1, 1));
        FTx.SetSelText(QString());
        FInCell = true;
      }
    }
    if (g.child("Analyse")) {
      for (pugi::xml_node sub : g.children("Analyse")) {
        if (Holds(sub)) WriteAnalyse(sub, 0);
        else StepProgress(1);
      }
    } else {
      WriteAnalyse(a, 0);
    }
    FInCell = false;
    if (t != -1) {
      if (FTx.RichTextCellText(t, 1, 1).trimmed().size() < 5) {
        // Nothing worth a table: no empty table stays behind.
        FTx.SetSelStart(FTx.RichTextCellStart(t, 1, 1));
        FTx.RichTextDeleteTable();
      } else if (FPictures) {
        const QImage chart = FPictures->FactorChart(Attr(g, "Variable").section(QLatin1Char(';'), 0, 0).trimmed(), type);
        if (!chart.isNull()) {
          FTx.InsertImage(chart, FTx.RichTextCellStart(t, 1, 2), ScaleFor(chart, width / 2), ScaleFor(chart, width / 2));
          ++FPicturesInserted;
        }
      }
      ToEnd();
    } else if (!tab && FOptions.Graphiques && FPictures) {
      const QStringList codes = SplitNames(Attr(g, "Variable"));
      for (const QString& code : codes)
        InsertPicture(FPictures->FactorChart(code, type), width / std::max<int>(1, int(codes.size())));
    }
  } else {
    WriteAnalyse(a, 0);
  }
}

int TNoteGenerator::ScaleFor(const QImage& image, int widthTwips) {
  // The picture's natural width at 96 dpi, scaled to the room the layout gives.
  return std::max(1, widthTwips * 100 / std::max(1, image.width() * 15));
}

void TNoteGenerator::InsertPicture(const QImage& image, int widthTwips) {
  if (image.isNull() || image.width() <= 0) return;
  ToEnd();
  const int scale = ScaleFor(image, widthTwips);
  FTx.InsertImage(image, -1, scale, scale);
  Insert(QStringLiteral("\r\n"));
  ++FPicturesInserted;
}

void TNoteGenerator::ToEnd() {
  // Moving the input position takes the format of the text there: only when it is elsewhere.
  // Inside the text cell of a chart table the paragraphs stay in the cell.
  if (FInCell) return;
  if (FTx.SelLength() != 0 || FTx.SelStart() < FTx.TextLength()) FTx.SetSelStart(richtext::TRichTextDocument::EndPosition);
}

void TNoteGenerator::Insert(const QString& text) {
  ToEnd();
  FTx.SetSelText(text);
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
          FTraces << source + QLatin1Char('\r') + program.Messages().join(QLatin1Char('\r'));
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
        bool ok = false;
        const int n = close > 0 ? t.mid(1, close - 1).toInt(&ok) : 0;
        pugi::xml_node field;
        for (pugi::xml_node chp : a.children("chp"))
          if (ok && chp.attribute("id").as_int() == n) {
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
    FTraces << QString::fromUtf8(e.what());
  }
  FTx.SetListType(1);
  FTx.SetForeColor(0);
  FTx.SetFontBold(0);
  FTx.SetFontItalic(0);
}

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

void TNoteGenerator::InsertMainPicture(int k, const QString& title, const QString& file) {
  const QImage image(file);
  if (image.isNull()) return;
  Insert(QStringLiteral("\f"));
  FTx.SetIndentB(284);
  Insert(title);
  FTx.SetIndentB(0);
  const int largeur = FTx.PageWidth() - FTx.PageMarginL() - FTx.PageMarginR();
  const int hauteur = FTx.PageHeight() - FTx.PageMarginT() - FTx.PageMarginB() - k * FTx.FontSize() * 20 - k * FTx.LineSpacingT() - FTx.IndentB();
  const int scale = std::max(1, std::min(int(std::lround(largeur / (image.width() * 15.0) * 100)), int(std::lround(hauteur / (image.height() * 15.0) * 100))) - 2);
  FTx.InsertImage(image, -1, scale, scale);
  ++FPicturesInserted;
}

namespace {

// The format around the pictures of the main application, given back afterwards.
struct TFormatGarde {
  richtext::TRichTextDocument& Tx;
  int Alignment, Bold, Size, IndentL, MarginT, MarginB;
  explicit TFormatGarde(richtext::TRichTextDocument& tx)
      : Tx(tx), Alignment(tx.Alignment()), Bold(tx.FontBold()), Size(tx.FontSize()), IndentL(tx.IndentL()), MarginT(tx.PageMarginT()),
        MarginB(tx.PageMarginB()) {}
  ~TFormatGarde() {
    Tx.SetAlignment(Alignment);
    Tx.SetFontBold(Bold);
    Tx.SetFontSize(Size);
    Tx.SetPageMarginT(MarginT);
    Tx.SetPageMarginB(MarginB);
    Tx.SetIndentL(IndentL);
  }
};

} // namespace

void TNoteGenerator::InsertAnnualPictures() {
  ToEnd();
  const TFormatGarde garde(FTx);
  FTx.SetIndentFL(0);
  FTx.SetIndentL(0);
  FTx.SetAlignment(2);
  FTx.SetFontBold(1);
  FTx.SetFontSize(12);
  FTx.SetLineSpacingT(284);
  const struct {
    int n, k;
    const char* titre;
  } tableaux[] = {{1, 1, "TABLEAU DE SYNTHESE : L'ESSENTIEL DES CHIFFRES EN UNE PAGE\r\n"},
                  {2, 1, "COMPTES DE RESULTATS COMPARES EN VALEURS ET EN POURCENTAGES\r\n"},
                  {3, 2, "BILANS STRUCTURELS, DISTINGUANT CLAIREMENT LONG TERME ET COURT TERME L'EXPLOITATION ET LE HORS EXPLOITATION\r\n"},
                  {4, 1, "\r\n"},
                  {15, 1, "\r\n"},
                  {5, 2, "L'ESSENTIEL DES RATIOS POUR PERCEVOIR\r\nPERFORMANCES, STRUCTURES ET ROTATIONS\r\n"}};
  for (const auto& t : tableaux) {
    // "Tableaux de Flux" asks for both flow tables.
    if (!FImages.Images[std::size_t(t.n == 15 ? 4 : t.n)]) continue;
    for (const QString& file : Demande(t.n)) {
      InsertMainPicture(t.k, QString::fromUtf8(t.titre), file);
      StepProgress(10);
    }
  }
  FTx.SetIndentFL(0);
  FTx.SetIndentL(0);
  FTx.SetLineSpacingT(0);
  FTx.SetAlignment(2);
  for (int n : {6, 7}) {
    if (!FImages.Images[std::size_t(n)]) continue;
    const QStringList files = Demande(n);
    const QImage image(files.isEmpty() ? QString() : files.front());
    if (!image.isNull()) {
      Insert(QStringLiteral("\f"));
      FTx.SetIndentB(0);
      const int s = std::min(int(std::lround(double(FTx.PageWidth() - FTx.PageMarginL() - FTx.PageMarginR()) / FTx.PageWidth() * 100)),
                             int(std::lround(double(FTx.PageHeight() - FTx.PageMarginT() - FTx.PageMarginB()) / FTx.PageHeight() * 100))) - 2;
      const int scale = std::max(1, int(std::lround(s * 0.88)));
      FTx.InsertImage(image, -1, scale, scale);
      ++FPicturesInserted;
    }
    StepProgress(10);
  }
  Insert(QStringLiteral("\r\n"));
}

void TNoteGenerator::InsertHistoryPictures() {
  ToEnd();
  const TFormatGarde garde(FTx);
  FTx.SetIndentFL(0);
  FTx.SetIndentL(0);
  if (FTx.PageMarginT() < 1440) FTx.SetPageMarginT(1440);
  if (FTx.PageMarginB() < 1440) FTx.SetPageMarginB(1440);
  FTx.SetAlignment(2);
  FTx.SetFontBold(1);
  FTx.SetFontSize(12);
  FTx.SetLineSpacingT(284);
  // The annexes only with "Annexes", which sets all five of them.
  const bool annexes = FImages.Images[10] || FImages.Images[11] || FImages.Images[12] || FImages.Images[13] || FImages.Images[14];
  for (int n = 8; n <= 14; ++n) {
    if (!FImages.Images[std::size_t(n)] || (n >= 10 && !annexes)) continue;
    for (const QString& file : Demande(n)) {
      InsertMainPicture(1, QStringLiteral("\r\n"), file);
      StepProgress(10);
    }
  }
  Insert(QStringLiteral("\r\n"));
  FTx.SetLineSpacingT(0);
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
