// The road without a window: a generated tax return into a new dossier, into an existing one
// (refused while another program holds it), the dossier's expert.xml, then the expert program's
// batch run of the note to PDF on it; hostile files and imports and saves at once on that road.
#include "main/imports/tests/ImportToolSupport.h"

namespace importtool {

// A terminal, a cron job or a server has no display: each command of the tool runs there as it is.
TEST(ImportTool, EveryCommandRunsWithoutADisplay) {
  QTemporaryDir dir;
  const QString example = QStringLiteral(ZELVANE_PROGRAM_DIR "/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7");
  if (!QFileInfo::exists(example)) GTEST_SKIP() << "no example dossier built";
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("SANS ÉCRAN");
  r.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")}};
  const QString edi = Write(dir, "liasse.edi", imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({r}));
  const QString copy = dir.filePath(QStringLiteral("copie.zt7")), pdf = dir.filePath(QStringLiteral("dossier.pdf")),
                imported = dir.filePath(QStringLiteral("importe.zt7")), xml = dir.filePath(QStringLiteral("expert.xml"));
  const struct {
    QStringList Arguments;
    QString Written;
  } cases[] = {
      {{QStringLiteral("load"), example}, QString()},
      {{QStringLiteral("resave"), example, copy}, copy},
      {{QStringLiteral("pdf"), example, pdf}, pdf},
      {{QStringLiteral("import"), edi, imported}, imported},
      {{QStringLiteral("expert-xml"), example, xml}, xml},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.first().toStdString());
    const TRun run = Tool(dir, c.Arguments, QStringLiteral("zvdossier"), 120, false);
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    if (!c.Written.isEmpty()) {
      EXPECT_GT(QFileInfo(c.Written).size(), 0);
    }
  }
}

TEST(ImportTool, TaxReturnToDossierToExpertXmlToNote) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn a, b;
  a.Name = QStringLiteral("PREMIÈRE");
  a.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")}};
  b.Name = QStringLiteral("SECONDE");
  b.Closing = QStringLiteral("20221231");
  b.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("900")}};
  const QString edi = Write(dir, "liasses.edi", imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({a, b}));
  const QString out = dir.filePath(QStringLiteral("dossier.zt7"));

  TRun r = Tool(dir, {QStringLiteral("import"), edi, out, QStringLiteral("--return"), QStringLiteral("2")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  r = Tool(dir, {QStringLiteral("load"), out});
  ASSERT_EQ(r.Code, 0);
  EXPECT_TRUE(r.Out.contains(QStringLiteral("Historique\tHistorique\t21000\t5000\t900\n"))) << r.Out.toStdString();
  EXPECT_TRUE(r.Out.contains(QStringLiteral("\t17000\t5000\t31/12/2022\n"))) << "a date as typed, no text that looks like one";

  // Into the existing dossier, column 2, the first return.
  r = Tool(dir, {QStringLiteral("import"), edi, out, QStringLiteral("--years"), QStringLiteral("-,2023")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  r = Tool(dir, {QStringLiteral("load"), out});
  EXPECT_TRUE(r.Out.contains(QStringLiteral("\t21000\t4000\t1500\n")));

  // Held by a running program: nothing written.
  dossier::TDossierLock lock;
  ASSERT_TRUE(lock.Acquire(out));
  const QByteArray before = [&] {
    QFile f(out);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  r = Tool(dir, {QStringLiteral("import"), edi, out});
  EXPECT_EQ(r.Code, 1);
  EXPECT_FALSE(r.Err.isEmpty());
  QFile f(out);
  f.open(QIODevice::ReadOnly);
  EXPECT_EQ(f.readAll(), before);
  lock.Release();

  // Bad input: refused with the file named, exit code 1.
  const QString bad = Write(dir, "tronque.edi", "UNB+UNOC:3+S'UNH+1'IND++2050");
  r = Tool(dir, {QStringLiteral("import"), bad, dir.filePath(QStringLiteral("autre.zt7"))});
  EXPECT_EQ(r.Code, 1);
  EXPECT_TRUE(r.Err.contains(QStringLiteral("tronque.edi")));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("autre.zt7"))));

  shared::TExpertXmlDocument doc;
  ASSERT_NO_FATAL_FAILURE(ReadExpertXml(dir, out, dir.filePath(QStringLiteral("expert/expert.xml")), doc));
  EXPECT_GT(doc.RowCount(), 0);
  EXPECT_EQ(doc.FieldCount(), 8); // history only: V1 to R3
  // The expert program reads a history period's closing date after the first ":" of its title.
  const shared::TXMLROWType title = doc.FindRow(299999964);
  ASSERT_FALSE(title.IsNull());
  EXPECT_EQ(title.V(2).section(u':', 1).trimmed(), QStringLiteral("31/12/2023")) << title.V(2).toStdString();
  EXPECT_EQ(title.V(3).section(u':', 1).trimmed(), QStringLiteral("31/12/2022")) << title.V(3).toStdString();

  // Into the exchange folder the expert program reads, then its batch run to a PDF note.
  r = Tool(dir, {QStringLiteral("expert-xml"), out});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("data/zelvane/expert/expert.xml"))));
  const QString note = dir.filePath(QStringLiteral("note/r"));
  r = Tool(dir, {QStringLiteral("/KESTRANE"), QStringLiteral("/CorvaneGenerateReport"), QStringLiteral("/FILENAME=") + note, QStringLiteral("/PDF")},
           QStringLiteral("ZelvaneExpert"));
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  ASSERT_TRUE(QFile::exists(note + QStringLiteral(".pdf")));
  if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {note + QStringLiteral(".pdf"), QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("1. Appréciation globale"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("La situation de PREMIÈRE"))) << "the imported company, not the sample";
    EXPECT_FALSE(text.contains(QStringLiteral("Maison Ferrand")));
  }
}

