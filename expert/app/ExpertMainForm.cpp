#include "expert/app/ExpertMainForm.h"

#include "expert/editors/ColorSettings.h"
#include "expert/editors/forms/Editeurs.h"
#include "expert/engine/DataModule.h"
#include "expert/engine/ExpertBuilder.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/ExpertSession.h"
#include "expert/engine/TemplateCopy.h"
#include "expert/engine/TextLibrary.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Shell.h"
#include "expert/note/NotePictures.h"
#include "expert/note/NoteReport.h"
#include "expert/note/NoteSaver.h"
#include "platform/ipc/RegisteredMessages.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/ui/Dialogs.h"
#include "shared/WindowMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace zelvane::expert {

TfrmExpertMainform::TfrmExpertMainform(TExpertSession& session, const TLaunchSettings& launch, TBatchMessageSink& batch,
                                       QWidget* parent)
    : QMainWindow(parent), FSession(session), FLaunch(launch), FBatch(batch),
      FProtocol(*this, session.Folders().Exchange + QStringLiteral("kestrane.txt")) {
  setObjectName(QStringLiteral("TfrmExpertMainform"));
  FProtocol.SetHandleZelvane(launch.HandleZelvane);
  ApplyReportSettings(FConditions, launch);
  setWindowTitle(ui::ApplicationTitle() + QStringLiteral(" - © Zelvane %1").arg(std::max(2002, QDate::currentDate().year())));

  FNotebook = new QTabWidget(this);
  FNotebook->addTab(new QWidget(FNotebook), QStringLiteral("Consultation des facteurs"));
  FNotebook->addTab(new QWidget(FNotebook), QStringLiteral("Appréciation globale"));
  FNote = new richtext::TRichTextEditor(FNotebook);
  FNotebook->addTab(FNote, QStringLiteral("Rapport d'analyse"));
  setCentralWidget(FNotebook);
  connect(FNotebook, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == 2 && FNoteDue) GenerateNote();
  });

  editors::TColorSettings::ChargeEtApplique();
  FSiteAdmin = ini::TIniFile(Defs().FichierIni).ReadBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
  BuildMenus();
  BuildToolBar();
  FToolbar->setVisible(launch.bZelvane7);

  FMessage = ipc::RegisterWindowMessage(QString::fromLatin1(shared::kExpertMessageName));
  FEndpoint = new ipc::TWindowEndpoint(QStringLiteral("TfrmExpertMainform"), this);
  FEndpoint->SetWindow(this);
  FEndpoint->SetHandler([this](const ipc::TMessage& m) -> ipc::LRESULT {
    if (FMessage == 0 || m.Msg != FMessage) return 0;
    return FProtocol.Handle(m.wParam, m.lParam);
  });
  WmUpdate();
}

TfrmExpertMainform::~TfrmExpertMainform() = default;

void TfrmExpertMainform::BuildMenus() {
  QMenu* fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
  fichier->addAction(QStringLiteral("Enregistrer sous..."), this, &TfrmExpertMainform::SaveAs);
  fichier->addSeparator();
  fichier->addAction(QStringLiteral("&Quitter"), this, &QWidget::close);
  QMenu* affichage = menuBar()->addMenu(QStringLiteral("&Affichage"));
  affichage->addAction(QStringLiteral("Consultations des &Facteurs"), this, [this] { FNotebook->setCurrentIndex(0); });
  affichage->addAction(QStringLiteral("Appréciation &globale"), this, [this] { FNotebook->setCurrentIndex(1); });
  affichage->addAction(QStringLiteral("&Rapport d'analyse"), this, [this] { FNotebook->setCurrentIndex(2); });
  if (FSiteAdmin) {
    QMenu* dev = menuBar()->addMenu(QStringLiteral("Mode développeur"));
    dev->addAction(QStringLiteral("Modifier concepts.xml"), this, &TfrmExpertMainform::EditTemplate);
    QMenu* admin = menuBar()->addMenu(QStringLiteral("&Aide"))->addMenu(QStringLiteral("Admin"));
    editors::AjouteMenusEditeurs(admin, FSession, this, [this] {
      FNoteDue = true;
      WmUpdate();
    });
  }
}

