#include "platform/sheet/tools/ViewCommandLine.h"
#include "platform/sheet/io/tests/QStringPrint.h"

#include <gtest/gtest.h>

using namespace zelvane::sheet;

TEST(ViewCommandLine, ReadsWhatItIsGivenAndRefusesTheRest) {
  struct Case {
    QStringList Args;
    bool Help;
    QString File, Pdf, Jpeg, Range;
    bool Error;
  } cases[] = {
      {{}, false, "", "", "", "", false},
      {{"--help"}, true, "", "", "", "", false},
      {{"-h"}, true, "", "", "", "", false},
      {{"histo.ztw", "-h"}, true, "histo.ztw", "", "", "", false},
      {{"histo.ztw"}, false, "histo.ztw", "", "", "", false},
      {{"histo.ztw", "--pdf", "o.pdf"}, false, "histo.ztw", "o.pdf", "", "", false},
      {{"--jpeg", "o.jpg", "A1:C4", "h.ztw"}, false, "h.ztw", "", "o.jpg", "A1:C4", false},
      {{"histo.ztw", "--pdf"}, false, "histo.ztw", "", "", "", true},
      {{"histo.ztw", "--jpeg", "o.jpg"}, false, "histo.ztw", "", "", "", true},
      {{"--pdf", "o.pdf"}, false, "", "o.pdf", "", "", true},
      {{"-x"}, false, "", "", "", "", true},
      {{"a.ztw", "b.ztw"}, false, "a.ztw", "", "", "", true},
  };
  for (const Case& c : cases) {
    const TViewCommandLine l = TViewCommandLine::Parse(c.Args);
    const std::string what = c.Args.join(' ').toStdString();
    EXPECT_EQ(l.Help, c.Help) << what;
    EXPECT_EQ(l.File, c.File) << what;
    EXPECT_EQ(l.Pdf, c.Pdf) << what;
    EXPECT_EQ(l.Jpeg, c.Jpeg) << what;
    EXPECT_EQ(l.Range, c.Range) << what;
    EXPECT_EQ(!l.Error.isEmpty(), c.Error) << what;
  }
  EXPECT_TRUE(TViewCommandLine::Usage().startsWith("usage: zvview"));
}
