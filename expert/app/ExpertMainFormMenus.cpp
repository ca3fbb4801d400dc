// The window's menus, its tool bars and the corner of the pages (normality, zoom), the languages
// and the administrator's tools. They act through the views and the note.
#include "expert/app/ExpertMainForm.h"

#include "expert/app/DebugLogForm.h"
#include "expert/app/FormTexts.h"
#include "expert/app/FrmMiseEnPage.h"
#include "expert/app/FrmTraduire.h"
#include "expert/app/ScoreGauge.h"
#include "expert/app/Splash.h"
#include "expert/editors/forms/Editeurs.h"
#include "expert/editors/forms/FrmModifElem.h"
#include "expert/editors/forms/FrmObjEdition.h"
#include "expert/engine/analysis/AnalyseTrans.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/knowledge/TemplateCopy.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/model/LanguageSwitch.h"
#include "expert/engine/model/ModelDictionary.h"
#include "expert/engine/program/ExpertSession.h"
#include "expert/note/EtatVues.h"
#include "expert/note/FrmAppreciationGlobale.h"
#include "expert/note/FrmConsultationFacteur.h"
#include "platform/ini/IniFile.h"
#include "platform/ipc/Messaging.h"
#include "platform/ipc/RegisteredMessages.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/script/ui/ScriptEvalForm.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/HintController.h"
#include "platform/ui/Shell.h"
#include "shared/WindowMessages.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QDir>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

namespace zelvane::expert {

void TfrmExpertMainform::BuildMenus() {
  QMenu* fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
  // Both the Enregistrer and the Enregistrer sous entries call SaveAs, which first writes a
  // pending note and then opens the save dialog on the note's document.
  fichier->addAction(QStringLiteral("&Enregistrer"), QKeySequence(Qt::CTRL | Qt::Key_S), this, &TfrmExpertMainform::SaveAs);
  fichier->addAction(QStringLiteral("En&registrer sous..."), QKeySequence(Qt::Key_F12), this, &TfrmExpertMainform::SaveAs);
  fichier->addSeparator();
  fichier->addAction(QStringLiteral("Mise en page..."), this, [this] {
    // The dialog gets the settings file and a callback. ApplyPageSetup returns an empty result to
    // accept, a message to show, or ResteOuvert to keep the dialog open.
    TfrmMiseEnPage d(PageSetupFile(), [this](const TMiseEnPage& m) { return ApplyPageSetup(m); }, this);
    d.exec();
  });
  fichier->addAction(QStringLiteral("&Imprimer..."), QKeySequence(Qt::CTRL | Qt::Key_P), this, &TfrmExpertMainform::Print);
  // The printer set-up is kept for the next prints of this run.
  fichier
      ->addAction(QStringLiteral("&Configuration de l'impression..."), this,
                  [this] { QPageSetupDialog(&Printer(), this).exec(); })
      ->setObjectName(QStringLiteral("Configurationdelimpression1"));
  fichier->addSeparator();
  fichier->addAction(QStringLiteral("&Quitter"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QWidget::close);

  QMenu* edition = menuBar()->addMenu(QStringLiteral("&Edition"));
  // Each entry pairs a caption with the code RichTextClipboard receives. The lambda captures the
  // code by value, so each action keeps its own code, for example C&opier passes 2.
  const std::pair<const char*, int> presse[] = {{"&Couper", 1}, {"C&opier", 2}, {"Co&ller", 3}};
  for (const auto& [texte, action] : presse)
    edition->addAction(QString::fromUtf8(texte), this, [this, action] { FNote->Document().RichTextClipboard(action); });
  edition->addSeparator();
  // The languages submenu is built here, but its entry stays hidden. It can be enabled only on an
  // administrator's site.
  FLanguesMenu = edition->addMenu(QStringLiteral("Langues"));
  FLanguesMenu->menuAction()->setVisible(false);
  FLanguesMenu->setEnabled(FSiteAdmin);
  // The three languages are exclusive. The first one starts checked, and a click passes the menu
  // index to ChooseLanguage.
  auto* langues = new QActionGroup(this);
  const char* noms[] = {"Français", "Anglais", "Allemand"};
  for (int i = 0; i < 3; ++i) {
    QAction* a = FLanguesMenu->addAction(QString::fromUtf8(noms[i]), this, [this, i] { ChooseLanguage(i); });
    a->setCheckable(true);
    a->setChecked(i == 0);
    langues->addAction(a);
  }
  // F5 asks for the writing options. The note is written again only when the dialog is accepted
  // and reports a change. A change made in a cancelled dialog triggers nothing.
  FOptionsAction = edition->addAction(QStringLiteral("Options de rédaction..."), QKeySequence(Qt::Key_F5), this, [this] {
    bool changed = false;
    if (AskOptions(changed) && changed) {
      FNoteState.NotePending = true;
      GenerateNote();
    }
  });
  FOptionsAction->setEnabled(false);

  QMenu* expertise = menuBar()->addMenu(QStringLiteral("E&xpertise"));
  expertise->addAction(QStringLiteral("Consultations des &Facteurs"), QKeySequence(Qt::CTRL | Qt::Key_F), this, [this] { ShowPage(0); });
  expertise->addAction(QStringLiteral("Appréciation &Globale"), QKeySequence(Qt::CTRL | Qt::Key_G), this, [this] { ShowPage(1); });
  expertise->addAction(QStringLiteral("&Rapport d'analyse"), QKeySequence(Qt::CTRL | Qt::Key_R), this, [this] { ShowPage(2); });
  expertise->addSeparator();
  // The period entries are made hidden and without text here, one per slot of FPeriodItems. A
  // click passes the int stored in the action's data to ChoosePeriod.
  auto* periodes = new QActionGroup(this);
  for (std::size_t i = 0; i < FPeriodItems.size(); ++i) {
    QAction* a = expertise->addAction(QString());
    a->setObjectName(QStringLiteral("mnScenario%1").arg(i + 1));
    a->setCheckable(true);
    a->setVisible(false);
    periodes->addAction(a);
    connect(a, &QAction::triggered, this, [this, a] { ChoosePeriod(a->data().toInt()); });
    FPeriodItems[i] = a;
  }
  expertise->addSeparator();
  // The toolbar's exigence list triggers these actions by the same index, so the order of these
  // captions and of the list's items must match.
  auto* exigences = new QActionGroup(this);
  const char* niveaux[] = {"Exigence faible", "Exigence moyenne", "Exigence élevée"};
  for (int i = 0; i < 3; ++i) {
    QAction* a = expertise->addAction(QString::fromUtf8(niveaux[i]));
    a->setCheckable(true);
    exigences->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] {
      // Without a builder the check mark moves but nothing is recomputed. Otherwise the new level
      // is set, the analysis runs again and the views are told the values changed.
      if (!FSession.Builder()) return;
      FSession.Builder()->SetNiveau(std::uint8_t(i)); // 0 faible, 1 moyenne, 2 élevée
      FSession.Builder()->Run();
      BroadcastMessage(1);
    });
    FExigenceItems[std::size_t(i)] = a;
  }
  // The middle level starts checked. The builder's own level is not set here.
  FExigenceItems[1]->setChecked(true);

