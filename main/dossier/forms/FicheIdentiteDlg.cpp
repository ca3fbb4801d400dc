#include "main/dossier/forms/FicheIdentiteDlg.h"

#include "main/shell/DossierServices.h"
#include "main/dossier/XmlZelvane.h"
#include "main/shell/document/CellEntry.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/Zelvane.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelvane::dossier {

namespace {

const QString kPreferences = QStringLiteral("Preferences");
// A text of the interface language; the built-in French without a library.
QString Tx(int id, const char* french) { return shared::LanguageText(id, french); }
const QString kIdentiteOnLoad = QStringLiteral("IdentiteOnLoad");

QString PlainText(const QPlainTextEdit* memo) { return memo->toPlainText(); }

// Esc empties a code field that holds text and goes no further.
class TEscClears : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && !edit->text().isEmpty()) {
      edit->clear();
      return true;
    }
    return false;
  }
};

} // namespace

namespace {

// A tall page scrolls inside its tab, so that the tabs above it stay in view on a small screen.
QWidget* ScrolledPage(QWidget* page) {
  auto* area = new QScrollArea;
  area->setObjectName(page->objectName().isEmpty() ? QStringLiteral("IdentityPage") : page->objectName() + QStringLiteral("Scroll"));
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(page);
  // As tall as the page, short of the screen less the tabs, the buttons and the frame.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize page0 = page->sizeHint();
  const int room = screen ? screen->availableGeometry().height() - 180 : page0.height();
  area->setMinimumSize(page0.width() + area->style()->pixelMetric(QStyle::PM_ScrollBarExtent), std::max(120, std::min(page0.height(), room)));
  return area;
}

} // namespace

bool ShowIdentityCardDlg(QWidget* owner) {
  TFicheIdentiteDlg dlg(owner);
  if (dlg.exec() != QDialog::Accepted) return false;
  if (app::MainWindow()) app::MainWindow()->Recalculate();
  else DossierServices().Recalculate();
  return true;
}

bool& CompanyBaseMode() {
  static bool mode = false;
  return mode;
}

QString TProgramIdentityHost::Param(qint64 code, int offset) {
  return offset == 0 ? app::GetParamValue(QString::number(code)) : params::GetParamTextAt(QString::number(code), offset);
}

void TProgramIdentityHost::SetParam(qint64 code, const QString& entry) { app::SetParamValue(QString::number(code), entry); }

void TProgramIdentityHost::SetParamText(qint64 code, int offset, const QString& text) {
  params::SetParamTextAt(QString::number(code), offset, text);
}

QString TProgramIdentityHost::HistCode(const QString& name, int column) {
  return app::GetHistCodeValue(name, column).toString();
}

void TProgramIdentityHost::SetHistCode(const QString& name, int column, const QVariant& value) {
  app::SetHistCodeValue(name, value, column);
}