void TfrmExpertMainform::BuildToolBar() {
  FToolbar = addToolBar(QStringLiteral("Toolbar"));
  auto* periodes = new QPushButton(QStringLiteral("Périodes analysées..."), FToolbar);
  periodes->setToolTip(QStringLiteral("Permet de changer les périodes sélectionnées dans l'analyse"));
  FToolbar->addWidget(periodes);
  FToolbar->addWidget(new QLabel(QStringLiteral("Notation : "), FToolbar));
  FPeriodes = new QComboBox(FToolbar);
  FToolbar->addWidget(FPeriodes);
  FExigence = new QComboBox(FToolbar);
  FExigence->addItems({QStringLiteral("Exigence faible"), QStringLiteral("Exigence moyenne"), QStringLiteral("Exigence élevée")});
  FToolbar->addWidget(FExigence);
  FDiviseur = new QComboBox(FToolbar);
  FDiviseur->addItems({QStringLiteral("Unités"), QStringLiteral("Milliers"), QStringLiteral("Millions")});
  FDiviseur->setToolTip(QStringLiteral("Permet de spécifier le facteur de division des valeurs monétaiires affichées (normal, milliers, millions)"));
  FToolbar->addWidget(FDiviseur);
  FDecimales = new QComboBox(FToolbar);
  FDecimales->addItems({QStringLiteral("0 décimale"), QStringLiteral("1 décimale"), QStringLiteral("2 décimales"), QStringLiteral("3 décimales")});
  FDecimales->setVisible(false);
  FToolbar->addWidget(FDecimales);

  FToolbar->addSeparator();
  FToolbar->addWidget(new QLabel(QStringLiteral("Critère de normalité/lucidité : "), FToolbar));
  FParDefaut = new QCheckBox(QStringLiteral("Par défaut"), FToolbar);
  FParDefaut->setChecked(true);
  FToolbar->addWidget(FParDefaut);
  FNormalite = new QComboBox(FToolbar);
  FNormalite->addItems({QStringLiteral("désactivé"), QStringLiteral("activé")});
  FNormalite->setCurrentIndex(Defs().bNormalite ? 1 : 0);
  FParDefaut->setProperty("Tag", FNormalite->currentIndex());
  FToolbar->addWidget(FNormalite);
  connect(FNormalite, qOverload<int>(&QComboBox::activated), this, &TfrmExpertMainform::ChangeNormalite);
  connect(FParDefaut, &QCheckBox::toggled, this, [this](bool on) {
    if (on) FParDefaut->setProperty("Tag", FNormalite->currentIndex());
  });

  connect(FExigence, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (!FSession.Builder()) return;
    FSession.Builder()->SetNiveau(std::uint8_t(index)); // 0 faible, 1 moyenne, 2 élevée
    FSession.Builder()->Run();
    FNoteDue = true;
    WmUpdate();
    if (FNotebook->currentIndex() == 2) GenerateNote();
  });
  auto unite = [this] {
    if (!FSession.Builder()) return;
    const int u = FDiviseur->currentIndex();
    FDecimales->setVisible(u != 0);
    Defs().UniteAffichage = u;
    Defs().NbDecimales = u != 0 ? FDecimales->currentIndex() : 0;
    FSession.Builder()->AppliqueUnite(Defs().UniteAffichage, Defs().NbDecimales);
    FNoteDue = true;
    if (FNotebook->currentIndex() == 2) GenerateNote();
  };
  connect(FDiviseur, qOverload<int>(&QComboBox::activated), this, unite);
  connect(FDecimales, qOverload<int>(&QComboBox::activated), this, unite);
}

void TfrmExpertMainform::ChangeNormalite(int index) {
  FParDefaut->setChecked(index == FParDefaut->property("Tag").toInt());
  Defs().bNormalite = index == 1;
  // The texts of the chosen criterion: expfra.lng when it is on, expfra2.lng when it is off.
  FreeTextLibrary();
  if (!LoadTextLibrary(FSession.Folders().RepertoireExe, Defs().bNormalite))
    ui::MessageDlg(QStringLiteral("%1 : fichier absent ou illisible").arg(TextLibraryName(Defs().bNormalite)),
                   ui::TMsgDlgType::mtError, ui::mbOK);
  if (FSession.Builder()) FSession.Builder()->Run();
  FNoteDue = true;
  WmUpdate();
  if (FNotebook->currentIndex() == 2) GenerateNote();
}