  QMenu* aide = menuBar()->addMenu(QStringLiteral("&Aide"));
  // BuildAdminMenu dereferences FConsultation and FAppreciation without a check, so on an
  // administrator's site both views must exist before the menus are built.
  if (FSiteAdmin) BuildAdminMenu(aide->addMenu(QStringLiteral("Admin")));
  aide->addAction(QStringLiteral("&A propos..."), this, [this] {
    // The splash image path is the program folder's string joined directly to the file name, so
    // RepertoireExe must already end with a separator.
    auto* splash = new TSplash(FSession.Folders().RepertoireExe + QStringLiteral("splash.bmp"), 8000);
    splash->show();
  });
}

// The user's copy of the language table has the same name as the one in the program folder but
// lives in UserCopies.
QString TfrmExpertMainform::LanguagesFile() const { return FSession.Folders().UserCopies + QStringLiteral("expert.sil"); }

// The table is read from the program folder and from the user's copy. On an error the message goes
// to the status bar, and whatever was read is still applied.
void TfrmExpertMainform::LoadLanguages() {
  // Every window of the program takes its texts from the table, the ones made later too.
  if (!FTextes) FTextes = new TFormTexts(this);
  TLanguageTable table;
  QString error;
  if (!table.Load(FSession.Folders().RepertoireExe + QStringLiteral("expert.sil"), LanguagesFile(), error))
    statusBar()->showMessage(error);
  FTextes->SetTable(table);
}

void TfrmExpertMainform::ChooseLanguage(int index) {
  // The factors and the criteria collection are passed only when a builder exists; otherwise both
  // pointers are null.
  ChangeLangue(index, true, FSession.Builder() ? &FSession.Builder()->Facteurs : nullptr,
               FSession.Builder() ? &FSession.Builder()->CollectionCriteres : nullptr);
  // The views rebuild their texts in the new language, then every window is walked again for
  // the captions they have set since.
  FTextes->SetActive(index + 1);
  BroadcastMessage(0);
  FTextes->ApplyAll();
}