TIdentFrame::TIdentFrame(QWidget* parent, int column) : QWidget(parent), FColumn(column) {
  auto* form = new QFormLayout(this);
  const auto line = [&](const QString& caption, int string) {
    auto* edit = new QLineEdit(this);
    auto* label = new QLabel(caption, this);
    label->setBuddy(edit);
    form->addRow(label, edit);
    if (string > 0) FLabels << qMakePair(label, string);
    return edit;
  };
  const auto memo = [&](const QString& caption, int string, int maxLength, bool oneLine) {
    auto* edit = new QPlainTextEdit(this);
    edit->setFixedHeight(oneLine ? 48 : 80);
    auto* label = new QLabel(caption, this);
    label->setBuddy(edit);
    form->addRow(label, edit);
    if (string > 0) FLabels << qMakePair(label, string);
    // The limit holds for typing; a longer text stored earlier is shown whole (Set blocks this).
    connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxLength] {
      const QString t = edit->toPlainText();
      if (t.size() > maxLength) {
        edit->setPlainText(t.left(maxLength));
        edit->moveCursor(QTextCursor::End);
      }
    });
    return edit;
  };
  const auto date = [&](const QString& caption, int string) {
    auto* edit = new QDateEdit(this);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* label = new QLabel(caption, this);
    label->setBuddy(edit);
    form->addRow(label, edit);
    if (string > 0) FLabels << qMakePair(label, string);
    return edit;
  };
  ebdateDossier = date(QStringLiteral("&Date d'ouverture :"), 1226);
  ebOrganisme = line(QStringLiteral("&Organisme de conseil :"), 1201);
  ebConsultant = line(QStringLiteral("&Consultant"), 1202);
  ebRaisonSociale = line(QStringLiteral("&Raison sociale :"), 1210);
  ebNomDossier = line(QStringLiteral("&Nom du dossier"), 1208);
  mmActivitePrincipale = memo(QStringLiteral("&Activité principale :"), 1222, 120, true);
  ebNom = line(Tx(7300, "Interlocuteur :"), 0);
  ebFonction = line(Tx(7301, "Fonction :"), 0);
  mmAdresse = memo(QStringLiteral("&Adresse :"), 1223, 120, true);
  ebCodePostal = line(QStringLiteral("&Code postal :"), 1224);
  ebVille = line(QStringLiteral("&Ville :"), 1225);
  ebTelephone = line(Tx(7302, "Tél. :"), 0);
  ebTelecopie = line(Tx(7303, "Fax :"), 0);
  ebSiteWeb = line(Tx(7304, "Web :"), 0);
  ebFormeJuridique = line(QStringLiteral("&Forme juridique :"), 1216);
  ebNumeroSiret = line(QStringLiteral("&Numéro SIRET :"), 1217);
  ebMontantCapital = line(QStringLiteral("&Montant du capital :"), 1219);
  ebDateCreation = date(QStringLiteral("&Créé le"), 1218);
  ebDateCreation->setMinimumDate(QDate(1752, 9, 14));
  ebDateCreation->setSpecialValueText(Tx(7305, "Inconnue"));
  ebCodeAPE = line(Tx(7306, "Code APE 2003"), 0);
  ebCodeAPE->setMaxLength(4);
  ebLibelleAPE = line(Tx(7307, "Libellé APE 2003"), 0);
  ebCodenaf2 = line(Tx(7308, "Code APE 2008"), 0);
  ebCodenaf2->setMaxLength(5);
  ebLibelleNAF2 = line(Tx(7309, "Libellé APE 2008"), 0);
  ebPays = line(QStringLiteral("&Pays :"), 5872);
  ebEmail = line(Tx(7310, "Email :"), 0);
  mmActiviteEntreprise = memo(QStringLiteral("&Description de l'entreprise :"), 5870, 820, false);
  mmCommentaires = memo(QStringLiteral("&Mémo interne au dossier (non imprimé) :"), 5871, 600, false);
  auto* kinds = new QHBoxLayout;
  RadioButton1 = new QRadioButton(Tx(7311, "Comptes sociaux"), this);
  RadioButton2 = new QRadioButton(Tx(7312, "Comptes consolidés"), this);
  RadioButton1->setChecked(true);
  kinds->addWidget(RadioButton1);
  kinds->addWidget(RadioButton2);
  form->addRow(kinds);
  ErrorIndicator = new QLabel(this);
  ErrorIndicator->setStyleSheet(QStringLiteral("color: red"));
  ErrorIndicator->hide();
  form->addRow(ErrorIndicator);
  const bool companyBase = CompanyBaseMode();
  RadioButton1->setVisible(companyBase);
  RadioButton2->setVisible(companyBase);
  FMandatory = {qobject_cast<QLabel*>(form->labelForField(ebNomDossier)),
                qobject_cast<QLabel*>(form->labelForField(ebNumeroSiret)),
                qobject_cast<QLabel*>(form->labelForField(ebCodenaf2)),
                qobject_cast<QLabel*>(form->labelForField(ebLibelleNAF2)),
                qobject_cast<QLabel*>(form->labelForField(ebCodePostal)),
                qobject_cast<QLabel*>(form->labelForField(ebVille))};

  auto* esc = new TEscClears(this);
  ebCodenaf2->installEventFilter(esc);
  ebCodeAPE->installEventFilter(esc);
  connect(ebCodenaf2, &QLineEdit::editingFinished, this, [this] { CodeExit(ebCodenaf2, true); });
  connect(ebCodeAPE, &QLineEdit::editingFinished, this, [this] { CodeExit(ebCodeAPE, false); });
  connect(ebOrganisme, &QLineEdit::textEdited, this, [this] { FOrganismeTyped = true; });
  connect(ebConsultant, &QLineEdit::textEdited, this, [this] { FConsultantTyped = true; });
}

void TIdentFrame::Translate() {
  for (const auto& [label, string] : FLabels) label->setText(shared::LoadLanguageString(string));
}

void TIdentFrame::MarkMandatory() {
  for (QLabel* l : FMandatory)
    if (l) l->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  RadioButton1->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  RadioButton2->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
}

