// The window's making and closing. The rest is split by role, each file calling only those below
// it: the menus and bars (ExpertMainFormMenus.cpp) and the main program's requests
// (ExpertMainFormRequests.cpp) above the views and periods (ExpertMainFormViews.cpp), above the
// note page (ExpertMainFormNote.cpp).
#include "expert/app/ExpertMainForm.h"
#include "expert/app/Notebook.h"

#include "expert/app/FrmRefreshBar.h"
#include "expert/app/NoteProgressDisplay.h"
#include "expert/editors/ColorSettings.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/knowledge/TemplateCopy.h"
#include "expert/engine/program/ExpertSession.h"
#include "expert/note/EtatVues.h"
#include "expert/note/FrmAppreciationGlobale.h"
#include "expert/note/FrmConsultationFacteur.h"
#include "expert/note/FrmNoteSynthese.h"
#include "expert/note/NoteReport.h"
#include "platform/ini/IniFile.h"
#include "platform/ipc/RegisteredMessages.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/ui/Dialogs.h"
#include "shared/WindowMessages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace zelvane::expert {

TfrmExpertMainform::TfrmExpertMainform(TExpertSession& session, const TLaunchSettings& launch, TBatchMessageSink& batch,
                                       QWidget* parent)
    : QMainWindow(parent), FSession(session), FLaunch(launch), FBatch(batch),
      FProtocol(*this, session.Folders().Exchange + QStringLiteral("kestrane.txt")) {
  setObjectName(QStringLiteral("TfrmExpertMainform"));
  FProtocol.SetHandleZelvane(launch.HandleZelvane);
  ApplyReportSettings(FConditions, launch);
  // The maker's notice, worded as the main program's.
  setWindowTitle(ui::ApplicationTitle() + QStringLiteral(" © Mirtolan 2001-%1").arg(std::max(2002, QDate::currentDate().year())));

  editors::TColorSettings::ChargeEtApplique();
  FSiteAdmin = ini::TIniFile(Defs().FichierIni).ReadBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
  note::TEtatVues& etat = note::EtatVues();
  etat.SiteAdmin = FSiteAdmin;
  etat.ModeKestrane = launch.bModeKestrane;
  etat.GenereRapport = launch.bGenereRapport;
  etat.Periodes = session.Choix();

  FNotebook = new TNotebook(this);
  FConsultation = new note::TfrmConsultationFacteur(FNotebook);
  FNotebook->addTab(FConsultation, QStringLiteral("Consultation des facteurs"));
  FAppreciation = new note::TfrmAppreciationGlobale(FNotebook);
  FAppreciation->Diffuse = [this] { BroadcastMessage(1); };
  FAppreciation->NoteAEcrire = [this] { NoteModelChanged(1, 0); };
  FNotebook->addTab(FAppreciation, QStringLiteral("Appréciation globale"));
  FNoteForm = new note::TfrmNoteSynthese(Defs().RepertoireDonnees + QStringLiteral("expert7.ini"), FSiteAdmin, session.Folders().UserCopies, FNotebook);
  FNote = FNoteForm->Tx();
  // The text control's errors go to the debug output, never to a box of its own.
  connect(&FNote->Document(), &richtext::TRichTextDocument::Error, this, [this](int numero, const QString& description) {
    ReportError(QStringLiteral("ETextControl"), QStringLiteral("Erreur TextControl numéro : %1, \"%2\", code :%3, source : %4, aide : %5, context : %6")
                                                    .arg(numero)
                                                    .arg(description)
                                                    .arg(numero)
                                                    .arg(QStringLiteral("TextControl"), QString())
                                                    .arg(0));
  });
  FNoteForm->Save = [this] { SaveAs(); };
  FNoteForm->Print = [this] { Print(); };
  FNoteForm->Tile = [this] { GenerateNote(); };
  FNoteForm->WriteHeaderFooter = [this] { WriteHeaderFooter(); };
  FNotebook->addTab(FNoteForm, QStringLiteral("Rapport d'analyse"));
  setCentralWidget(FNotebook);
  FOptionsRedaction = TOptionsRedaction::Lit(Defs().RepertoireDonnees + QStringLiteral("expert7.ini"));
  connect(FNotebook, &QTabWidget::currentChanged, this, [this](int page) {
    // The note page is entered only when the note page agrees (it may write the note first).
    if (page == 2 && FPage != 2 && NoteModelChanged(2, 0) != 1) {
      const QSignalBlocker bloque(FNotebook);
      FNotebook->setCurrentIndex(FPage);
      return;
    }
    if (page == 2) FNoteState.Shown = true;
    FNotebook->Colorie(FPage, page);
    FPage = page;
    if (FZoom) FZoom->setVisible(page != 2);
    if (FOptionsAction) FOptionsAction->setEnabled(page == 2);
  });
  // The dossier's name in a pane of its own: the menus' hints, which the status bar shows as
  // they pass, do not take it away.
  FStatusPane = new QLabel(this);
  FStatusPane->setObjectName(QStringLiteral("RzStatusPane"));
  statusBar()->addWidget(FStatusPane);
  statusBar()->addWidget(new QLabel(this), 1);
  FStatusPane2 = new QLabel(this);
  FStatusPane2->setObjectName(QStringLiteral("RzStatusPane2"));
  statusBar()->addPermanentWidget(FStatusPane2);
  FConsultation->StatutChange = [this](const QString& statut) { FStatusPane2->setText(statut); };
  FStatusPane2->setText(FConsultation->References().Statut);
  FStatusPane3 = new QLabel(this);
  FStatusPane3->setObjectName(QStringLiteral("RzStatusPane3"));
  statusBar()->addPermanentWidget(FStatusPane3);
  FClock = new QLabel(this);
  FClock->setObjectName(QStringLiteral("Horloge"));
  statusBar()->addPermanentWidget(FClock);
  auto heure = [this] {
    const QDateTime maintenant = QDateTime::currentDateTime();
    // The program is French whatever the machine's locale.
    FClock->setText(QLocale(QLocale::French, QLocale::France).toString(maintenant.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                    maintenant.time().toString(QStringLiteral("HH:mm:ss")));
  };
  heure();
  auto* horloge = new QTimer(this);
  connect(horloge, &QTimer::timeout, this, heure);
  horloge->start(1000);
  FProgress = std::make_unique<TNoteProgressDisplay>(this, FStatusPane3, FSiteAdmin);
  FRefreshBar = new TfrmRefreshBar(this);

  BuildMenus();
  LoadLanguages();
  BuildToolBar();
  BuildCorner();
  FillTemplates();
  WatchLang();
  FToolbar->setVisible(launch.bZelvane7);

  FMessage = ipc::RegisterWindowMessage(QString::fromLatin1(shared::kExpertMessageName));
  FEndpoint = new ipc::TWindowEndpoint(QStringLiteral("TfrmExpertMainform"), this);
  FEndpoint->SetWindow(this);
  FEndpoint->SetHandler([this](const ipc::TMessage& m) -> ipc::LRESULT {
    if (FMessage == 0 || m.Msg != FMessage) return 0;
    return FProtocol.Handle(m.wParam, m.lParam);
  });
  WmUpdate();
  // The views wait for a confirmed period choice; the dialog comes once the window is shown.
  FNotebook->setVisible(false);
  QTimer::singleShot(0, this, [this] {
    AskPeriods(true);
    if (FLaunch.Vue > 0) ShowView(FLaunch.Vue); // the view the main application asked for
  });
}

TfrmExpertMainform::~TfrmExpertMainform() = default;

void TfrmExpertMainform::closeEvent(QCloseEvent* event) {
  // The user's edited template left plain: offer to encipher it (the shipped one is never written).
  const QString copie = FSession.Folders().UserCopies + QStringLiteral("concepts.xml");
  if (FSession.Folders().UserCopies != FSession.Folders().RepertoireExe && TTemplateCopy::MarkedPlain(copie)) {
    const int r = ui::MessageDlg(QStringLiteral("Voulez-vous crypter ") + copie + QStringLiteral(" ?"), ui::TMsgDlgType::mtConfirmation,
                                 ui::mbYesNoCancel);
    if (r == ui::mrCancel) {
      event->ignore();
      return;
    }
    if (r == ui::mrYes) {
      try {
        FSession.Module().SetConceptsPath(copie);
        FSession.Module().ChargeConcepts();
        FSession.Module().EncrypteConcepts(copie);
      } catch (const EExpertError& e) {
        ui::MessageDlg(e.Message(), ui::TMsgDlgType::mtError, ui::mbOK);
      }
    }
  }
  if (!FSiteAdmin && FPeriodsConfirmed &&
      ui::MessageDlg(QStringLiteral("Veuillez confirmer la sortie de ") + ui::ApplicationTitle(), ui::TMsgDlgType::mtConfirmation,
                     ui::mbOKCancel) == ui::mrCancel) {
    event->ignore();
    return;
  }
  // The default normality choice is kept for the next start.
  ini::TIniFile reglages(Defs().RepertoireDonnees + QStringLiteral("expert7.ini"));
  if (FParDefaut->isChecked()) FParDefaut->setProperty("Tag", FNormalite->currentIndex());
  reglages.WriteInteger(QStringLiteral("TfrmMainForm"), QStringLiteral("JvCheckBox1.Tag"), FParDefaut->property("Tag").toInt());
  if (FAccountEditor) FAccountEditor->close();
  event->accept();
}

} // namespace zelvane::expert