void TfrmExpertMainform::Translate() {
  // A copy that could not be read is not written over.
  QString lecture;
  // The one-path Load only tests the user's copy. An absent copy is not an error, because the
  // translated table will create it.
  if (QFile::exists(LanguagesFile()) && !TLanguageTable().Load(LanguagesFile(), lecture)) {
    ui::ShowMessage(lecture);
    return;
  }
  TfrmTraduire d(FTextes->Table(), TFormTexts::Sources(this), this);
  if (d.exec() != QDialog::Accepted) return;
  TLanguageTable table = d.Table();
  // The edited table keeps the language now active, so saving it does not switch the running
  // language. On a failed save FTextes keeps its old table.
  table.SetActive(FTextes->Table().Active());
  QString error;
  if (!table.Save(LanguagesFile(), error)) {
    ui::ShowMessage(error);
    return;
  }
  FTextes->SetTable(table);
}

// The settings are read from expert7.ini in the data folder at each showing. The state is restored
// only when the evaluator is created and saved after every showing.
void TfrmExpertMainform::ShowScriptEvaluator() {
  ini::TIniFile reglages(Defs().RepertoireDonnees + QStringLiteral("expert7.ini"));
  if (!FScriptEval) {
    // Made once and kept: the last script and the history stay between two showings.
    FScriptEval = new script::TfrmScriptEval(FConditions.Unit, this);
    FScriptEval->RestoreState(reglages);
  }
  FScriptEval->exec();
  FScriptEval->SaveState(reglages);
}

