#pragma once
// The raw account values of the dossier for correction: a table over the rows of expert.xml held
// in memory by the data module (CODE, LIBELLE, V1, R1, V2, R2, V3, R3). Edits change the rows in
// memory only; "Appliquer" reloads the model's values from them and runs the analysis again. The
// file itself belongs to the main application and is never written here.
#include <QAbstractTableModel>
#include <functional>
#include <pugixml.hpp>
#include <vector>

namespace zelvane::expert {
class TExpertBuilder;
class TDataModule1;
} // namespace zelvane::expert

namespace zelvane::expert::note {

class TModeleComptes : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int kColonnes = 8;

  explicit TModeleComptes(TDataModule1& module, QObject* parent = nullptr);
  // Reads the rows of the document again.
  void Recharge();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  static const char* Champ(int colonne);
  // Width in characters and group title of a column.
  static int Largeur(int colonne);

  // The search field for a text: 0 "Code" when it starts with a digit, 1 "Libelle" otherwise.
  static int ChampRecherche(const QString& texte);
  // The first row from `depuis` whose field in column `champ` (0 CODE, 1 LIBELLE, …) contains the
  // text, without regard to case; -1 when none.
  int Cherche(const QString& texte, int champ, int depuis = 0) const;

  // "Appliquer": values reloaded from the rows, the analysis run, every factor computed on the
  // analysed periods and the current one, then `diffuse` (the model-changed broadcast).
  static void Applique(TExpertBuilder& builder, const std::function<void()>& diffuse);

private:
  TDataModule1& FModule;
  std::vector<pugi::xml_node> FLignes;
};

} // namespace zelvane::expert::note