// Hostile files on every road of the tools: nesting 200,000 deep, pipes where files are read or
// replaced, 2 GiB files. Each is refused with a message naming the fault (or, for nesting the
// reader walks without a stack, read), never a crash nor a hang.
TEST(ImportTool, HostileFilesAreRefusedOnEveryRoad) {
  QTemporaryDir dir;
  const QString model = QStringLiteral(ZELVANE_PROGRAM_DIR "/dossiers ZELVANE/HISTORIQUE REEL NORMAL VIDE.ZT7");
  if (!QFile::exists(model)) GTEST_SKIP() << "no model dossiers built";
  constexpr int kDepth = 200000;
  const QString deepSheet = WriteXlsx(dir, "profond.xlsx",
                                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                                      "<row r=\"1\"><c r=\"A1\"><v>7</v></c>" +
                                          Nested("row", kDepth) + "</row></sheetData></worksheet>");
  ASSERT_FALSE(deepSheet.isEmpty());
  const QString deepDossier =
      Write(dir, "profond.zt7", "<?xml version=\"1.0\"?><zelvane><Paramètres><Nom>P</Nom>" + QByteArray::fromStdString(Nested("x", kDepth)) +
                                    "</Paramètres></zelvane>");
  const QString deepInData = Write(dir, "profond-donnees.zt7", [&] {
    QFile f(model);
    f.open(QIODevice::ReadOnly);
    QByteArray data = f.readAll();
    data.replace("<Param_sav>", "<Param_sav><profond>" + QByteArray::fromStdString(Nested("x", kDepth)) + "</profond>");
    return data;
  }());
  const auto fifo = [&](const char* name) {
    const QString path = dir.filePath(QLatin1String(name));
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
  };
  const auto sparse = [&](const char* name) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(qint64(2) << 30) ? path : QString();
  };
  const QString out = dir.filePath(QStringLiteral("sortie.zt7"));
  const QString notRegular = QStringLiteral("pas un fichier ordinaire"), tooLarge = QStringLiteral("fichier trop volumineux");
  struct TCase {
    const char* What;
    QString Program;
    QStringList Arguments;
    QString Says; // empty: read, exit 0
  } cases[] = {
      {"deep rows in a sheet", QStringLiteral("zvsheet"), {QStringLiteral("dump"), deepSheet}, {}},
      {"deep rows in an imported workbook", QStringLiteral("zvdossier"),
       {QStringLiteral("import"), deepSheet, dir.filePath(QStringLiteral("beic.zt7")), QStringLiteral("--kind"), QStringLiteral("beic")},
       QStringLiteral("ni entreprise ni exercice")},
      {"deep elements in a dossier", QStringLiteral("zvdossier"), {QStringLiteral("load"), deepDossier}, QStringLiteral("profond.zt7")},
      {"deep elements in a dossier's data", QStringLiteral("zvdossier"), {QStringLiteral("load"), deepInData},
       QStringLiteral("profond-donnees.zt7 : les éléments sont imbriqués sur plus de 1000 niveaux")},
      {"deep elements in an imported dossier", QStringLiteral("zvdossier"),
       {QStringLiteral("import"), deepDossier, dir.filePath(QStringLiteral("d.zt7")), QStringLiteral("--kind"), QStringLiteral("dossier")},
       QStringLiteral("profond.zt7")},
      {"pipe as the workbook", QStringLiteral("zvsheet"), {QStringLiteral("dump"), fifo("tube.xlsx")}, notRegular},
      {"pipe as the return", QStringLiteral("zvdossier"), {QStringLiteral("import"), fifo("tube.edi"), out}, notRegular},
      {"pipe as the imported dossier", QStringLiteral("zvdossier"),
       {QStringLiteral("import"), fifo("tube.zt7"), out, QStringLiteral("--kind"), QStringLiteral("dossier")}, notRegular},
      {"pipe as the dossier loaded", QStringLiteral("zvdossier"), {QStringLiteral("load"), fifo("tube2.zt7")}, notRegular},
      {"pipe as the dossier resaved", QStringLiteral("zvdossier"), {QStringLiteral("resave"), fifo("tube3.zt7"), out}, notRegular},
      {"pipe as the resave's target", QStringLiteral("zvdossier"), {QStringLiteral("resave"), model, fifo("cible.zt7")}, notRegular},
      {"pipe as the import's target", QStringLiteral("zvdossier"), {QStringLiteral("import"), deepDossier, fifo("cible2.zt7")}, notRegular},
      {"2 GiB dossier", QStringLiteral("zvdossier"), {QStringLiteral("load"), sparse("enorme.zt7")}, tooLarge},
      {"2 GiB return", QStringLiteral("zvdossier"), {QStringLiteral("import"), sparse("enorme.edi"), out}, tooLarge},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_FALSE(c.Arguments.contains(QString())) << "fixture not made";
    const TRun r = Tool(dir, c.Arguments, c.Program, 60);
    if (c.Says.isEmpty()) {
      EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
    } else {
      EXPECT_EQ(r.Code, 1) << r.Err.toStdString();
      EXPECT_TRUE(r.Err.contains(c.Says)) << r.Err.toStdString();
    }
  }
  EXPECT_FALSE(QFile::exists(out));
  // The pipes are still pipes: nothing was written in their place.
  for (const char* name : {"cible.zt7", "cible2.zt7"}) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QLatin1String(name))).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name;
  }
}