void TfrmExpertMainform::BuildAdminMenu(QMenu* admin) {
  FAdminMenu = admin;
  // Developer mode starts checked. Toggling it shows or hides the developer band once that band
  // exists.
  QAction* dev = admin->addAction(QStringLiteral("Mode développeur"));
  dev->setCheckable(true);
  dev->setChecked(true);
  connect(dev, &QAction::toggled, this, [this](bool on) {
    if (FDevBar) FDevBar->setVisible(on);
  });
  admin->addAction(QStringLiteral("Modifier concepts.xml"), this, &TfrmExpertMainform::EditTemplate);
  QAction* debug = admin->addAction(QStringLiteral("Mode débug "));
  debug->setCheckable(true);
  // The log window is made on the first check and kept. Unchecking only clears FDebugOn, and
  // ReportError needs both the flag and the window.
  connect(debug, &QAction::toggled, this, [this](bool on) {
    // Checked: the log window receives the errors; unchecked: it no longer does.
    if (on && !FDebugLog) FDebugLog = new TDebugLogForm(this);
    FDebugOn = on;
  });
  admin->addAction(QStringLiteral("Modifier les données de base...."), QKeySequence(Qt::CTRL | Qt::Key_F2), this,
                   &TfrmExpertMainform::OpenAccountEditor);
  admin->addAction(QStringLiteral("Encrypte Concepts.xml"), this, [this] {
    // The enciphered template goes to the user's copy: the program folder is never written.
    if (!FSession.Module().EncrypteConcepts(FSession.Folders().UserCopies + QStringLiteral("concepts.xml")))
      statusBar()->showMessage(QStringLiteral("concepts.xml n'est pas marqué en clair : rien n'est crypté"));
  });
  admin->addAction(QStringLiteral("Evaluateur de scripts..."), this, &TfrmExpertMainform::ShowScriptEvaluator)
      ->setObjectName(QStringLiteral("Evaluateurdescripts1"));
  admin->addAction(QStringLiteral("Traduire"), this, &TfrmExpertMainform::Translate);
  // This goes through the registered message to every window that listens for it, not through the
  // form's own BroadcastMessage.
  admin->addAction(QStringLiteral("Génére un dossier Historique 6/Expert 7"), this, [] {
    ipc::BroadcastMessage(ipc::RegisterWindowMessage(QString::fromLatin1(shared::kExpertMessageName)), 15, 0);
  });
  // The three growth qualifiers are exclusive, and Moyen starts checked. The menu index i is
  // passed as i + 1, so Elevé loads 1, Moyen 2 and Faible 3.
  QMenu* qualifs = admin->addMenu(QStringLiteral("Qualificatifs de croissance"));
  auto* groupe = new QActionGroup(this);
  const char* sensibilites[] = {"Elevé", "Moyen", "Faible"};
  for (int i = 0; i < 3; ++i) {
    QAction* a = qualifs->addAction(QString::fromUtf8(sensibilites[i]));
    a->setCheckable(true);
    a->setChecked(i == 1);
    groupe->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] {
      // If the thresholds fail to load, the message shows and the analysis is not run again. The
      // group has already moved the check mark to the clicked entry.
      try {
        ChargeSeuilsTendance(i + 1);
      } catch (const EExpertError& e) {
        statusBar()->showMessage(e.Message());
        return;
      }
      if (FSession.Builder()) FSession.Builder()->Run();
      BroadcastMessage(1);
    });
  }
  // The first callback marks the note as pending and updates the form. The second fills the
  // editors' hooks with the main form's selection, the value broadcast, and the definitions
  // selection and choice in FConsultation.
  editors::AjouteMenusEditeurs(
      admin, FSession, this,
      [this] {
        FNoteState.NotePending = true;
        WmUpdate();
      },
      [this](editors::TEditeurs& e) {
        e.Selection = [this] { return FacteurSelectionne(); };
        e.DiffuseValeurs = [this] { BroadcastMessage(1); };
        e.SelectionDefinitions = [this] { return FConsultation->FacteurSelectionne(); };
        e.DefinitionChoisie = [this](const QString& nom) { FConsultation->SelectionneFacteur(nom); };
      });
  // The views move an open object editor to the label picked, and open the coefficient and
  // appreciation tables editors.
  FConsultation->ObjetChoisi = [admin](const QString& label) {
    editors::TEditeurs* e = editors::EditeursDuMenu(admin, false);
    if (editors::TfrmObjEdition* o = e ? e->ObjEdition() : nullptr) {
      o->setWindowTitle(label);
      o->SelectNode();
    }
  };
  // These entries are found by caption among the admin menu's actions, so this search must come
  // after AjouteMenusEditeurs. If a caption is not found, its pointer stays null and the views'
  // matching menu does nothing.
  QAction *qualif = nullptr, *definitions = nullptr;
  for (QAction* a : admin->actions()) {
    if (a->text() == QStringLiteral("Qualif")) qualif = a;
    if (a->text() == QStringLiteral("Editer les définitions")) definitions = a;
  }
  const auto proprietes = [qualif] {
    if (qualif) qualif->trigger();
  };
  const auto valeurs = [admin](const QString& label) {
    // The values window of the object the row names; nothing for a label the model lacks.
    const TDictionnaireModele* d = DictionnaireModele();
    // The dynamic_cast leaves objet null for a label that names an object which is not a
    // TElementaire, so such a row opens nothing.
    auto* objet = d ? dynamic_cast<TElementaire*>(d->Find(label)) : nullptr;
    editors::TEditeurs* e = objet ? editors::EditeursDuMenu(admin) : nullptr;
    if (e) e->OuvreModifElem(objet);
  };
  FConsultation->FacteurAffiche = [admin](TFacteur* f) {
    // The values window follows the factor shown only when it is already visible; it is never
    // opened from here.
    editors::TEditeurs* e = editors::EditeursDuMenu(admin, false);
    if (e && e->ModifElem() && e->ModifElem()->isVisible()) e->OuvreModifElem(f);
  };
  FConsultation->MenusAdministrateur(proprietes, valeurs, [definitions] {
    if (definitions) definitions->trigger();
  });
  FAppreciation->MenusAdministrateur(
      [admin] {
        if (editors::TEditeurs* e = editors::EditeursDuMenu(admin)) e->OuvreAppEdition();
      },
      [admin] {
        if (editors::TEditeurs* e = editors::EditeursDuMenu(admin)) e->OuvreCoeffEdition();
      },
      proprietes, valeurs);
}

// Without a builder the editor cannot be built, so the call does nothing. Each time its values
// change, the editor broadcasts message 1 to the views.
void TfrmExpertMainform::OpenAccountEditor() {
  if (!FSession.Builder()) return;
  // One editor, a window of its own, shown without blocking.
  if (!FAccountEditor) {
    FAccountEditor = new note::TfrmModifComptes(FSession.Module(), *FSession.Builder(), [this] { BroadcastMessage(1); });
    // With WA_DeleteOnClose, Qt deletes the window when the user closes it.
    FAccountEditor->setAttribute(Qt::WA_DeleteOnClose);
  }
  FAccountEditor->show();
  FAccountEditor->raise();
}

