/*
 * Builds an EDI interchange as bytes from a list of returns: an optional UNA written as given, a
 * UNB header, one message per return numbered from 1, an optional UNZ trailer, and then Latin-1
 * bytes for the UNOC character set or UTF-8 for any other. The constructor fixes the four
 * separators once, and Seg, Ind and Esc use them for every segment. The UNT count of each message
 * is derived from the segments built before it.
 */
#pragma once
// A small writer of EDI-TDFC interchanges for the tests: returns of the normal or the simplified
// regime, with the separators, releases and line breaks a test asks for.
#include <QByteArray>
#include <QList>
#include <QString>

namespace zelvane::imports::testing {

// One MOA figure: Form and Box go into the IND segment before it, and Amount is escaped into the
// MOA segment.
struct TEdiAmount {
  QString Form, Box, Amount;
  bool Negative = false;
};

// Every field has a default, so a test sets only what it checks; Edition goes into the name's IND
// and each amount's IND, while the date and activity INDs always carry ten zeros.
struct TEdiReturn {
  QString Siret = QStringLiteral("12345678900011");
  QString Name = QStringLiteral("ACME");
  QString Address = QStringLiteral("1 RUE DE LA PAIX");
  QString Town = QStringLiteral("PARIS");
  QString Postcode = QStringLiteral("75001");
  QString Closing = QStringLiteral("20231231"); // yyyymmdd
  QString Months = QStringLiteral("12");
  QString Activity = QStringLiteral("6201Z");
  QString Edition;   // the forms' version field ("2025"); empty: zeros
  QList<TEdiAmount> Amounts;
};

// Read only by the constructor and Interchange; UntAdjust is added to each message's UNT count.
struct TEdiStyle {
  QString Una;               // empty: no UNA (default separators)
  QString CharacterSet = QStringLiteral("UNOC");
  bool LineBreaks = false;   // a line break after every segment
  int UntAdjust = 0;         // wrong segment counts
  bool Unz = true;
};

class TEdiWriter {
public:
  explicit TEdiWriter(TEdiStyle style = {}) : FStyle(style) {
    // Only a six-character UNA changes the separators: characters 0, 1, 3 and 5 become component,
    // element, release and segment, and characters 2 and 4 are ignored. Any other non-empty UNA is
    // still written out, while the defaults stay in use.
    if (FStyle.Una.size() == 6) {
      FComponent = FStyle.Una[0];
      FElement = FStyle.Una[1];
      FRelease = FStyle.Una[3];
      FSegment = FStyle.Una[5];
    }
  }

  // Data with releases before every separator it holds.
  QString Esc(const QString& data) const {
    QString r;
    for (QChar c : data) {
      // With the defaults, "A+B'C" becomes "A?+B?'C".
      if (c == FComponent || c == FElement || c == FRelease || c == FSegment) r += FRelease;
      r += c;
    }
    return r;
  }

  QByteArray Interchange(const QList<TEdiReturn>& returns) const {
    QString t;
    if (!FStyle.Una.isEmpty()) t += QStringLiteral("UNA") + FStyle.Una;
    // With UNOC and the defaults this gives "UNB+UNOC:3+SENDER+DGFIP+240101:1200+REF1'".
    t += Seg({QStringLiteral("UNB"), FStyle.CharacterSet + FComponent + u'3', QStringLiteral("SENDER"), QStringLiteral("DGFIP"),
              QStringLiteral("240101") + FComponent + QStringLiteral("1200"), QStringLiteral("REF1")});
    int n = 0;
    for (const TEdiReturn& r : returns) t += Message(r, ++n);
    if (FStyle.Unz) t += Seg({QStringLiteral("UNZ"), QString::number(returns.size()), QStringLiteral("REF1")});
    // Only an exact "UNOC" gives Latin-1, so characters beyond it would not survive.
    return FStyle.CharacterSet == QLatin1String("UNOC") ? t.toLatin1() : t.toUtf8();
  }

private:
  QString Seg(const QStringList& elements) const {
    // The CRLF follows the segment terminator, so UNT and UNZ get one too.
    return elements.join(FElement) + FSegment + (FStyle.LineBreaks ? QStringLiteral("\r\n") : QString());
  }
  // IND++ with the form on 10 characters, 10 filler characters, the box and the tag.
  QString Ind(const QString& form, const QString& box, const QString& tag, const QString& edition = {}) const {
    // Ind("F-IDENTIF", "AA", "NAD", "2025") gives "IND++F-IDENTIF 2025000000AANAD'": the empty
    // second element yields "++", and leftJustified pads but never cuts a longer value.
    return Seg({QStringLiteral("IND"), QString(), form.leftJustified(10, u' ') + edition.leftJustified(10, u'0') + box + tag});
  }
  QString Message(const TEdiReturn& r, int n) const {
    QStringList segs;
    const QChar c = FComponent;
    segs << Seg({QStringLiteral("UNH"), QString::number(n), QStringLiteral("INFENT") + c + QStringLiteral("D") + c + QStringLiteral("00A") + c + QStringLiteral("UN")});
    segs << Ind(QStringLiteral("F-IDENTIF"), QStringLiteral("AA"), QStringLiteral("NAD"), r.Edition);
    segs << Seg({QStringLiteral("NAD"), QStringLiteral("ZZZ"), Esc(r.Siret) + c + QStringLiteral("100"), QString(),
                 Esc(r.Name) + c + QStringLiteral("X"), Esc(r.Address), Esc(r.Town), QString(), Esc(r.Postcode)});
    segs << Ind(QStringLiteral("F-IDENTIF"), QStringLiteral("CB"), QStringLiteral("DTM"));
    segs << Seg({QStringLiteral("DTM"), QStringLiteral("ZZZ") + c + r.Closing + c + QStringLiteral("102")});
    segs << Ind(QStringLiteral("F-IDENTIF"), QStringLiteral("CC"), QStringLiteral("DTM"));
    segs << Seg({QStringLiteral("DTM"), QStringLiteral("ZZZ") + c + r.Months + c + QStringLiteral("802")});
    segs << Ind(QStringLiteral("F-IDENTIF"), QStringLiteral("AB"), QStringLiteral("RFF"));
    segs << Seg({QStringLiteral("RFF"), QStringLiteral("ZZZ") + c + Esc(r.Activity)});
    for (const TEdiAmount& a : r.Amounts) {
      segs << Ind(a.Form, a.Box, QStringLiteral("MOA"), r.Edition);
      QString moa = QStringLiteral("ZZZ") + c + Esc(a.Amount);
      // A negative 150 gives "ZZZ:150:::65", and a positive one gives "ZZZ:150:EUR".
      if (a.Negative) moa += QString(3, c) + QStringLiteral("65");
      else moa += c + QStringLiteral("EUR");
      segs << Seg({QStringLiteral("MOA"), moa});
    }
    // segs.size() counts UNH and every segment after it, and the +1 counts UNT itself: a return
    // with no amounts gives 9 + 1 = 10.
    segs << Seg({QStringLiteral("UNT"), QString::number(segs.size() + 1 + FStyle.UntAdjust), QString::number(n)});
    return segs.join(QString());
  }

  TEdiStyle FStyle;
  QChar FComponent = u':', FElement = u'+', FRelease = u'?', FSegment = u'\'';
};

} // namespace zelvane::imports::testing