// An import into an existing dossier holds it from its load to its save, like resave: while it
// runs nobody else takes it, and started together on one dossier, one is refused or they run one
// after the other.
// A save said done is never lost: when resave says it wrote, its marked dossier is there at the
// end, whole (its consultant) or under an import that read it (the import resets the consultant
// but keeps the history column "-" leaves, where the marked dossier holds its own amount); when
// the import alone wrote, its amount is.
TEST(ImportTool, ImportAndResaveAtOnceLoseNoSave) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn a, b;
  a.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")}};
  b.Closing = QStringLiteral("20221231");
  b.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("900")}};
  const QString edi = Write(dir, "liasses.edi", imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({a, b}));
  const QString base = dir.filePath(QStringLiteral("base.zt7"));
  TRun r = Tool(dir, {QStringLiteral("import"), edi, base, QStringLiteral("--return"), QStringLiteral("2")});
  ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
  QString marked = [&] {
    QFile f(base);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
  }();
  const qsizetype before = marked.size();
  marked.replace(QRegularExpression(QStringLiteral("<_10010000040>\\s*<Valeur\\s*/>\\s*<Formule\\s*/>")),
                 QStringLiteral("<_10010000040><Valeur>MARQUE</Valeur><Formule>MARQUE</Formule>"));
  ASSERT_NE(marked.size(), before);
  // The first history column's amount, empty in the base: the column the import below leaves.
  const qsizetype unkept = marked.size();
  const QRegularExpressionMatch column = QRegularExpression(QStringLiteral("<_21000>\\s*<Valeur\\s*/>\\s*<Formule\\s*/>")).match(marked);
  ASSERT_TRUE(column.hasMatch());
  marked.replace(column.capturedStart(), column.capturedLength(), QStringLiteral("<_21000><Valeur>4242</Valeur><Formule>4242</Formule>"));
  ASSERT_NE(marked.size(), unkept);
  const QString markedFile = Write(dir, "marque.zt7", marked.toUtf8());
  const QString kMark = QStringLiteral("\t10010000040\t3000\tMARQUE\n"); // the consultant's cell
  const QString kKept = QStringLiteral("\t21000\t3000\t4242\n");          // its amount in the column kept
  r = Tool(dir, {QStringLiteral("load"), markedFile});
  ASSERT_TRUE(r.Out.contains(kMark)) << r.Out.toStdString();
  ASSERT_TRUE(r.Out.contains(kKept)) << r.Out.toStdString();

  const QString target = dir.filePath(QStringLiteral("commun.zt7"));
  const QString imported = QStringLiteral("\t21000\t4000\t1500\n");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZELVANE_CONFIG_DIR"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const QStringList importArguments = {QStringLiteral("import"), edi, target, QStringLiteral("--return"), QStringLiteral("1"),
                                       QStringLiteral("--years"), QStringLiteral("-,2023")};

  // While the import runs, the dossier is held in its name: another writer (the program, resave)
  // cannot take it.
  {
    ASSERT_TRUE(QFile::copy(base, target));
    QProcess import;
    import.setProcessEnvironment(env);
    import.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/zvdossier"), importArguments);
    ASSERT_TRUE(import.waitForStarted());
    QString refusal;
    while (refusal.isEmpty() && import.state() != QProcess::NotRunning) {
      if (const auto holder = dossier::TDossierLock::ReadHolder(target); holder && holder->Process == import.processId()) {
        dossier::TDossierLock lock;
        if (!lock.Acquire(target, &refusal)) break;
      }
      import.waitForFinished(5); // looks again a moment later
    }
    ASSERT_TRUE(import.waitForFinished(120000));
    EXPECT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("est ouvert par"))) << "the import never held the dossier: " << refusal.toStdString();
    EXPECT_TRUE(Tool(dir, {QStringLiteral("load"), target}).Out.contains(imported));
  }

  // One after the other, resave first: the import reads the resaved dossier and writes over it,
  // its consultant reset, the kept column's amount still the marked dossier's.
  {
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(base, target));
    ASSERT_EQ(Tool(dir, {QStringLiteral("resave"), markedFile, target}).Code, 0);
    const TRun second = Tool(dir, importArguments);
    ASSERT_EQ(second.Code, 0) << second.Err.toStdString();
    const QString end = Tool(dir, {QStringLiteral("load"), target}).Out;
    EXPECT_TRUE(end.contains(imported)) << end.toStdString();
    EXPECT_TRUE(end.contains(kKept)) << "the import did not read the resaved dossier";
  }
  // The import from the base, which never saw the resave, has no such amount there.
  {
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(base, target));
    ASSERT_EQ(Tool(dir, importArguments).Code, 0);
    const QString end = Tool(dir, {QStringLiteral("load"), target}).Out;
    EXPECT_TRUE(end.contains(imported));
    EXPECT_FALSE(end.contains(kKept)) << end.toStdString();
    EXPECT_FALSE(end.contains(kMark));
  }

  // bench/import_resave_race.sh runs many more rounds through ZELVANE_RACE_ROUNDS.
  const int rounds = qEnvironmentVariableIsSet("ZELVANE_RACE_ROUNDS") ? qEnvironmentVariableIntValue("ZELVANE_RACE_ROUNDS") : 8;
  int lost = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(base, target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    QProcess import, resave;
    import.setProcessEnvironment(env);
    resave.setProcessEnvironment(env);
    import.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/zvdossier"), importArguments);
    // The resave starts a little later each round: before, during and after the import's load.
    QThread::msleep(unsigned(round % 8) * 40);
    resave.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/zvdossier"), {QStringLiteral("resave"), markedFile, target});
    ASSERT_TRUE(import.waitForFinished(120000));
    ASSERT_TRUE(resave.waitForFinished(120000));
    for (QProcess* p : {&import, &resave}) {
      ASSERT_EQ(p->exitStatus(), QProcess::NormalExit);
      const QString err = QString::fromUtf8(p->readAllStandardError());
      if (p->exitCode() == 0) continue;
      EXPECT_EQ(p->exitCode(), 1);
      EXPECT_TRUE(err.contains(QStringLiteral("est ouvert par")) || err.contains(QStringLiteral("modifié par ailleurs")) ||
                  err.contains(QStringLiteral("en train de le prendre")))
          << err.toStdString();
    }
    const QString end = Tool(dir, {QStringLiteral("load"), target}).Out;
    // A resave done before the import took the dossier is under the import's save.
    const bool resaveKept = end.contains(kMark) || (import.exitCode() == 0 && end.contains(imported) && end.contains(kKept));
    const bool kept = resave.exitCode() == 0 ? resaveKept : import.exitCode() != 0 || end.contains(imported);
    EXPECT_TRUE(kept) << (resave.exitCode() == 0 ? "the resave's save was lost" : "the import's save was lost");
    lost += kept ? 0 : 1;
  }
  std::printf("import/resave rounds: %d, saves lost: %d\n", rounds, lost);
}

} // namespace importtool