void TfrmExpertMainform::FillPeriods() {
  FPeriodes->clear();
  TExpertBuilder* b = FSession.Builder();
  if (!b) return;
  for (int p : Defs().PeriodesSelectionnees)
    if (p >= 0 && p < b->Scenarios.Count()) FPeriodes->addItem(b->Scenarios.GetScenario(p)->Libelle, p);
  FPeriodes->setCurrentIndex(FPeriodes->findData(Defs().PeriodeCourante));
}

void TfrmExpertMainform::WmUpdate() {
  TExpertBuilder* b = FSession.Builder();
  if (!b) return;
  FExigence->setCurrentIndex(std::clamp(int(b->Niveau), 0, 2));
  statusBar()->showMessage(b->NomDossier);
  FillPeriods();
}

void TfrmExpertMainform::GenerateNote() {
  if (!FSession.Builder()) return;
  note::TNotePictures pictures(*FSession.Builder(), FSession.Choix());
  TNoteGenerator generator(FNote->Document(), FConditions, *FSession.Builder());
  generator.SetModeKestrane(FProtocol.ModeKestrane() || FLaunch.bModeKestrane);
  generator.SetPictures(&pictures);
  generator.GenerateNote(FSession.Module().Concepts().document_element());
  FNoteDue = false;
}

void TfrmExpertMainform::HideViews() { FNotebook->setVisible(false); }

void TfrmExpertMainform::ShowViews() {
  FNotebook->setVisible(true);
  WmUpdate();
}

bool TfrmExpertMainform::Reinitdossier(QString& error) {
  FNotebook->setCurrentIndex(0);
  const int code = FSession.Reload();
  FNoteDue = true;
  if (code != ecOk) error = FSession.Error();
  return code == ecOk;
}

bool TfrmExpertMainform::WriteBatchReport(const QString& file, const QString& format, const QString& court, QString& error) {
  FConditions.Host.RapportCourtNum = court.toInt();
  FConditions.Host.bRapportLong = court.toInt() == 0;
  ui::TMessageSinkScope scope(FBatch);
  GenerateNote();
  TNoteSaver saver;
  for (const QString& name : TNoteSaver::ReportFiles(file, format)) {
    if (!saver.Save(FNote->Document(), name)) {
      error = saver.Error();
      return false;
    }
    FBatch.Log(QStringLiteral("Rapport écrit : %1").arg(name));
  }
  return true;
}

void TfrmExpertMainform::LogMessage(const QString& text) { FBatch.Log(text); }

void TfrmExpertMainform::EditTemplate() {
  // The copy lives in the user's folder: the shipped template is never written.
  FEditCopy = TTemplateCopy::EditPath(FSession.Folders().UserCopies + QStringLiteral("concepts.xml"));
  QString error;
  if (!TTemplateCopy::WriteEditable(FSession.Module().Concepts(), FEditCopy, error)) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  if (!FWatch) {
    FWatch = new QFileSystemWatcher(this);
    connect(FWatch, &QFileSystemWatcher::fileChanged, this, &TfrmExpertMainform::TemplateEdited);
  }
  FWatch->removePaths(FWatch->files());
  FWatch->addPath(FEditCopy);
  ui::OpenDocument(FEditCopy);
}

void TfrmExpertMainform::TemplateEdited() {
  if (FEditCopy.isEmpty() || !QFileInfo::exists(FEditCopy)) return;
  // Editors replace the file on save: watch the new one.
  if (!FWatch->files().contains(FEditCopy)) FWatch->addPath(FEditCopy);
  const QString target = FSession.Folders().UserCopies + QStringLiteral("concepts.xml");
  QString error;
  if (!TTemplateCopy::TakeBack(FEditCopy, target, error)) {
    statusBar()->showMessage(error);
    return;
  }
  try {
    FSession.Module().SetConceptsPath(target);
    FSession.Module().ChargeConcepts();
  } catch (const EExpertError& e) {
    statusBar()->showMessage(e.Message());
    return;
  }
  FNoteDue = true;
  if (FNotebook->currentIndex() == 2) GenerateNote();
}

void TfrmExpertMainform::SaveAs() {
  if (FNoteDue) GenerateNote();
  const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer sous"), QDir::homePath(),
                                                    QStringLiteral("PDF (*.pdf);;RTF (*.rtf);;Word (*.doc)"));
  if (file.isEmpty()) return;
  TNoteSaver saver;
  if (!saver.Save(FNote->Document(), file)) ui::MessageDlg(saver.Error(), ui::TMsgDlgType::mtError, ui::mbOK);
}

} // namespace zelvane::expert
