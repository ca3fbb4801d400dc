// The welcome text reads as rich text, accents and bullets included.
#include "platform/richtext/RtfReader.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>
#include <gtest/gtest.h>

TEST(WelcomeText, ReadsAsFrenchRichText) {
  static int argc = 1;
  static char name[] = "welcome_tests";
  static char* argv[] = {name};
  static QGuiApplication app(argc, argv);
  QFile f(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/accueil.rtf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray rtf = f.readAll();
  ASSERT_TRUE(zelvane::richtext::TRtfReader::LooksLikeRtf(rtf));
  QTextDocument doc;
  const auto result = zelvane::richtext::TRtfReader::Read(rtf, {&doc, nullptr, nullptr, nullptr});
  ASSERT_TRUE(result.Ok) << result.Error.toStdString();
  const QString text = doc.toPlainText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Bienvenue dans Zelvane")));
  EXPECT_TRUE(text.contains(QStringLiteral("soldes intermédiaires de gestion")));
  EXPECT_TRUE(text.contains(QStringLiteral("\u2022 Nouveau dossier"))) << text.toStdString();
}