bool TIdentFrame::CodeExit(QLineEdit* field, bool naf2008) {
  QString code = field->text(), message;
  const bool ok = naf2008 ? TIdentityCard::ValidateNaf2008(code, message) : TIdentityCard::ValidateNaf2003(code, message);
  if (code != field->text()) field->setText(code);
  ErrorIndicator->setText(message);
  ErrorIndicator->setVisible(!ok);
  if (!ok) field->setFocus();
  return ok;
}

bool TIdentFrame::Validate() { return CodeExit(ebCodenaf2, true) && CodeExit(ebCodeAPE, false); }

void TIdentFrame::Set(const TIdentity& id) {
  const QSignalBlocker b1(mmActivitePrincipale), b2(mmAdresse), b3(mmActiviteEntreprise), b4(mmCommentaires);
  ebdateDossier->setDate(id.DateDossier.isValid() ? id.DateDossier : QDate::currentDate());
  ebOrganisme->setText(id.Organisme);
  ebConsultant->setText(id.Consultant);
  ebRaisonSociale->setText(id.RaisonSociale);
  ebNomDossier->setText(id.NomDossier);
  mmActivitePrincipale->setPlainText(id.ActivitePrincipale);
  ebNom->setText(id.Nom);
  ebFonction->setText(id.Fonction);
  mmAdresse->setPlainText(id.Adresse);
  ebCodePostal->setText(id.CodePostal);
  ebVille->setText(id.Ville);
  ebTelephone->setText(id.Telephone);
  ebTelecopie->setText(id.Telecopie);
  ebSiteWeb->setText(id.SiteWeb);
  ebFormeJuridique->setText(id.FormeJuridique);
  ebNumeroSiret->setText(id.NumeroSiret);
  ebMontantCapital->setText(id.MontantCapital);
  ebDateCreation->setDate(id.DateCreation.isValid() ? id.DateCreation : ebDateCreation->minimumDate());
  ebCodeAPE->setText(id.CodeAPE);
  ebLibelleAPE->setText(id.LibelleAPE);
  ebCodenaf2->setText(id.Codenaf2);
  ebLibelleNAF2->setText(id.LibelleNAF2);
  ebPays->setText(id.Pays);
  ebEmail->setText(id.Email);
  mmActiviteEntreprise->setPlainText(id.ActiviteEntreprise);
  mmCommentaires->setPlainText(id.Commentaires);
  (id.Consolidated ? RadioButton2 : RadioButton1)->setChecked(true);
}

TIdentity TIdentFrame::Get() const {
  TIdentity id;
  id.DateDossier = ebdateDossier->date();
  id.Organisme = ebOrganisme->text();
  id.Consultant = ebConsultant->text();
  id.RaisonSociale = ebRaisonSociale->text();
  id.NomDossier = ebNomDossier->text();
  id.ActivitePrincipale = PlainText(mmActivitePrincipale);
  id.Nom = ebNom->text();
  id.Fonction = ebFonction->text();
  id.Adresse = PlainText(mmAdresse);
  id.CodePostal = ebCodePostal->text();
  id.Ville = ebVille->text();
  id.Telephone = ebTelephone->text();
  id.Telecopie = ebTelecopie->text();
  id.SiteWeb = ebSiteWeb->text();
  id.FormeJuridique = ebFormeJuridique->text();
  id.NumeroSiret = ebNumeroSiret->text();
  id.MontantCapital = ebMontantCapital->text();
  if (ebDateCreation->date() != ebDateCreation->minimumDate()) id.DateCreation = ebDateCreation->date();
  id.CodeAPE = ebCodeAPE->text();
  id.LibelleAPE = ebLibelleAPE->text();
  id.Codenaf2 = ebCodenaf2->text();
  id.LibelleNAF2 = ebLibelleNAF2->text();
  id.Pays = ebPays->text();
  id.Email = ebEmail->text();
  id.ActiviteEntreprise = PlainText(mmActiviteEntreprise);
  id.Commentaires = PlainText(mmCommentaires);
  id.Consolidated = RadioButton2->isChecked();
  id.OrganismeTyped = FOrganismeTyped;
  id.ConsultantTyped = FConsultantTyped;
  return id;
}

