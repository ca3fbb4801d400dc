#pragma once
// "Consultation des facteurs": the factor list, the components, the diagnostic, the definition,
// the sector references and the factor chart; thin over TConsultationFacteur, TDiagnosticFacteur,
// TGraphiqueFacteur and TReferencesSectorielles.
#include "expert/note/ConsultationFacteur.h"
#include "expert/note/GraphiqueFacteur.h"
#include "expert/note/ReferencesSectorielles.h"
#include "expert/note/VueExpert.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;

namespace zelvane::chart {
class TChart;
}
namespace zelvane::richtext {
class TRichTextEditor;
}

namespace zelvane::expert::note {

class TApeForm;

class TfrmConsultationFacteur : public QWidget, public IVueExpert {
  Q_OBJECT
public:
  explicit TfrmConsultationFacteur(QWidget* parent = nullptr);
  ~TfrmConsultationFacteur() override;

  void ModeleChange(int raison) override;
  void ZoomChange(int zoom) override;

  // Shows the selected factor: definition, components, diagnostic, chart.
  void ListBox1Click(bool depuisListe = false);
  void RemplitListeFacteurs();
  void AfficheCodesApe();
  void AfficheGraphique();

  TConsultationFacteur& Liste() { return FListe; }
  TReferencesSectorielles& References() { return FReferences; }
  TGraphiqueFacteur& Graphique() { return *FGraphique; }
  TFacteur* FacteurCourant() const { return FFacteur; }
  QListWidget* ListBox1() const { return FListBox1; }
  chart::TChart* Chart1() const { return FChart; }
  richtext::TRichTextEditor* TxDiagnostic() const { return FTxDiagnostic; }
  TApeForm* ApeForm() const { return FApeForm; }
  QString LibelleListe() const;
  // Selects the first row whose factor has this label and shows it as a click would; nothing
  // when no row has it.
  void SelectionneFacteur(const QString& libelle);
  // Name of the factor the selected row holds, as the model knows it (empty when none).
  QString FacteurSelectionne() const;
  // Called with the name of the object the user picked in the list or the components (the object
  // editor follows).
  std::function<void(const QString&)> ObjetChoisi;
  // Called with each factor shown (an open values window follows).
  std::function<void(TFacteur*)> FacteurAffiche;
  // Called with the status text of the company's activity codes (the main window's pane).
  std::function<void(const QString&)> StatutChange;
  // The labels file was read again: the shown factor's definition afresh, errors ignored.
  void DefinitionRelue();
  // The administrator's entries: "Modifiez les propriétés de l'objet..." and "Modifier les valeurs
  // de l'objet..." on the list (the latter gets the selected row's text); the definitions editor by
  // a double click on a factor.
  void MenusAdministrateur(const std::function<void()>& proprietes, const std::function<void(const QString&)>& valeurs,
                           const std::function<void()>& definitions);
  QString TexteComposant(int i) const;

  // The controls, for the program and its tests.
  QCheckBox *CkFavorables = nullptr, *CkDefavorables = nullptr, *CkExploitation = nullptr, *CkBilan = nullptr, *CkDivers = nullptr;
  QRadioButton *RbPeriode = nullptr, *RbEvolution = nullptr, *Rb2008 = nullptr, *Rb2003 = nullptr;
  QComboBox *TriFacteurs = nullptr, *ComboBox1 = nullptr;
  QCheckBox *CkZones = nullptr, *CkQEV = nullptr, *CkHorsExtremes = nullptr, *CkDefinition = nullptr, *CkOptions = nullptr;
  QPushButton* BtTous = nullptr;
  QLabel *Label3 = nullptr, *Label5 = nullptr, *Label6 = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Construit();
  void FiltreChange();
  void RemplitCodes();
  void ChoisitNomenclature(bool naf2003);
  TContexteGraphique Contexte() const;
  void Sauve() const;

  TConsultationFacteur FListe;
  TReferencesSectorielles FReferences;
  TFacteur* FFacteur = nullptr;
  QLabel* FLabelListe = nullptr;
  QListWidget* FListBox1 = nullptr;
  QTreeWidget* FComposantes = nullptr;
  richtext::TRichTextEditor *FTxDiagnostic = nullptr, *FTxDefinition = nullptr;
  QWidget *FOptions = nullptr, *FPanneauSecteur = nullptr, *FSousPanneau = nullptr, *FAngle = nullptr;
  chart::TChart* FChart = nullptr;
  std::unique_ptr<TGraphiqueFacteur> FGraphique;
  TApeForm* FApeForm = nullptr;
  int FIdTableau = 0;
  bool FRemplissage = false;
};

} // namespace zelvane::expert::note
