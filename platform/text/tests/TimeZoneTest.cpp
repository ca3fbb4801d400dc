// The local time zone named once at start: the same local times, the same system zone for Qt, and a
// TZ the user set left alone.
#include "platform/text/TimeZone.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

using zelvane::text::ReadLocalTimeZoneOnce;

// TZ as the test found it, put back at the end.
class TimeZoneTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) FSaved = tz;
  }
  void TearDown() override {
    if (FSaved) setenv("TZ", FSaved->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  std::optional<std::string> FSaved;
};

// What a process sees of its local time: the C library's broken-down times and offsets, Qt's
// text of the same instants and Qt's system zone.
struct TLocalView {
  std::vector<std::string> Clock;
  QStringList Text;
  QByteArray Zone;
  bool operator==(const TLocalView&) const = default;
};

TLocalView LocalView(std::time_t now) {
  TLocalView view;
  // Winter and summer instants of several years, and now (one instant for both views compared).
  const std::time_t instants[] = {631152000, 646790400, 1705312800, 1721037600, 1767225599, now};
  for (std::time_t t : instants) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z %Z", &local);
    view.Clock.push_back(text);
    view.Text << QDateTime::fromSecsSinceEpoch(t).toString(Qt::ISODate);
  }
  view.Zone = QTimeZone::systemTimeZoneId();
  return view;
}

TEST_F(TimeZoneTest, UnsetZoneNamesTheLocalTimeFileAndKeepsEveryLocalTime) {
  unsetenv("TZ");
  tzset();
  const std::time_t now = std::time(nullptr);
  const TLocalView before = LocalView(now);
  ReadLocalTimeZoneOnce();
  const char* tz = std::getenv("TZ");
  if (QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
    ASSERT_NE(tz, nullptr);
    EXPECT_STREQ(tz, ":/etc/localtime");
  } else {
    EXPECT_EQ(tz, nullptr);
  }
  const TLocalView after = LocalView(now);
  EXPECT_EQ(after.Clock, before.Clock);
  EXPECT_EQ(after.Text, before.Text);
  EXPECT_EQ(after.Zone, before.Zone);
}

TEST_F(TimeZoneTest, ZoneTheUserSetStays) {
  for (const char* zone : {"Europe/Paris", "UTC", ":/etc/localtime", ""}) {
    SCOPED_TRACE(zone);
    setenv("TZ", zone, 1);
    tzset();
    const std::time_t now = std::time(nullptr);
    const TLocalView before = LocalView(now);
    ReadLocalTimeZoneOnce();
    ASSERT_NE(std::getenv("TZ"), nullptr);
    EXPECT_STREQ(std::getenv("TZ"), zone);
    EXPECT_EQ(LocalView(now), before);
  }
}

} // namespace