TFicheIdentiteDlg::TFicheIdentiteDlg(QWidget* owner, IIdentityHost* host)
    : TZelvaneForm(owner, 136), FHost(host ? *host : FProgramHost), FCompanyBase(CompanyBaseMode()) {
  pcDossier = new QTabWidget(this);
  tsInstructions = new QWidget;
  auto* instructions = new QVBoxLayout(tsInstructions);
  RadioButton1 = new QRadioButton(Tx(7313, "Une seule entreprise"), tsInstructions);
  RadioButton2 = new QRadioButton(Tx(7314, "Deux (ou plus) entreprises"), tsInstructions);
  ckSaveFile = new QCheckBox(Tx(7315, "Enregistrer également le dossier ZELVANE 7"), tsInstructions);
  RadioButton1->setChecked(true);
  ckSaveFile->setChecked(true);
  instructions->addWidget(RadioButton1);
  instructions->addWidget(RadioButton2);
  instructions->addWidget(ckSaveFile);
  instructions->addStretch();
  Frame0 = new TIdentFrame(nullptr, 0);
  tsGeneral = ScrolledPage(Frame0);
  tsContact = new QWidget;
  auto* contact = new QVBoxLayout(tsContact);
  sgAssocies = new QTableWidget(10, 4, tsContact);
  sgAssocies->setHorizontalHeaderLabels({Tx(7316, "N°"), Tx(7317, "Nom"), Tx(7318, "Fonction"), QStringLiteral("%")});
  sgAssocies->verticalHeader()->hide();
  for (int r = 0; r < 10; ++r) {
    auto* n = new QTableWidgetItem(QString::number(r + 1));
    n->setFlags(Qt::ItemIsEnabled);
    sgAssocies->setItem(r, 0, n);
  }
  contact->addWidget(sgAssocies);
  pcDossier->addTab(tsInstructions, Tx(7319, "Instructions"));
  pcDossier->addTab(tsGeneral, QString());
  pcDossier->addTab(tsContact, Tx(7320, "Capital"));
  for (int c = 0; c < 3; ++c) {
    ColFrame[c] = new TIdentFrame(nullptr, c + 1);
    tsColonne[c] = ScrolledPage(ColFrame[c]);
    pcDossier->addTab(tsColonne[c], Tx(7321, "Colonne %1").arg(c + 1));
  }
  CheckBox1 = new QCheckBox(Tx(7322, "Afficher au chargement d'un dossier"), this);
  btOk = new QPushButton(this);
  btOk->setDefault(true);
  btAnnuler = new QPushButton(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcDossier);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CheckBox1);
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btAnnuler);
  buttons->addWidget(btAide());
  layout->addLayout(buttons);

  connect(btOk, &QPushButton::clicked, this, &TFicheIdentiteDlg::btOkClick);
  connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(RadioButton1, &QRadioButton::clicked, this, &TFicheIdentiteDlg::RadioButton1Click);
  connect(RadioButton2, &QRadioButton::clicked, this, &TFicheIdentiteDlg::RadioButton2Click);
  connect(CheckBox1, &QCheckBox::clicked, this, [](bool on) { shared::WriteIniBool(kPreferences, kIdentiteOnLoad, on); });
  connect(pcDossier, &QTabWidget::currentChanged, this, [this](int index) { btOk->setEnabled(index != 0); });

  FormCreate();
  for (int c = 0; c < 3; ++c) pcDossier->setTabVisible(c + 3, false);
  if (FCompanyBase) {
    SetHelpContext(166);
    RadioButton1Click();
    pcDossier->setCurrentWidget(tsInstructions);
    btOk->setEnabled(false);
  } else {
    pcDossier->setTabVisible(0, false);
    pcDossier->setCurrentWidget(tsGeneral);
  }
  CheckBox1->setChecked(shared::ReadIniBool(kPreferences, kIdentiteOnLoad, true));
  const TIdentity id = TIdentityCard::Read(FHost, shared::SharedTexts().DossierComments);
  Frame0->Set(id);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 3; ++c) sgAssocies->setItem(r, c + 1, new QTableWidgetItem(id.Capital[size_t(r)][size_t(c)]));
  if (FCompanyBase) RadioButton1Click();
  btAnnuler->setFocus();
}

void TFicheIdentiteDlg::Traduire() {
  btOk->setText(shared::LoadLanguageString(0));
  btAnnuler->setText(shared::LoadLanguageString(1));
  btAide()->setText(shared::LoadLanguageString(2));
  setWindowTitle(shared::LoadLanguageString(1200));
  Frame0->Translate();
  for (TIdentFrame* f : ColFrame) f->Translate();
  pcDossier->setTabText(pcDossier->indexOf(tsGeneral), shared::LoadLanguageString(1204));
}

