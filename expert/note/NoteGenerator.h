#pragma once
// The synthesis note: the walk of the note template that writes titles, paragraphs, fields,
// scripts, definitions and tables into a rich-text document, without a display.
#include "expert/note/CriteresNote.h"
#include "expert/note/ImagesApplication.h"
#include "expert/note/NoteColours.h"
#include "platform/richtext/RichTextDocument.h"

#include <QImage>
#include <QPointer>
#include <array>
#include <QString>
#include <QStringList>
#include <functional>
#include <pugixml.hpp>
#include <utility>
#include <vector>

namespace zelvane::expert {

class TExpertConditions;
class TExpertBuilder;

// The report-writing options the walk reads.
struct TNoteOptions {
  bool Definitions = true;
  bool Graphiques = true;
  bool Gras = true;
  bool NoirEtBlanc = false; // "Tous les textes en noir et blanc"
  bool Couleurs = true;
  bool CouleursEvolution = true; // trend qualifiers in their class's colour
  bool GrasEvolution = true; // trend qualifiers in bold
  int TailleGraphique = 50; // "Taille": the share of a "Tab" table its chart takes, per cent
};

// Which pictures of the main application the note asks for: "Inclure la sélection des tableaux
// et graphiques", the annual ones at the beginning or the end, and requests 1 to 15.
struct TImagesNote {
  bool Inclure = false;
  bool AnnuelDebut = true;
  std::array<bool, 16> Images{};
};

// Progress weight of the chosen pictures, in tens of parts: a request and an insertion are ten
// parts each. Nothing unless "Inclure la sélection des tableaux et graphiques" is set.
int PictureWeight(const TImagesNote& images);

// The progress of a generation: started with an estimated total (the bar need not end exactly
// full), advanced by parts, finished always, also when an error left the walk.
class INoteProgress {
public:
  virtual ~INoteProgress() = default;
  virtual void Start(int total) = 0;
  virtual void Step(int parts) = 0;
  virtual void Finish(qint64 elapsedMs) = 0;
};

// Pictures the note inserts and the views draw (factor charts, the score gauge). A null image
// leaves the place empty. Filled by the views; the default draws nothing.
class INotePictures {
public:
  virtual ~INotePictures() = default;
  virtual QImage FactorChart(const QString& code, const QString& type) = 0;
  virtual QImage ScorePicture() = 0;
  // The score gauge: a bar as wide as the score out of 10, in the zone's colour.
  virtual QImage ScoreGauge(double score, int zone) {
    (void)score;
    (void)zone;
    return {};
  }
  // Image `index` of the factor view's list (zones 0-6, trend classes 7-24) at 16 x 16.
  virtual QImage Icon(int index) {
    (void)index;
    return {};
  }
};

// The sector the factor view compares the company with, for the identity block. Not chosen: the
// nomenclature of the company's codes (2008 when it has one) and its own code.
struct TSecteurNote {
  bool Choisi = false;
  bool Naf2003 = false;
  QString Code, Libelle;
};

// The global appreciation of one period of the list, taken when a generation starts.
struct TAppGlobale {
  int Periode = 0;
  QString Libelle, Qualificatif, Score, Metaphore, Favorables, Defavorables;
  int Zone = 3;
  QImage Graphique;   // the criteria profile of that period
  QImage ImageScore;  // the score gauge of that period
};

class TNoteGenerator {
public:
  // The screen resolution the room tests of the charts count with.
  static constexpr int kPixelsParPouce = 96;
  // The reference height of a factor chart, in pixels at that resolution.
  static constexpr int kHauteurGraphique = 360;
  TNoteGenerator(richtext::TRichTextDocument& tx, TExpertConditions& conditions, TExpertBuilder& builder);

  void SetOptions(const TNoteOptions& options) { FOptions = options; }
  // Where the main application's pictures come from (none: the tables fields write nothing).
  void SetImagesApplication(const TImagesApplication* source, const TImagesNote& options) {
    FImagesSource = source;
    FImages = options;
  }
  void SetImagesNote(const TImagesNote& options) { FImages = options; }
  // The periods of the main window's list (analysed or shown); the analysed ones when not set.
  void SetPeriodList(const std::vector<int>& periods) { FPeriodList = periods; }
  // One snapshot of the global appreciation per period of the list; the model is computed
  // again for the analysed period afterwards.
  void BuildAppGlobales();
  const std::vector<TAppGlobale>& AppGlobales() const { return FAppGlobales; }
  // Which factors the criteria section lists (the thresholds come from the template).
  void SetCriteresOptions(const TCriteresOptions& options) { FCriteres = options; }
  const TNoteOptions& Options() const { return FOptions; }
  void SetPictures(INotePictures* pictures) { FPictures = pictures; }
  void SetSecteur(const TSecteurNote& secteur) { FSecteur = secteur; }
  void SetModeKestrane(bool on) { FModeKestrane = on; }
  // Where the walk reports its progress (none: nothing reported).
  void SetProgress(INoteProgress* progress) { FProgress = progress; }
  // Between concepts, outside batch runs: lets the window's queue run and tells whether the user
  // asked to stop since the previous call. Called once as the walk starts, that answer dropped.
  // None: the walk never stops on the user's demand.
  std::function<bool()> UserStop;
  // Paragraphs of a piece of the template: its elements whose name begins with "Analyse".
  static int AnalyseCount(pugi::xml_node node);
  // The definition of an element in rich-text form (empty: none); filled by the views' code.
  std::function<QByteArray(const QString& code)> DefinitionRtf;
  // Page margins in twips (left, top, right, bottom).
  void SetMargins(int l, int t, int r, int b) { FMargins = {l, t, r, b}; }

