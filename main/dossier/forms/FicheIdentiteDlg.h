#pragma once
// "Fiche d'identité du dossier": the general frame, the capital grid and the three column frames
// over `TIdentityCard`.
#include "main/dossier/IdentityCard.h"
#include "main/shell/ZelvaneForm.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace zelvane::dossier {

// The program's parameter book and history identity rows.
class TProgramIdentityHost : public IIdentityHost {
public:
  QString Param(qint64 code, int offset = 0) override;
  void SetParam(qint64 code, const QString& entry) override;
  void SetParamText(qint64 code, int offset, const QString& text) override;
  QString HistCode(const QString& name, int column) override;
  void SetHistCode(const QString& name, int column, const QVariant& value) override;
};

// Company-base mode: set by the command that adds a company to the sector-statistics base.
bool& CompanyBaseMode();

class TIdentFrame : public QWidget {
  Q_OBJECT
public:
  explicit TIdentFrame(QWidget* parent, int column);
  void Set(const TIdentity& identity);
  TIdentity Get() const;
  // Runs the two validators; the first failing one shows its message and keeps the focus.
  bool Validate();
  void Translate();
  // The mandatory fields' labels in red and bold.
  void MarkMandatory();
  int Column() const { return FColumn; }

  QDateEdit *ebdateDossier, *ebDateCreation;
  QLineEdit *ebOrganisme, *ebConsultant, *ebRaisonSociale, *ebNomDossier, *ebNom, *ebFonction, *ebCodePostal,
      *ebVille, *ebTelephone, *ebTelecopie, *ebSiteWeb, *ebFormeJuridique, *ebNumeroSiret, *ebMontantCapital, *ebCodeAPE,
      *ebLibelleAPE, *ebCodenaf2, *ebLibelleNAF2, *ebPays, *ebEmail;
  QPlainTextEdit *mmActivitePrincipale, *mmAdresse, *mmActiviteEntreprise, *mmCommentaires;
  QRadioButton *RadioButton1, *RadioButton2;
  QLabel* ErrorIndicator;

private:
  bool CodeExit(QLineEdit* field, bool naf2008);
  QList<QPair<QLabel*, int>> FLabels; // label and language string
  QList<QLabel*> FMandatory;
  int FColumn;
  bool FOrganismeTyped = false, FConsultantTyped = false;
};

class TFicheIdentiteDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TFicheIdentiteDlg(QWidget* owner, IIdentityHost* host = nullptr);
  void Traduire() override;
  void btOkClick();
  void RadioButton1Click();
  void RadioButton2Click();

  QTabWidget* pcDossier;
  QWidget *tsInstructions, *tsGeneral, *tsContact, *tsColonne[3];
  TIdentFrame* Frame0;
  TIdentFrame* ColFrame[3];
  QTableWidget* sgAssocies;
  QCheckBox *CheckBox1, *ckSaveFile;
  QRadioButton *RadioButton1, *RadioButton2;
  QPushButton *btOk, *btAnnuler;

private:
  void ShowPage(QWidget* page, bool visible, const QString& caption);
  // The capital and the shareholders' shares typed since the card was read are numbers within
  // their limits; the first that is not is named and given back its value. False then.
  bool CheckNumbers();
  TProgramIdentityHost FProgramHost;
  IIdentityHost& FHost;
  bool FCompanyBase;
};

// Shows the card modally; OK runs the full recalculation. True on OK.
bool ShowIdentityCardDlg(QWidget* owner);

} // namespace zelvane::dossier
