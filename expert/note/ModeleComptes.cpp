#include "expert/note/ModeleComptes.h"

#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/ExpertDefs.h"

#include <QColor>
#include <QFont>

namespace zelvane::expert::note {

namespace {
const char* const kChamps[TModeleComptes::kColonnes] = {"CODE", "LIBELLE", "V1", "R1", "V2", "R2", "V3", "R3"};
const int kLargeurs[TModeleComptes::kColonnes] = {23, 68, 26, 12, 20, 13, 27, 9};
} // namespace

TModeleComptes::TModeleComptes(TDataModule1& module, QObject* parent) : QAbstractTableModel(parent), FModule(module) { Recharge(); }

void TModeleComptes::Recharge() {
  beginResetModel();
  FLignes.clear();
  pugi::xml_node rows = FModule.ExpertDoc().Document().child("DATAPACKET").child("ROWDATA");
  for (pugi::xml_node r : rows.children("ROW")) FLignes.push_back(r);
  endResetModel();
}

const char* TModeleComptes::Champ(int colonne) { return colonne >= 0 && colonne < kColonnes ? kChamps[colonne] : ""; }
int TModeleComptes::Largeur(int colonne) { return colonne >= 0 && colonne < kColonnes ? kLargeurs[colonne] : 10; }

int TModeleComptes::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(FLignes.size()); }
int TModeleComptes::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColonnes; }

QVariant TModeleComptes::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(FLignes.size())) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return QString::fromUtf8(FLignes[std::size_t(index.row())].attribute(Champ(index.column())).value());
  if (role == Qt::TextAlignmentRole && index.column() >= 2) return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

bool TModeleComptes::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.row() >= int(FLignes.size())) return false;
  pugi::xml_node row = FLignes[std::size_t(index.row())];
  const char* champ = Champ(index.column());
  pugi::xml_attribute a = row.attribute(champ);
  if (!a) a = row.append_attribute(champ);
  a.set_value(value.toString().toUtf8().constData());
  emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags TModeleComptes::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant TModeleComptes::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::DisplayRole) {
    static const char* const titres[kColonnes] = {"CODE", "LIBELLE", "Colonne 1", "%", "Colonne 2", "%", "Colonne 3", "%"};
    const QString titre = QString::fromUtf8(titres[section]);
    return section >= 2 ? QStringLiteral("Historique\n") + titre : QStringLiteral("\n") + titre;
  }
  if (role == Qt::FontRole) {
    QFont f;
    f.setBold(true);
    return f;
  }
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

int TModeleComptes::ChampRecherche(const QString& texte) { return !texte.isEmpty() && texte[0].isDigit() ? 0 : 1; }

int TModeleComptes::Cherche(const QString& texte, int champ, int depuis) const {
  if (texte.isEmpty()) return -1;
  const char* nom = Champ(champ);
  if (!*nom) return -1;
  for (int i = std::max(0, depuis); i < int(FLignes.size()); ++i)
    if (QString::fromUtf8(FLignes[std::size_t(i)].attribute(nom).value()).contains(texte, Qt::CaseInsensitive)) return i;
  return -1;
}

void TModeleComptes::Applique(TExpertBuilder& builder, const std::function<void()>& diffuse) {
  const TExpertDefs& defs = Defs();
  builder.RechargeValeurs();
  builder.Run();
  for (TObjBase* f : builder.Facteurs) {
    for (int p : defs.PeriodesSelectionnees) f->SetPeriode(p);
    f->SetPeriode(defs.PeriodeCourante);
  }
  if (diffuse) diffuse();
}

} // namespace zelvane::expert::note