  // Empties the document and writes the whole note from `concepts`. A regeneration asked while a
  // walk runs waits for its end and runs once after it.
  void GenerateNote(const pugi::xml_node concepts);
  // One paragraph of the template at the input position; `size` 0 means the body size.
  void WriteAnalyse(pugi::xml_node analyse, int size);

  // Debug traces of the last generation (errors of paragraphs, scripts, undefined fields).
  const QStringList& Traces() const { return FTraces; }
  int TitleCount(int level) const { return level == 1 ? FTitle[0] : level == 2 ? FTitle[1] : FTitle[2]; }
  int BaseFontSize() const { return FBaseFontSize; }
  int PicturesInserted() const { return FPicturesInserted; }

  // The definition text spliced for the note: the whole size number after every "\plain\f0\fs"
  // becomes `halfPoints` followed by "\i"; with `noirEtBlanc` the control word "\cf1" goes.
  static QByteArray SpliceDefinition(const QByteArray& rtf, int halfPoints, bool noirEtBlanc);

private:
  void Walk(pugi::xml_node concepts);
  void WriteConcept(pugi::xml_node cpt, pugi::xml_node root);
  void WriteTitle(pugi::xml_node titre, pugi::xml_node root);
  void WriteParagraph(pugi::xml_node analyse);
  void WriteDefinition(pugi::xml_node analyse);
  void WriteTableau(pugi::xml_node tableau, pugi::xml_node root);
  // Takes any background off the text of cell (r, c) of table t (the cell's colour shows through)
  // and leaves the cell's own bold or italic to its text: rows added below start plain.
  void FondLaisseALaCellule(int t, int r, int c);
  void WriteField(pugi::xml_node chp);
  void WriteCriteres();
  void WriteLegende(int n);
  void InsertAnnualPictures();
  void InsertHistoryPictures();
  void InsertMainPicture(int k, const QString& title, const QString& file);
  // Before the table of a text beside its chart: a page break when the rest of the page is
  // shorter than the chart at the chosen size.
  void PlacePourGraphique();
  // The factor's chart in cell (1, 2) of the "Tab" table `t`, at the chosen size.
  void InsertTabChart(int t, const QString& code);
  // The charts of a "Bottom" list of codes separated by ";", side by side in a table of one row.
  void InsertBottomCharts(const QString& variable);
  static int ScaleFor(const QImage& image, int widthTwips);
  bool Holds(pugi::xml_node parent);
  // The text of a field, or of a table cell (`cellule`: the element's value in table form).
  QString FieldText(pugi::xml_node chp, bool cellule = false);
  // Writes on in a zone's colour.
  void CouleurZone(unsigned couleur);
  QString Identification();
  // Moves a table to the next page.
  void TableauPageSuivante(int t);
  void Insert(const QString& text);
  // A field's text: the article just before it elided when the text begins with a vowel.
  void InsertElide(const QString& text);
  static bool CommenceParVoyelle(const QString& text);
  void ToEnd();
  void StepProgress(int parts);
  void StepSkipped(pugi::xml_node piece);
  QStringList Demande(int n);

  richtext::TRichTextDocument& FTx;
  TExpertConditions& FConditions;
  TExpertBuilder& FBuilder;
  INotePictures* FPictures = nullptr;
  INoteProgress* FProgress = nullptr;
  TNoteOptions FOptions;
  bool FModeKestrane = false;
  struct { int L = 1134, T = 1134, R = 1134, B = 1134; } FMargins;
  int FBaseFontSize = 10, FDefinitionFontSize = 1;
  int FTitle[3] = {0, 0, 0};
  int FPreviousLevel = 1;
  int FTitleColour = 0; // the colour of the last title, for a style whose colour name is unknown
  int FCurrentTable = -1;
  int FPicturesInserted = 0;
  bool FFirstAnalyse = false;
  bool FInCell = false;
  bool FWalking = false, FPending = false;
  bool FStop = false; // a short report ends after its criteria section
  TCriteresOptions FCriteres;
  TSecteurNote FSecteur;
  QString FFinTexte; // the last characters written through Insert
  std::vector<int> FPeriodList;
  const TImagesApplication* FImagesSource = nullptr;
  TImagesNote FImages;
  std::vector<TAppGlobale> FAppGlobales;
  bool FProfilsPeriodes = true; // the template shows a period's profile ("Graphique")
  const TAppGlobale* AppGlobaleAt(const QString& periode) const;
  int FCriteresSize = 10;
  QStringList FTraces;
};

} // namespace zelvane::expert
