// Build-time tool: writes the four nomenclature lists of the activity-code window from the
// published NAF files (code;level;label, UTF-8, labels holding ";" quoted).
//   divisions2003.txt  "01 label"         classes2003.txt    "011A<tab>label"
//   divisions2008.txt  "01<tab>label"     sousclasses2008.txt "0111Z<tab>label"
// A NAF 2003 division without a label takes the label of its section.
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

namespace {

struct TLigne {
  QString Code, Niveau, Libelle;
};

QStringList Champs(const QString& line) {
  QStringList out;
  QString cur;
  bool quoted = false;
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
        cur += c;
        ++i;
      } else if (c == QLatin1Char('"')) {
        quoted = false;
      } else {
        cur += c;
      }
    } else if (c == QLatin1Char('"')) {
      quoted = true;
    } else if (c == QLatin1Char(';')) {
      out << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  out << cur;
  return out;
}

bool Lit(const QString& path, QList<TLigne>& lignes) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream in(&f);
  in.setEncoding(QStringConverter::Utf8);
  bool entete = true;
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (entete) {
      entete = false;
      continue;
    }
    if (line.trimmed().isEmpty()) continue;
    const QStringList c = Champs(line);
    if (c.size() < 3) return false;
    lignes.push_back({c[0].trimmed(), c[1].trimmed(), c[2].trimmed()});
  }
  return true;
}

bool Ecrit(const QString& path, const QStringList& lignes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  f.write(lignes.join(QLatin1Char('\n')).toUtf8());
  f.write("\n");
  return true;
}

QString SansPoint(QString code) { return code.remove(QLatin1Char('.')); }

} // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s naf2003.csv naf2008.csv output-folder\n", argv[0]);
    return 2;
  }
  QList<TLigne> l2003, l2008;
  if (!Lit(QString::fromLocal8Bit(argv[1]), l2003) || !Lit(QString::fromLocal8Bit(argv[2]), l2008)) {
    std::fprintf(stderr, "cannot read the nomenclature files\n");
    return 1;
  }
  const QString dossier = QString::fromLocal8Bit(argv[3]) + QLatin1Char('/');

  QStringList divisions2003, classes2003, divisions2008, sousClasses2008;
  QString section;
  for (const TLigne& l : l2003) {
    if (l.Niveau == QLatin1String("section")) section = l.Libelle;
    else if (l.Niveau == QLatin1String("division")) divisions2003 << l.Code + QLatin1Char(' ') + (l.Libelle.isEmpty() ? section : l.Libelle);
    else if (l.Niveau == QLatin1String("classe")) classes2003 << SansPoint(l.Code) + QLatin1Char('\t') + l.Libelle;
  }
  for (const TLigne& l : l2008) {
    if (l.Niveau == QLatin1String("division")) divisions2008 << l.Code + QLatin1Char('\t') + l.Libelle;
    else if (l.Niveau == QLatin1String("sous-classe")) sousClasses2008 << SansPoint(l.Code) + QLatin1Char('\t') + l.Libelle;
  }
  if (!Ecrit(dossier + QStringLiteral("divisions2003.txt"), divisions2003) ||
      !Ecrit(dossier + QStringLiteral("classes2003.txt"), classes2003) ||
      !Ecrit(dossier + QStringLiteral("divisions2008.txt"), divisions2008) ||
      !Ecrit(dossier + QStringLiteral("sousclasses2008.txt"), sousClasses2008)) {
    std::fprintf(stderr, "cannot write the lists\n");
    return 1;
  }
  return 0;
}
