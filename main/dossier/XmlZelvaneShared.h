#pragma once
// What the dossier file's reading and writing share: the sheet, section and parameter names, the
// helpers over the XML leaves and the report of one load.
#include "main/dossier/XmlZelvane.h"
#include "platform/sheet/api/Book.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <pugixml.hpp>

namespace zelvane::dossier {

// --- the report of one load: the first bad cells one by one, the rest counted; unknown codes
// listed once per sheet.

struct TXmlZelvane::TLoadReport {
  static constexpr int kShown = 10;
  int BadCells = 0;
  int KeptCells = 0;
  std::map<QString, QStringList> Unknown; // sheet -> codes
  int UnplacedNotes = 0;                  // cell notes whose cell the models do not hold
};

namespace xmlfile {

const QString kXmlParamSheet = QStringLiteral("Param sav");
const QString kHistoSheet = QStringLiteral("Historique");
const QString kTreasurySheet = QStringLiteral("Trésorerie");
const QString kSeasonSheet = QStringLiteral("Saisonnalité");
const QString kChoixSheet = QStringLiteral("ChoixMéthodes");
constexpr const char* kUserMethods = "UserMethodes";
const QStringList kHistoCodes{QStringLiteral("3000"), QStringLiteral("4000"), QStringLiteral("5000")};
// The IAS/IFRS choices of the history: restatement blocks and input choice (row 11000), the masking
// switch (row 7000) and the standards' flags.
const QStringList kIfrsFlagCodes{QStringLiteral("59000"),      QStringLiteral("60000"),      QStringLiteral("61000"),
                                 QStringLiteral("62000"),      QStringLiteral("63000"),      QStringLiteral("64000"),
                                 QStringLiteral("65000"),      QStringLiteral("65000-1000"), QStringLiteral("66000"),
                                 QStringLiteral("66000-1000"), QStringLiteral("66000-2000"), QStringLiteral("66000-3000"),
                                 QStringLiteral("68000"),      QStringLiteral("72000-38000")};

// The codes of `codes` that name a column of the book's sheet (a model without them writes nothing).
QStringList PresentColumns(sheet::TBook* book, const QString& sheetName, const QStringList& codes);

constexpr char kFormule[] = "Formule";
constexpr char kHistoSection[] = "Historique";
constexpr char kForecastSection[] = "Pr\xC3\xA9visionnel";
constexpr char kTreasurySection[] = "Tr\xC3\xA9sorerie";
constexpr char kSeasonSection[] = "Saisonnalit\xC3\xA9";
constexpr char kValuationSection[] = "Evaluation";
constexpr char kArchives[] = "Archives";

constexpr const char* kParamConsultant = "10010000040";
constexpr const char* kParamScenario = "10010001200";
constexpr const char* kParamFileLevel = "10010006270";
constexpr const char* kParamValuation = "10010006250";
constexpr const char* kParamNormalHistory = "10010005950";

QByteArray Utf8(const QString& s);
QString Text(pugi::xml_node node);
pugi::xml_node ChildOrCreate(pugi::xml_node parent, const char* name);
void SetLeaf(pugi::xml_node parent, const char* name, const QString& text);
QString BoolText(bool b);
sheet::TBook* BookAt(int index);

// The consolidation of the accounts of each history column ("Div1030" of the history codes, which
// the dossier's sheets do not hold), kept among the dossier's settings as "0;1;1".
constexpr char kConsolidatedLeaf[] = "ComptesConsolides";

// Empty without the history codes (nothing to keep).
QString ConsolidatedColumnsText();
// Absent from the file (one written before the flags were kept): the columns keep their reset.
void LoadConsolidatedColumns(const QString& text, const std::array<bool, 3>& columns);
bool IsTemplateName(const QString& fileName);

class TReportScope {
public:
  TReportScope(TXmlZelvane::TLoadReport*& slot, std::function<void()> flush) : FSlot(slot), FFlush(std::move(flush)) {
    if (!FSlot) {
      FSlot = &FOwn;
      FOwner = true;
    }
  }
  ~TReportScope() {
    if (!FOwner) return;
    FFlush();
    FSlot = nullptr;
  }

private:
  TXmlZelvane::TLoadReport*& FSlot;
  TXmlZelvane::TLoadReport FOwn;
  std::function<void()> FFlush;
  bool FOwner = false;
};

} // namespace xmlfile
} // namespace zelvane::dossier