// The toolbar holds the period button, the period and exigence lists, the unit lists and the score
// gauge. The developer band is built after it, and FDevBar must exist before the admin menu's
// toggle does anything.
void TfrmExpertMainform::BuildToolBar() {
  FToolbar = addToolBar(QStringLiteral("Toolbar"));
  auto* periodes = new QPushButton(QStringLiteral("Périodes analysées..."), FToolbar);
  periodes->setToolTip(QStringLiteral("Permet de changer les périodes sélectionnées dans l'analyse"));
  connect(periodes, &QPushButton::clicked, this, [this] { AskPeriods(); });
  FToolbar->addWidget(periodes);
  FToolbar->addWidget(new QLabel(QStringLiteral("Notation : "), FToolbar));
  // Both lists open again after a choice made in them (the exigence list not on the note's page).
  FPeriodes = new ui::TDropDownList(FToolbar);
  FPeriodes->setObjectName(QStringLiteral("RzComboBox1"));
  FPeriodes->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  FToolbar->addWidget(FPeriodes);
  connect(FPeriodes, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    // Both values are read before ChoosePeriod runs, so the list that reopens scrolls back to the
    // row that was first visible when the choice was made.
    const bool redeploie = FPeriodes->VientDeFermer();
    const int premier = FPeriodes->PremierVisible();
    ChoosePeriod(FPeriodes->itemData(index).toInt());
    if (redeploie) FPeriodes->Redeploie(premier);
    FPeriodes->setFocus();
  });
  FExigence = new ui::TDropDownList(FToolbar);
  FExigence->setObjectName(QStringLiteral("RzComboBox2"));
  FExigence->addItems({QStringLiteral("Exigence faible"), QStringLiteral("Exigence moyenne"), QStringLiteral("Exigence élevée")});
  FToolbar->addWidget(FExigence);
  connect(FExigence, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    const bool redeploie = FExigence->VientDeFermer() && FNotebook->currentIndex() != 2;
    const int premier = FExigence->PremierVisible();
    // Triggering the menu action keeps the menu's check mark, the builder's level and the list in
    // step through one path.
    FExigenceItems[std::size_t(index)]->trigger();
    if (!redeploie) return;
    FExigence->Redeploie(premier);
    FExigence->setFocus();
  });
  FDiviseur = new QComboBox(FToolbar);
  FDiviseur->setObjectName(QStringLiteral("rzCbDiviseur"));
  FDiviseur->setToolTip(QStringLiteral("Permet de spécifier le facteur de division des valeurs monétaires affichées (normal, milliers, millions)"));
  FToolbar->addWidget(FDiviseur);
  FDecimales = new QComboBox(FToolbar);
  FDecimales->setObjectName(QStringLiteral("rzCbDecimales"));
  FDecimales->addItems({QStringLiteral("0 décimale"), QStringLiteral("1 décimale"), QStringLiteral("2 décimales"), QStringLiteral("3 décimales")});
  // A widget of a tool bar is shown and hidden through its action.
  FDecimalesAction = FToolbar->addWidget(FDecimales);
  // The decimals list starts hidden. Its action, not the widget, controls whether it is shown.
  FDecimalesAction->setVisible(false);
  // An empty divisor list gives -1, which is clamped to 0. Decimals apply only to a divisor other
  // than 0. For example, divisor 2 with decimals 1 gives unit 2 and 1 decimal, while divisor 0
  // always gives 0 decimals.
  auto unite = [this] {
    if (!FSession.Builder()) return;
    const int u = std::max(0, FDiviseur->currentIndex());
    Defs().UniteAffichage = u;
    Defs().NbDecimales = u != 0 ? FDecimales->currentIndex() : 0;
    FSession.Builder()->AppliqueUnite(Defs().UniteAffichage, Defs().NbDecimales);
    BroadcastMessage(1);
  };
  connect(FDiviseur, qOverload<int>(&QComboBox::activated), this, unite);
  connect(FDecimales, qOverload<int>(&QComboBox::activated), this, unite);
  FScore = new TScoreGauge(FToolbar);
  // The hint shows whatever tooltip the gauge holds at the moment it is asked.
  new ui::THintController(FScore, [this](const QPoint&) { return ui::THintRequest{FScore->toolTip(), {}}; });
  FScoreAction = FToolbar->addWidget(FScore);

  // The developer band: the template in the text editor, the note written again (F9).
  FDevBar = addToolBar(QStringLiteral("Développeur"));
  QAction* proprietes = FDevBar->addAction(QStringLiteral("XML"), this, &TfrmExpertMainform::EditTemplate);
  proprietes->setToolTip(QStringLiteral("Ouvre le fichier XML actif dans notepad"));
  QAction* execute = FDevBar->addAction(QStringLiteral("Exécuter"), this, &TfrmExpertMainform::Execute);
  execute->setToolTip(QStringLiteral("Relancer la rédaction du rapport (F9)"));
  // F9 writes the note again from the template in memory; the button reads the template first.
  auto* f9 = new QAction(this);
  f9->setShortcut(QKeySequence(Qt::Key_F9));
  f9->setShortcutContext(Qt::WindowShortcut);
  // The rewrite is deferred to the event loop. NoteModelChanged with 1 only sets FWriteAgain if a
  // walk is already running.
  connect(f9, &QAction::triggered, this, [this] {
    FNoteState.NotePending = true;
    QTimer::singleShot(0, this, [this] { NoteModelChanged(1, 0); });
  });
  addAction(f9);
  FTemplates = new QComboBox(FDevBar);
  FTemplates->setObjectName(QStringLiteral("ComboBox2"));
  FTemplates->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  FDevBar->addWidget(FTemplates);
  // Picking a file makes it the template in use, and Execute reloads it and writes the note again.
  connect(FTemplates, &QComboBox::textActivated, this, [this](const QString& file) {
    FSession.Module().SetConceptsPath(file);
    Execute();
  });
  FDeveloppement = new QCheckBox(QStringLiteral("Développement"), FDevBar);
  FDeveloppement->setObjectName(QStringLiteral("rzDeveloppement"));
  FDevBar->addWidget(FDeveloppement);
  // The Développement flag goes into the host conditions before the template is reloaded and the
  // note rewritten.
  connect(FDeveloppement, &QCheckBox::clicked, this, [this](bool on) {
    FConditions.Host.bDeveloppement = on;
    Execute();
  });
  FAfficherNotes = new QCheckBox(QStringLiteral("Afficher les notes"), FDevBar);
  FAfficherNotes->setObjectName(QStringLiteral("RzCheckBox1"));
  FDevBar->addWidget(FAfficherNotes);
  connect(FAfficherNotes, &QCheckBox::clicked, this, [this](bool on) {
    note::EtatVues().AfficherNotes = on;
    // The two factor lists draw the notes while it is checked.
    for (QWidget* vue : {static_cast<QWidget*>(FConsultation), static_cast<QWidget*>(FAppreciation)})
      for (QWidget* w : vue->findChildren<QWidget*>()) w->update();
  });
  FNouveauRapport = new QCheckBox(QStringLiteral("Nouveau Rapport"), FDevBar);
  FNouveauRapport->setObjectName(QStringLiteral("CheckBox2"));
  // Nouveau Rapport is shown only on an administrator's site, like the whole band.
  FDevBar->addWidget(FNouveauRapport)->setVisible(FSiteAdmin);
  connect(FNouveauRapport, &QCheckBox::clicked, this, [this](bool on) {
    FConditions.Host.NouveauRapport = on;
    FNoteState.NotePending = true;
    // On the note page the note is written at once. Elsewhere the pending flag makes the note page
    // write it when it is shown.
    if (FNotebook->currentIndex() == 2) GenerateNote();
    else ShowPage(2);
  });
  FDevBar->setVisible(FSiteAdmin);
}

