#pragma once
// The conclusion criterion by criterion: each criterion with its zone, qualifier, note and
// definition and the factors that explain it, written as the note's criteria section or as the
// two list files of the report modes.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace zelvane::richtext {
class TRichTextDocument;
}

namespace zelvane::expert {

class TCriteres;
class TExpertBuilder;
class TFacteur;
class TObjBase;

// Which favourable and unfavourable factors the criteria show (report-writing options).
enum class TFiltreFacteurs { Tous, SeulsTres, Aucun };

struct TCriteresOptions {
  TFiltreFacteurs Favorables = TFiltreFacteurs::Tous;
  TFiltreFacteurs Defavorables = TFiltreFacteurs::Tous;
  int SeuilFavorableNote = 4;
  int SeuilDefavorableNote = -3;
  int Tri = 1; // sort of the factors under a criterion: 1 most unfavourable first, 0 reverse, 3 by label
};

class TCriteresNote {
public:
  TCriteresNote(TExpertBuilder& builder, const TCriteresOptions& options) : FBuilder(builder), FOptions(options) {}

  // The factors kept under criterion `c`, in the chosen order; each one's note is left on c's axis.
  std::vector<TFacteur*> FacteursDuCritere(TCriteres& c) const;
  // The note text of a criterion: 5 gives "5", 6.25 gives "6,25".
  static QString NoteTexte(const TCriteres& c);

  // The criteria section at the end of `tx`; factor lines in `taille` points. `icone` gives the
  // 16 x 16 zone symbol (none when it returns a null image). Normalité only while it is on.
  void EcritSection(richtext::TRichTextDocument& tx, int taille, const std::function<QImage(int zone)>& icone) const;

  // The two files of the report modes, whole, in Windows-1252 with CR LF line ends; "&", "<"
  // and ">" of the model's texts are escaped.
  QByteArray ListeFacteurs() const;
  QByteArray ListeCriteres() const;
  // Writes `content` to `path` through a temporary file: the old file stays when it fails.
  static bool Ecrit(const QString& path, const QByteArray& content, QString& error);

private:
  std::vector<TCriteres*> Criteres() const;
  TExpertBuilder& FBuilder;
  TCriteresOptions FOptions;
};

} // namespace zelvane::expert