void TFicheIdentiteDlg::RadioButton1Click() {
  for (int c = 0; c < 3; ++c) pcDossier->setTabVisible(c + 3, false);
  pcDossier->setTabVisible(1, true);
  pcDossier->setTabVisible(2, true);
  Frame0->MarkMandatory();
  const TIdentity id = Frame0->Get();
  for (TIdentFrame* f : ColFrame) f->Set(id);
}

void TFicheIdentiteDlg::RadioButton2Click() {
  for (int c = 0; c < 3; ++c) {
    pcDossier->setTabVisible(c + 3, true);
    ColFrame[c]->MarkMandatory();
    ColFrame[c]->Set(TIdentityCard::ReadColumn(FHost, c + 1));
  }
  pcDossier->setTabVisible(1, false);
  pcDossier->setTabVisible(2, false);
}

bool TFicheIdentiteDlg::CheckNumbers() {
  const TIdentity stored = TIdentityCard::Read(FHost, shared::SharedTexts().DossierComments);
  const QChar separator = text::FormatSettings().DecimalSeparator;
  // An amount may be written with its thousands spaced and its currency.
  const auto bare = [](QString t) {
    t.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}\\x{202F}]")));
    if (t.endsWith(QChar(0x20AC))) t.chop(1);
    return t;
  };
  const auto refuse = [&](const app::TEntryResult& result) {
    if (!result.Question.isEmpty())
      return ui::MessageDlg(result.Question, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes;
    if (result.Accepted) return false;
    ui::MessageDlg(result.Message, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return true;
  };
  const QString capital = Frame0->ebMontantCapital->text();
  if (capital != stored.MontantCapital) {
    // Named as its label reads, in the interface's language: without the accelerator and the colon.
    QString label = shared::LanguageText(1219, "&Montant du capital :");
    label.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    label.remove(QRegularExpression(QStringLiteral("\\s*:\\s*$")));
    const QString name = app::InputName(label, QString());
    if (refuse(app::CheckTypedInput(app::TValueKind::NonNegative, bare(capital), name, separator))) {
      Frame0->ebMontantCapital->setText(stored.MontantCapital);
      pcDossier->setCurrentWidget(tsGeneral);
      Frame0->ebMontantCapital->setFocus();
      return false;
    }
  }
  for (int r = 0; r < sgAssocies->rowCount(); ++r) {
    QTableWidgetItem* item = sgAssocies->item(r, 3);
    if (!item || item->text() == stored.Capital[size_t(r)][2]) continue;
    const QString name = app::InputName(QStringLiteral("%"), Tx(7316, "N°") + QLatin1Char(' ') + QString::number(r + 1));
    if (refuse(app::CheckTypedInput(app::TValueKind::Percent, bare(item->text()), name, separator))) {
      item->setText(stored.Capital[size_t(r)][2]);
      pcDossier->setCurrentWidget(tsContact);
      sgAssocies->setCurrentItem(item);
      return false;
    }
  }
  return true;
}

void TFicheIdentiteDlg::btOkClick() {
  if (!Frame0->Validate()) return;
  if (!FCompanyBase && !CheckNumbers()) return;
  app::Zelvane().SetModified(true);
  if (FCompanyBase) {
    const bool several = RadioButton2->isChecked();
    if (!several ? !TIdentityCard::IsComplete(Frame0->Get())
                 : std::any_of(std::begin(ColFrame), std::end(ColFrame),
                               [](TIdentFrame* f) { return !TIdentityCard::IsComplete(f->Get()); })) {
      ui::MessageDlg(Tx(7323, "Certains champs obligatoires ne sont pas correctement saisis"),
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
      return;
    }
    hide();
    for (int c = 0; c < 3; ++c)
      TIdentityCard::WriteColumn(FHost, several ? ColFrame[c]->Get() : Frame0->Get(), c + 1);
    // Saved under a new name once the identity is in the history, so that the file holds it.
    if (ckSaveFile->isChecked()) DossierServices().SaveAsCommand();
    accept();
    return;
  }
  TIdentity id = Frame0->Get();
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 3; ++c) {
      const QTableWidgetItem* item = sgAssocies->item(r, c + 1);
      id.Capital[size_t(r)][size_t(c)] = item ? item->text() : QString();
    }
  TIdentityCard::Write(FHost, id);
  shared::SharedTexts().DossierComments = id.Commentaires;
  app::Zelvane().SetDossierName(id.NomDossier);
  accept();
}

} // namespace zelvane::dossier
