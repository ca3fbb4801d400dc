#pragma once
// The expert program's main window: the three pages with their views, the analysis settings tool
// bar, the menus and the "Wm_ZelvaneExpert" endpoint. The work is done by the session, the views,
// the note and the protocol.
#include "expert/engine/program/CommandLineParser.h"
#include "expert/engine/conditions/ExpertConditions.h"
#include "expert/engine/program/ExpertProtocol.h"
#include "expert/engine/knowledge/LanguageTable.h"
#include "expert/note/FrmChoixExercices.h"
#include "expert/note/FrmModifComptes.h"
#include "expert/note/NoteGenerator.h"
#include "expert/note/NoteWindowState.h"
#include "expert/app/FrmMiseEnPage.h"
#include "expert/app/Notebook.h"
#include "expert/note/OptionsRedaction.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QPrinter;
class QSpinBox;
class QCheckBox;
class QFileSystemWatcher;
class QTabWidget;
class QToolBar;
class QLabel;

namespace zelvane::ui {
class TDropDownList;
}
namespace zelvane::ipc {
class TWindowEndpoint;
}
namespace zelvane::richtext {
class TRichTextEditor;
}
namespace zelvane::script {
class TfrmScriptEval;
}

namespace zelvane::expert::note {
class TfrmAppreciationGlobale;
class TfrmNoteSynthese;
class TfrmConsultationFacteur;
} // namespace zelvane::expert::note

namespace zelvane::expert {

class TExpertSession;
class TBatchMessageSink;
class TScoreGauge;
class TDebugLogForm;
class TFormTexts;
class TNoteProgressDisplay;
class TfrmRefreshBar;
class TfrmAvertCancel;

class TfrmExpertMainform : public QMainWindow, public IExpertMainView, public INoteWindowHost {
  Q_OBJECT
public:
  TfrmExpertMainform(TExpertSession& session, const TLaunchSettings& launch, TBatchMessageSink& batch,
                     QWidget* parent = nullptr);
  ~TfrmExpertMainform() override;

  // IExpertMainView
  void HideViews() override;
  void ShowViews() override;
  bool Reinitdossier(QString& error) override;
  bool WriteBatchReport(const QString& file, const QString& format, const QString& court, QString& error) override;
  void LogMessage(const QString& text) override;
  void ShowRefreshBar() override;
  void CloseRefreshBar() override;
  void ShowView(int view) override;

  // INoteWindowHost
  bool NotePageShown() const override;
  bool OptionsSkipped() const override;
  bool AskOptions(bool& changed) override;
  bool AskLaunchAfterCancel() override;
  // Writes the note again (page "Rapport d'analyse"); asked during a walk, it runs once the walk
  // has ended.
  void GenerateNote() override;
  // The model changed (wParam 1) or the note page is about to be entered (2).
  int NoteModelChanged(int wParam, long long lParam);
  // "Rédaction en cours": the panel at `total` parts, centred and in front; the caller hides it.
  void ShowProgress(int total);
  TNoteProgressDisplay* ProgressDisplay() const { return FProgress.get(); }
  TfrmRefreshBar* RefreshBar() const { return FRefreshBar; }
  const TNoteWindowState& NoteState() const { return FNoteState; }
  // Updates the tool bar and status from the model.
  void WmUpdate();
  // The analysis changed (1) or the language (0): every view rebuilds, then the window itself.
  void BroadcastMessage(int wParam);
  // The text zoom changed (percent): every view follows.
  void BroadcastZoom(int zoom);
  // "Périodes analysées...": the period dialog, shown with "ZELVANE7", else confirmed unseen.
  // At start, a dialog closed without OK ends the program.
  void AskPeriods(bool atStart = false);
  // A period item: the period becomes the analysed one.
  void ChoosePeriod(int periode);

