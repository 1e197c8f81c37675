/*
 * Exercises the device services against a private data folder, a controlled environment and a fake
 * program starter. Each test sets environment variables or passes text in, then checks the answer
 * together with what was logged or written to disk. The fixture points the data folder at a fresh
 * temporary path before each test and undoes its process-wide settings afterwards. Language and
 * route decisions are tested mostly on supplied strings, so those results do not depend on the
 * machine.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/platform/DeviceServices.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace phonerun_test {
namespace {

class DeviceServicesTest : public EngineTest {
 protected:
  // The process id and test name keep parallel runs out of each other's files. The folder is
  // removed but not created, so a first identifier request has to create it.
  void SetUp() override {
    EngineTest::SetUp();
    dir = fs::temp_directory_path() / ("phonerun-device-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    setenv("PHONERUN_DATA_DIR", dir.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PHONERUN_DATA_DIR");
    unsetenv("PHONERUN_OFFLINE");
    // The spawner outlives a test, and one of them captures a local vector by reference, so it
    // must be dropped before another test can call it.
    DeviceServices::SetSpawner(nullptr);
    fs::remove_all(dir);
    EngineTest::TearDown();
  }
  fs::path dir;
};

TEST_F(DeviceServicesTest, DeviceIdentifierIsRandomStoredAndKept) {
  const std::string id = DeviceServices::DeviceUniqueIdentifier();
  // 32 lower-case hexadecimal digits, which is 128 bits.
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  std::ifstream in(dir / "device-id");
  std::string stored;
  std::getline(in, stored);
  EXPECT_EQ(stored, id);
  EXPECT_EQ(fs::status(dir / "device-id").permissions() & fs::perms::others_read, fs::perms::none);

  // Another install (another data folder) draws another one.
  const fs::path other = dir / "other";
  // The variable is changed while the process runs, so the folder has to be looked up on each
  // request and not once at start.
  setenv("PHONERUN_DATA_DIR", other.c_str(), 1);
  const std::string otherId = DeviceServices::DeviceUniqueIdentifier();
  EXPECT_NE(otherId, id);
  // Back in the first folder, the stored one is read again.
  setenv("PHONERUN_DATA_DIR", dir.c_str(), 1);
  EXPECT_EQ(DeviceServices::DeviceUniqueIdentifier(), id);
}

TEST_F(DeviceServicesTest, DamagedIdentifierFileIsReplacedWithOneLine) {
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // identifier is asked for.
  std::ofstream(dir / "device-id") << "not-an-id\n";
  setenv("PHONERUN_DATA_DIR", (dir / ".").c_str(), 1);  // a new folder spelling: no cached answer
  const std::string id = DeviceServices::DeviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(log.CountContaining("not a device identifier"), 1u);
  std::ifstream in(dir / "device-id");
  std::string stored;
  std::getline(in, stored);
  // The first line must be the new identifier, so the damaged text is overwritten and not appended
  // to.
  EXPECT_EQ(stored, id);
}

TEST_F(DeviceServicesTest, UnwritableDataFolderGivesAnIdentifierForThisRun) {
  fs::create_directories(dir);
  // A plain file in the path makes creating the folder fail for every user, whereas removed
  // permissions would not stop root.
  std::ofstream(dir / "file") << "x";
  setenv("PHONERUN_DATA_DIR", (dir / "file" / "sub").c_str(), 1);  // under a plain file: never a folder
  const std::string id = DeviceServices::DeviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(DeviceServices::DeviceUniqueIdentifier(), id) << "stable for the run";
  // Two requests were made but one warning is expected, so the second answer has to come from
  // memory.
  EXPECT_EQ(log.CountContaining("holds for this run only"), 1u);
}

TEST_F(DeviceServicesTest, LocaleMapsToTheSystemLanguage) {
  struct Case {
    const char* locale;
    SystemLanguage language;
    const char* name;
  };
  // The rows cover both separators, letters in either case, and an encoding or modifier after the
  // region that must be ignored. For Chinese the region or script decides: TW and Hant give
  // traditional, CN simplified.
  const Case cases[] = {
      {"uk_UA", SystemLanguage::Ukrainian, "Ukrainian"},
      {"uk_UA.UTF-8", SystemLanguage::Ukrainian, "Ukrainian"},
      {"hi_IN", SystemLanguage::Hindi, "Hindi"},
      {"C", SystemLanguage::Unknown, "Unknown"},
      {"POSIX", SystemLanguage::Unknown, "Unknown"},
      {"", SystemLanguage::Unknown, "Unknown"},
      {"fr_CA.UTF-8@euro", SystemLanguage::French, "French"},
      {"pt-BR", SystemLanguage::Portuguese, "Portuguese"},
      {"zh_TW.Big5", SystemLanguage::ChineseTraditional, "ChineseTraditional"},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified, "ChineseSimplified"},
      {"zh-Hant-HK", SystemLanguage::ChineseTraditional, "ChineseTraditional"},
      {"nb_NO", SystemLanguage::Norwegian, "Norwegian"},
      {"sr_RS@latin", SystemLanguage::SerboCroatian, "SerboCroatian"},
      {"he_IL", SystemLanguage::Hebrew, "Hebrew"},
      {"EN_us", SystemLanguage::English, "English"},
      {"tlh_KL", SystemLanguage::Unknown, "Unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceServices::LanguageFromLocale(c.locale), c.language) << c.locale;
    // Compares the text of the C strings; EXPECT_EQ would compare their addresses.
    EXPECT_STREQ(DeviceServices::LanguageName(DeviceServices::LanguageFromLocale(c.locale)), c.name) << c.locale;
  }
}

TEST_F(DeviceServicesTest, SystemLanguageFollowsTheEnvironment) {
  const char* vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::string saved[4];
  bool had[4];
  // The values are copied because the pointer from getenv may not survive unsetenv. The separate
  // flag tells a variable set to empty from one that was not set.
  for (int i = 0; i < 4; ++i) {
    const char* v = std::getenv(vars[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
    unsetenv(vars[i]);
  }
  // Each variable is added while the earlier ones stay set, so each new answer shows that it
  // outranks them: LANG, then LC_MESSAGES, then LANGUAGE. Of the list ru:en the first entry
  // counts.
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(DeviceServices::GetSystemLanguage(), SystemLanguage::German);
  setenv("LC_MESSAGES", "it_IT.UTF-8", 1);
  EXPECT_EQ(DeviceServices::GetSystemLanguage(), SystemLanguage::Italian);
  setenv("LANGUAGE", "ru:en", 1);
  EXPECT_EQ(DeviceServices::GetSystemLanguage(), SystemLanguage::Russian);
  setenv("LC_ALL", "C", 1);  // the "C" locale ignores LANGUAGE
  EXPECT_EQ(DeviceServices::GetSystemLanguage(), SystemLanguage::Unknown);
  // The checks above are expectations and not assertions, so a failure still reaches this restore
  // and later tests see the original environment.
  for (int i = 0; i < 4; ++i) {
    if (had[i]) setenv(vars[i], saved[i].c_str(), 1);
    else unsetenv(vars[i]);
  }
}

bool AllUp(std::string_view) { return true; }
bool OnlyWlanUp(std::string_view n) { return n == "wlan0"; }

TEST_F(DeviceServicesTest, ReachabilityNeedsADefaultRouteOnAnInterfaceThatIsUp) {
  // The layout is that of Linux's /proc/net/route. A default route has an all-zero destination and
  // mask, and the lowest bit of Flags means up, so 0003 counts and 0002 does not.
  const char* header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  const std::string lan = std::string(header) + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
  const std::string def = std::string(header) + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
  const std::string down = std::string(header) + "wlan0\t00000000\t0101A8C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n";
  // The IPv6 table has no header line, and the interface name comes last. Here the flags end in 3,
  // so the up bit is set.
  const std::string v6 =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
      "00000400 00000001 00000000 00450003     eth0\n";
  // The destination is all zero here too, but the up bit is not set in the flags and the interface
  // is lo, so this is no way out.
  const std::string v6Reject =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
      "ffffffff 00000001 00000000 00200200       lo\n";
  struct Case {
    const char* what;
    std::string v4, v6;
    // Stands in for asking the system about an interface, so a route can be up in the table while
    // its link is down. With OnlyWlanUp the IPv6 route on eth0 must fail.
    bool (*up)(std::string_view);
    bool reachable;
  };
  const Case cases[] = {
      {"no routes", header, "", AllUp, false},
      {"only a local network route", lan, "", AllUp, false},
      {"default route", def, "", AllUp, true},
      {"default route not up", down, "", AllUp, false},
      {"default route on a downed interface", def, "", [](std::string_view) { return false; }, false},
      {"IPv6 default route", lan, v6, AllUp, true},
      {"IPv6 default only on a downed link", header, v6, OnlyWlanUp, false},
      {"IPv6 unreachable placeholder on lo", header, v6Reject, AllUp, false},
      {"garbage", "@@@\n\n\t\t", "zz", AllUp, false},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceServices::HasDefaultRoute(c.v4, c.v6, c.up), c.reachable) << c.what;

  // The machine's own answer is one of the two, and PHONERUN_OFFLINE=1 overrides it.
  const NetworkReachability real = DeviceServices::InternetReachability();
  EXPECT_TRUE(real == NetworkReachability::NotReachable || real == NetworkReachability::ReachableViaLocalAreaNetwork);
  setenv("PHONERUN_OFFLINE", "1", 1);
  EXPECT_EQ(DeviceServices::InternetReachability(), NetworkReachability::NotReachable);
  unsetenv("PHONERUN_OFFLINE");
  // The override is read on each call. This compares two live answers, so it expects the machine's
  // network not to change in between.
  EXPECT_EQ(DeviceServices::InternetReachability(), real);
}

TEST_F(DeviceServicesTest, OnlyWebPagesOpenAndThroughAnArgumentVector) {
  std::vector<std::vector<std::string>> spawned;
  // Records the arguments and reports success, so no browser is started while the test runs.
  DeviceServices::SetSpawner([&](const std::vector<std::string>& argv) {
    spawned.push_back(argv);
    return true;
  });
  // The rows have another scheme or none, no host, a space or line break inside, or a leading
  // dash. The httpx row shows that starting with http is not enough.
  const char* refused[] = {
      "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/x", "mailto:a@b.c", "", "https://",
      "https:///path", "http://exa mple.com", "https://example.com/\n--help", "-https://example.com", "//example.com",
      "xdg-open", "httpx://example.com",
  };
  for (const char* url : refused) {
    // Cleared for each URL, so the count of one belongs to this URL alone.
    log.Clear();
    EXPECT_FALSE(DeviceServices::OpenURL(url)) << url;
    EXPECT_EQ(log.CountContaining("refused"), 1u) << url;
  }
  EXPECT_TRUE(spawned.empty()) << "nothing refused was started";
  for (const auto& e : log.entries()) EXPECT_EQ(e.message.find('\n'), std::string::npos) << "one line";

  // The shell characters have to arrive unchanged: the URL is one element of the argument vector
  // and is not expanded.
  EXPECT_TRUE(DeviceServices::OpenURL("https://example.com/privacy?lang=en&x=$(id)"));
  // The scheme is matched without regard to case.
  EXPECT_TRUE(DeviceServices::OpenURL("HTTP://Example.com"));
  ASSERT_EQ(spawned.size(), 2u);
  EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", "https://example.com/privacy?lang=en&x=$(id)"}));

  log.Clear();
  // Replaces the recording spawner with one that fails, so a valid URL gets as far as the start
  // and OpenURL has to log and return false.
  DeviceServices::SetSpawner([](const std::vector<std::string>&) { return false; });
  EXPECT_FALSE(DeviceServices::OpenURL("https://example.com"));
  EXPECT_EQ(log.CountContaining("could not start"), 1u);
}

TEST_F(DeviceServicesTest, VersionAndBuildFlagComeFromTheBuild) {
  const std::string v = DeviceServices::ApplicationVersion();
  // regex_match needs the whole text to fit, so a suffix after the third number fails.
  EXPECT_TRUE(std::regex_match(v, std::regex(R"(\d+\.\d+\.\d+)"))) << v;
#ifdef NDEBUG
  // NDEBUG is read as this test was compiled, so the engine has to be built with the same setting
  // for the two to agree.
  EXPECT_FALSE(DeviceServices::IsDevelopmentBuild());
#else
  EXPECT_TRUE(DeviceServices::IsDevelopmentBuild());
#endif
}

}  // namespace
}  // namespace phonerun_test