// Execute reloads the template from disk. On an error the message goes to the status bar and to
// the debug log, and the note is left as it is.
void TfrmExpertMainform::Execute() {
  try {
    FSession.Module().ChargeConcepts();
  } catch (const EExpertError& e) {
    statusBar()->showMessage(e.Message());
    ReportError(QStringLiteral("EExpertError"), e.Message());
    return;
  }
  // The note page writes the note again, as when it is entered.
  FNoteState.NotePending = true;
  if (FNotebook->currentIndex() != 2) ShowPage(2);
  else QTimer::singleShot(0, this, [this] { NoteModelChanged(1, 0); });
}

void TfrmExpertMainform::FillTemplates() {
  // The blocker keeps the clearing and refilling from emitting the list's signals.
  const QSignalBlocker bloque(FTemplates);
  FTemplates->clear();
  const QDir dossier(Defs().RepertoireExe);
  for (const QString& nom : dossier.entryList(QDir::Files, QDir::Name)) {
    const QString haut = nom.toUpper();
    // The match ignores case and looks for both parts anywhere in the name. Concepts_fr.xml
    // matches, and so does concept.xml.bak. Each entry is a full path.
    if (haut.contains(QLatin1String("CONCEPT")) && haut.contains(QLatin1String(".XML"))) FTemplates->addItem(dossier.filePath(nom));
  }
  // The template in use, when it is a copy outside the program folder.
  const QString courant = FSession.Module().ConceptsPath();
  if (!courant.isEmpty() && FTemplates->findText(courant) < 0) FTemplates->addItem(courant);
  // An empty current path finds no item, so the index is -1 and nothing is selected.
  FTemplates->setCurrentIndex(FTemplates->findText(courant));
}