  TExpertProtocol& Protocol() { return FProtocol; }
  richtext::TRichTextEditor* NoteEditor() const { return FNote; }
  note::TfrmNoteSynthese* NoteForm() const { return FNoteForm; }
  note::TfrmConsultationFacteur* Consultation() const { return FConsultation; }
  note::TfrmAppreciationGlobale* Appreciation() const { return FAppreciation; }
  // Label of the factor selected in the list of the current page (consultation or appreciation).
  QString FacteurSelectionne() const;
  note::TfrmChoixExercices* PeriodDialog() const { return FPeriodDialog; }
  QMenu* AdminMenu() const { return FAdminMenu; }
  // The printer of the print commands, its set-up kept for the run.
  QPrinter& Printer();
  // The developer band's template list and check boxes, and the status panes.
  QComboBox* Templates() const { return FTemplates; }
  QCheckBox* Developpement() const { return FDeveloppement; }
  QCheckBox* AfficherNotes() const { return FAfficherNotes; }
  QCheckBox* NouveauRapport() const { return FNouveauRapport; }
  QLabel* StatusPane() const { return FStatusPane; }
  QLabel* StatusPane2() const { return FStatusPane2; }
  QLabel* Clock() const { return FClock; }
  const TExpertConditions& Conditions() const { return FConditions; }
  // lang.xml changed on disk: read again, the shown definition with it.
  void LangEdited();

protected:
  void closeEvent(QCloseEvent* event) override;
  // A factor missing from the model in a note script: the input box, when someone is there to
  // answer it (else the request goes to the debug output).
  virtual bool SaisiePossible() const;
  virtual void Saisie(const QString& caption, const QString& prompt, const QString& value);

private:
  void BuildMenus();
  // The administrator's entries under "&Aide" / "Admin"; the definition editors add theirs here.
  void BuildAdminMenu(QMenu* admin);
  // The user's copy of the caption table, which "Traduire" writes.
  QString LanguagesFile() const;
  void LoadLanguages();
  void ChooseLanguage(int index);
  void Translate();
  // "Evaluateur de scripts...": the evaluator, modal, with the note's script functions; its text
  // and history are kept in the main window's settings.
  void ShowScriptEvaluator();
  void BuildToolBar();
  void BuildCorner();
  void FillPeriods();
  void PeriodsValidated();
  void ShowPage(int page);
  void OpenAccountEditor();
  // An error for the "Mode débug " window, when the mode is on.
  void ReportError(const QString& kind, const QString& message);
  QString PageSetupFile() const;
  // The page set-up on the note: margins, header and footer; the margin message when refused.
  TResultatMiseEnPage ApplyPageSetup(const TMiseEnPage& m);
  // The header and footer distances against the printer: the message to show, empty when they fit.
  QString VerifMarge();
  void Print();
  // The header and footer from the page set-up, or none with "Entêtes" cleared.
  void WriteHeaderFooter();
  void SaveAs();
  void EditTemplate();
  // The template read again and the note written again (F9).
  void Execute();
  // The note templates of the program folder, the one in use chosen.
  void FillTemplates();
  void WatchLang();
  void ChangeNormalite(int index);
  void TemplateEdited();

  // Windows shown only when someone is there to see them (no batch run, no report mode).
  bool Interactive() const;
  void WriteNote();

  TExpertSession& FSession;
  note::TfrmConsultationFacteur* FConsultation = nullptr;
  note::TfrmAppreciationGlobale* FAppreciation = nullptr;
  QPointer<note::TfrmChoixExercices> FPeriodDialog;
  QPointer<note::TfrmModifComptes> FAccountEditor;
  std::array<QAction*, 6> FPeriodItems{};
  std::array<QAction*, 3> FExigenceItems{};
  QMenu* FAdminMenu = nullptr;
  QMenu* FLanguesMenu = nullptr;
  TFormTexts* FTextes = nullptr;
  QToolBar* FDevBar = nullptr;
  QWidget* FCorner = nullptr;
  QSpinBox* FZoom = nullptr;
  TScoreGauge* FScore = nullptr;
  TDebugLogForm* FDebugLog = nullptr;
  script::TfrmScriptEval* FScriptEval = nullptr;
  bool FDebugOn = false;
  bool FPeriodsConfirmed = false;
  int FViewAfterPeriods = 0; // a view asked while the periods were being chosen
  TOptionsRedaction FOptionsRedaction;
  QAction* FOptionsAction = nullptr;
  bool FBatchRapportLong = true;
  TLaunchSettings FLaunch;
  TBatchMessageSink& FBatch;
  TExpertProtocol FProtocol;
  TExpertConditions FConditions;
  unsigned FMessage = 0;
  ipc::TWindowEndpoint* FEndpoint = nullptr;
  TNotebook* FNotebook = nullptr;
  QToolBar* FToolbar = nullptr;
  ui::TDropDownList *FPeriodes = nullptr, *FExigence = nullptr;
  QComboBox *FDiviseur = nullptr, *FDecimales = nullptr, *FNormalite = nullptr;
  QAction *FDecimalesAction = nullptr, *FScoreAction = nullptr;
  QCheckBox* FParDefaut = nullptr;
  note::TfrmNoteSynthese* FNoteForm = nullptr;
  richtext::TRichTextEditor* FNote = nullptr;
  TNoteWindowState FNoteState;
  bool FWriting = false, FWriteAgain = false;
  int FPage = 0;
  std::unique_ptr<TNoteProgressDisplay> FProgress;
  QLabel* FStatusPane3 = nullptr;
  TfrmRefreshBar* FRefreshBar = nullptr;
  TfrmAvertCancel* FAvertCancel = nullptr;
  bool FSiteAdmin = false;
  QString FEditCopy, FEditTarget; // the file the editor writes, the template it becomes
  QFileSystemWatcher* FWatch = nullptr;
  QFileSystemWatcher* FLangWatch = nullptr;
  QDateTime FLangStamp;
  QComboBox* FTemplates = nullptr;
  QCheckBox *FDeveloppement = nullptr, *FAfficherNotes = nullptr, *FNouveauRapport = nullptr;
  QLabel *FStatusPane = nullptr, *FStatusPane2 = nullptr, *FClock = nullptr;
  std::unique_ptr<QPrinter> FPrinter;
};

} // namespace zelvane::expert