void TfrmExpertMainform::WatchLang() {
  const QString lang = FSession.Module().FilePath(QStringLiteral("lang.xml"));
  // The stamp lets LangEdited ignore events that leave the modification time unchanged.
  FLangStamp = QFileInfo(lang).lastModified();
  if (!FLangWatch) {
    FLangWatch = new QFileSystemWatcher(this);
    connect(FLangWatch, &QFileSystemWatcher::fileChanged, this, &TfrmExpertMainform::LangEdited);
    connect(FLangWatch, &QFileSystemWatcher::directoryChanged, this, &TfrmExpertMainform::LangEdited);
  }
  // The folder too: an editor that replaces the file ends the file's watch.
  FLangWatch->addPath(lang);
  FLangWatch->addPath(QFileInfo(lang).absolutePath());
}

// File and folder changes both arrive here. A folder event for another file finds the same time
// and returns. A replaced lang.xml is added back to the watch before its time is compared.
void TfrmExpertMainform::LangEdited() {
  const QString lang = FSession.Module().FilePath(QStringLiteral("lang.xml"));
  const QFileInfo info(lang);
  if (!info.exists()) return;
  if (!FLangWatch->files().contains(lang)) FLangWatch->addPath(lang);
  if (info.lastModified() == FLangStamp) return;
  FLangStamp = info.lastModified();
  // After lang.xml is reloaded, the consultation view is told its definitions were read again.
  FSession.Module().RechargeLang();
  if (FConsultation) FConsultation->DefinitionRelue();
}

void TfrmExpertMainform::BuildCorner() {
  // Top right of the pages: the normality criterion and the text zoom.
  FCorner = new QWidget(FNotebook);
  auto* l = new QHBoxLayout(FCorner);
  l->setContentsMargins(0, 0, 35, 0);
  l->addWidget(new QLabel(QStringLiteral("Critère de normalité/lucidité : "), FCorner));
  FParDefaut = new QCheckBox(QStringLiteral("Par défaut"), FCorner);
  FParDefaut->setChecked(true);
  l->addWidget(FParDefaut);
  FNormalite = new QComboBox(FCorner);
  FNormalite->addItems({QStringLiteral("désactivé"), QStringLiteral("activé")});
  FNormalite->setCurrentIndex(Defs().bNormalite ? 1 : 0);
  l->addWidget(FNormalite);
  const ini::TIniFile reglages(Defs().RepertoireDonnees + QStringLiteral("expert7.ini"));
  // The Tag property holds the stored default criterion. It is read from expert7.ini and falls
  // back to the current choice.
  FParDefaut->setProperty("Tag", reglages.ReadInteger(QStringLiteral("TfrmMainForm"), QStringLiteral("JvCheckBox1.Tag"), FNormalite->currentIndex()));
  connect(FNormalite, qOverload<int>(&QComboBox::activated), this, &TfrmExpertMainform::ChangeNormalite);
  // Checking Par défaut makes the current choice the default in Tag. Unchecking leaves Tag as it
  // was.
  connect(FParDefaut, &QCheckBox::toggled, this, [this](bool on) {
    if (on) FParDefaut->setProperty("Tag", FNormalite->currentIndex());
  });
  FZoom = new QSpinBox(FCorner);
  // The zoom runs from 100 to 200 % in steps of 10.
  FZoom->setRange(100, 200);
  FZoom->setSingleStep(10);
  FZoom->setValue(100);
  FZoom->setSuffix(QStringLiteral(" %"));
  FZoom->setToolTip(QStringLiteral("Taux de zoom des textes : 100%"));
  // Hidden on the note page, it keeps its place: the other boxes stay where they are.
  QSizePolicy place = FZoom->sizePolicy();
  place.setRetainSizeWhenHidden(true);
  FZoom->setSizePolicy(place);
  l->addWidget(FZoom);
  // Each change updates the tooltip, shows it at the cursor and passes the new rate to the views.
  connect(FZoom, qOverload<int>(&QSpinBox::valueChanged), this, [this](int zoom) {
    FZoom->setToolTip(QStringLiteral("Taux de zoom des textes : %1%").arg(zoom));
    QToolTip::showText(QCursor::pos(), FZoom->toolTip(), FZoom);
    BroadcastZoom(zoom);
  });
  FNotebook->setCornerWidget(FCorner, Qt::TopRightCorner);
  // The stored default differs from the running choice: switch as the user would.
  const int stored = FParDefaut->property("Tag").toInt();
  // Only 0 or 1 is taken as a stored value; any other value leaves the choice as it is. The switch
  // runs from the event loop, after BuildCorner has returned.
  if (stored != FNormalite->currentIndex() && (stored == 0 || stored == 1)) {
    FNormalite->setCurrentIndex(stored);
    QTimer::singleShot(0, this, [this, stored] { ChangeNormalite(stored); });
  }
}

void TfrmExpertMainform::ChangeNormalite(int index) {
  // Par défaut is checked exactly when the choice equals the stored default. With Tag 1, choosing
  // 0 unchecks it.
  FParDefaut->setChecked(index == FParDefaut->property("Tag").toInt());
  Defs().bNormalite = index == 1;
  // The texts of the chosen criterion: expfra.lng when it is on, expfra2.lng when it is off.
  FreeTextLibrary();
  // The old library is freed first. If the new one cannot be loaded, an error is shown, but the
  // analysis still runs and the views are still told.
  if (!LoadTextLibrary(FSession.Folders().RepertoireExe, Defs().bNormalite))
    ui::MessageDlg(QStringLiteral("%1 : fichier absent ou illisible").arg(TextLibraryName(Defs().bNormalite)),
                   ui::TMsgDlgType::mtError, ui::mbOK);
  if (FSession.Builder()) FSession.Builder()->Run();
  BroadcastMessage(1);
}

void TfrmExpertMainform::EditTemplate() {
  // concepts.xml is edited in a plain copy taken back over the user's own concepts.xml; another
  // template is edited in itself, or, when it lies in the program folder, which is never written,
  // in a copy of the same name in the user's folder that becomes the template in use.
  const TExpertFolders& dossiers = FSession.Folders();
  const QFileInfo modele(FSession.Module().ConceptsPath());
  if (modele.fileName().compare(QLatin1String("concepts.xml"), Qt::CaseInsensitive) == 0) {
    FEditTarget = dossiers.UserCopies + QStringLiteral("concepts.xml");
    FEditCopy = TTemplateCopy::EditPath(FEditTarget);
  } else {
    // For example, with the template in the program folder and UserCopies elsewhere, the edit and
    // the target are both UserCopies plus the same file name. When the two folders are the same,
    // the template is edited in place.
    const bool livre = QDir(modele.absolutePath()) == QDir(dossiers.RepertoireExe) && QDir(dossiers.UserCopies) != QDir(dossiers.RepertoireExe);
    FEditCopy = FEditTarget = livre ? dossiers.UserCopies + modele.fileName() : modele.filePath();
  }
  QString error;
  // The template in memory is written to the edit copy. If that fails, nothing is watched or
  // opened.
  if (!TTemplateCopy::WriteEditable(FSession.Module().Concepts(), FEditCopy, error)) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  if (!FWatch) {
    FWatch = new QFileSystemWatcher(this);
    connect(FWatch, &QFileSystemWatcher::fileChanged, this, &TfrmExpertMainform::TemplateEdited);
  }
  // Only one edit copy is watched at a time; the watch on a previous copy is dropped.
  FWatch->removePaths(FWatch->files());
  FWatch->addPath(FEditCopy);
  // The copy opens in the application the desktop associates with it.
  ui::OpenDocument(FEditCopy);
}

void TfrmExpertMainform::TemplateEdited() {
  if (FEditCopy.isEmpty() || !QFileInfo::exists(FEditCopy)) return;
  // Editors replace the file on save: watch the new one.
  if (!FWatch->files().contains(FEditCopy)) FWatch->addPath(FEditCopy);
  QString error;
  // TakeBack runs only when the edit copy differs from the target, which is the concepts.xml case.
  if (FEditCopy != FEditTarget && !TTemplateCopy::TakeBack(FEditCopy, FEditTarget, error)) {
    statusBar()->showMessage(error);
    return;
  }
  try {
    // The target becomes the template in use before it is reloaded, so a copy made from the
    // program folder replaces it. The list is refilled afterwards so the new path shows.
    FSession.Module().SetConceptsPath(FEditTarget);
    FSession.Module().ChargeConcepts();
  } catch (const EExpertError& e) {
    statusBar()->showMessage(e.Message());
    return;
  }
  FillTemplates();
  FNoteState.NotePending = true;
  if (FNotebook->currentIndex() == 2) GenerateNote();
}

} // namespace zelvane::expert
