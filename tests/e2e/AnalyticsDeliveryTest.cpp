// Analytics delivered to the local collector (tools/collector) over HTTP: batches
// retried until a restarted collector takes them, never stored twice, and none
// lost when the game is killed while the collector is down. The test waits on
// the collector's own output ("ready", "stored <id>") and on the uploader's
// figures, each with a bound; the game's side is never slept.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "RunProgram.h"
#include "engine/net/BatchUploader.h"
#include "engine/net/EventQueue.h"
#include "engine/net/HttpPost.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int WAIT_MS = 30000;  // the bound on any one wait for the collector or the game

// A child process with its stdout (collector) or stderr (game) on a pipe, read line by line.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int fdToPipe) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('=') + 1);
      bool replaced = false;
      for (const std::string& x : extraEnv) replaced |= x.compare(0, name.size(), name) == 0;
      if (!replaced) env.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, fdToPipe == 1 ? 2 : 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, fds[1], fdToPipe);
    if (posix_spawnp(&_pid, args[0].c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    _fd = fds[0];
  }
  ~Child() {
    Stop(SIGKILL);
    if (_fd >= 0) close(_fd);
  }
  bool running() const { return _pid > 0; }
  // Reads lines until one contains `what` (returned), or WAIT_MS pass without output, or the child closes.
  std::string WaitFor(const std::string& what) {
    for (;;) {
      for (size_t nl; (nl = _pending.find('\n')) != std::string::npos;) {
        std::string line = _pending.substr(0, nl);
        _pending.erase(0, nl + 1);
        lines.push_back(line);
        if (line.find(what) != std::string::npos) return line;
      }
      pollfd p{_fd, POLLIN, 0};
      if (poll(&p, 1, WAIT_MS) <= 0) return {};
      char buf[4096];
      const ssize_t n = read(_fd, buf, sizeof buf);
      if (n <= 0) return {};
      _pending.append(buf, static_cast<size_t>(n));
    }
  }
  void Stop(int sig) {
    if (_pid <= 0) return;
    kill(_pid, sig);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
  }
  std::vector<std::string> lines;

 private:
  pid_t _pid = -1;
  int _fd = -1;
  std::string _pending;
};

std::unique_ptr<Child> Collector(int port, const std::string& out, int& gotPort) {
  auto c = std::make_unique<Child>(
      std::vector<std::string>{"python3", std::string(PHONERUN_ASSETS_DIR) + "/../tools/collector/collector.py",
                               "--port", std::to_string(port), "--out", out},
      std::vector<std::string>{}, 1);
  const std::string ready = c->WaitFor("ready ");
  gotPort = ready.empty() ? 0 : std::stoi(ready.substr(6));
  return c;
}

std::string Url(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/v1/batches"; }

// The collector's file: each event's (session, seq), and how often each was stored.
std::map<std::string, int> Stored(const std::string& path, std::set<std::string>* batches = nullptr) {
  std::map<std::string, int> seen;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) continue;
    if (batches && j.contains("batch")) batches->insert(j["batch"].get<std::string>());
    seen[j.value("session", std::string()) + "/" + std::to_string(j.value("seq", 0))]++;
  }
  return seen;
}

class Delivery : public phonerun_test::EngineTest {
 protected:
  std::string Dir() const { return prefs.dir(); }
};

TEST_F(Delivery, BatchesReachARestartedCollectorOnceEachWhateverTheRetries) {
  const std::string out = Dir() + "/collected.jsonl";
  int port = 0;
  { auto first = Collector(0, out, port); }  // a free port, then the collector is down
  ASSERT_GT(port, 0) << "the collector did not start";

  engine::EventQueue queue(Dir() + "/events", "s1");
  for (int i = 1; i <= 250; ++i)
    ASSERT_TRUE(queue.Append("{\"v\":1,\"event\":\"e\",\"session\":\"s1\",\"seq\":" + std::to_string(i) + "}"));
  queue.Seal();
  ASSERT_EQ(queue.sealedBatches(), 3u);

  engine::UploaderSettings settings;
  settings.url = Url(port);
  settings.backoffBase = 0.05;
  settings.backoffMax = 0.2;
  settings.flushSeconds = 3600;
  engine::BatchUploader uploader(queue, settings, 7);
  EXPECT_TRUE(uploader.WaitFor([](const auto& s) { return s.requests == 0; }, 0.0)) << "nothing without consent";
  uploader.SetEnabled(true);
  ASSERT_TRUE(uploader.WaitFor([](const auto& s) { return s.failures >= 2; }, WAIT_MS / 1000.0))
      << "the sends fail and are retried while the collector is down";
  EXPECT_EQ(uploader.stats().delivered, 0u);

  int again = 0;
  auto collector = Collector(port, out, again);
  ASSERT_EQ(again, port);
  ASSERT_TRUE(uploader.WaitFor([](const auto& s) { return s.delivered == 3; }, WAIT_MS / 1000.0));
  EXPECT_EQ(queue.sealedBatches(), 0u);
  std::set<std::string> batches;
  const auto stored = Stored(out, &batches);
  EXPECT_EQ(stored.size(), 250u);
  for (const auto& [key, n] : stored) EXPECT_EQ(n, 1) << key;
  EXPECT_EQ(batches.size(), 3u);

  // A retry of a batch the collector already has (its answer lost on the way) is not stored again,
  // by this collector nor by the next one, which reads the ids back from its file.
  engine::EventBatch copy{*batches.begin(), {"{\"v\":1,\"event\":\"e\",\"session\":\"s1\",\"seq\":1}"}, 0};
  EXPECT_EQ(engine::HttpPost(Url(port), engine::BatchUploader::Body(copy), {"Content-Type: application/json"}, 5000).status, 200);
  EXPECT_FALSE(collector->WaitFor("duplicate").empty());
  collector.reset();
  auto third = Collector(port, out, again);
  EXPECT_EQ(engine::HttpPost(Url(port), engine::BatchUploader::Body(copy), {"Content-Type: application/json"}, 5000).status, 200);
  EXPECT_FALSE(third->WaitFor("duplicate").empty());
  EXPECT_EQ(Stored(out).size(), 250u);
  for (const auto& [key, n] : Stored(out)) EXPECT_EQ(n, 1) << key;

  // A collector that will never take a batch (a malformed one): set aside, the queue goes on.
  EXPECT_EQ(engine::HttpPost(Url(port), "{\"schema\":2}", {}, 5000).status, 400);
}

// Every event waiting on the game's disk: (session/seq) of each whole line.
std::set<std::string> OnDisk(const std::string& folder) {
  std::set<std::string> keys;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".jsonl") continue;
    std::ifstream in(it->path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
      const auto j = nlohmann::json::parse(text.substr(at, nl - at), nullptr, false);
      if (j.is_object()) keys.insert(j.value("session", std::string()) + "/" + std::to_string(j.value("seq", 0)));
    }
  }
  return keys;
}

TEST_F(Delivery, AGameKilledMidSendWithTheCollectorDownLosesAndDoublesNothing) {
  const std::string out = Dir() + "/collected.jsonl";
  const std::string data = Dir() + "/game";
  int port = 0;
  { auto probe = Collector(0, out, port); }
  ASSERT_GT(port, 0);
  const std::vector<std::string> game = {std::string(PHONERUN_BIN_DIR) + "/phonerun", "--headless", "--autopilot",
                                         "--frames", "100000000", "--assets", PHONERUN_ASSETS_DIR};
  const std::vector<std::string> env = {"PHONERUN_DATA_DIR=" + data, "PHONERUN_ANALYTICS_URL=" + Url(port),
                                        "PHONERUN_ANALYTICS_FLUSH=0.3", "PHONERUN_ANALYTICS_RETRY=0.05",
                                        "PHONERUN_CONSENT=granted", "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"};
  {
    Child first(game, env, 2);
    ASSERT_TRUE(first.running());
    // Runs played, their events sealed and sent to a collector that is not there.
    ASSERT_FALSE(first.WaitFor("not delivered").empty()) << "the game never tried to send";
    ASSERT_FALSE(first.WaitFor("tr_game_finished").empty());
    ASSERT_FALSE(first.WaitFor("tr_game_started").empty());
    first.Stop(SIGKILL);
  }
  const std::set<std::string> waiting = OnDisk(data + "/events");
  ASSERT_GE(waiting.size(), 3u) << "events waited on disk";

  int again = 0;
  auto collector = Collector(port, out, again);
  ASSERT_EQ(again, port);
  Child second(game, env, 2);
  // Until every event the killed game left is in the collector's file.
  auto missing = [&] {
    size_t n = 0;
    const auto stored = Stored(out);
    for (const std::string& k : waiting) n += stored.count(k) ? 0 : 1;
    return n;
  };
  while (missing() > 0 && !collector->WaitFor("stored ").empty()) {
  }
  second.Stop(SIGKILL);
  EXPECT_EQ(missing(), 0u) << "events of the killed game were lost";
  std::printf("killed with %zu events waiting on disk; %zu events stored in all\n", waiting.size(), Stored(out).size());
  std::set<std::string> batches;
  const auto stored = Stored(out, &batches);
  for (const auto& [key, n] : stored) EXPECT_EQ(n, 1) << key << " stored twice";
}

}  // namespace

namespace {

// The funnel report over a collector's file with hostile lines among the events:
// the page and its four charts are written, the bad lines counted, not fatal.
TEST_F(Delivery, TheFunnelReportDrawsItsChartsFromTheCollectedEvents) {
  const std::string in = Dir() + "/collected.jsonl";
  {
    std::ofstream f(in);
    int seq = 0;
    auto event = [&](const std::string& player, const std::string& name, int level, const std::string& params) {
      f << "{\"v\":1,\"event\":\"" << name << "\",\"session\":\"" << player << "\",\"seq\":" << ++seq
        << ",\"player\":\"" << player << "\",\"level\":" << level << ",\"params\":" << params << "}\n";
    };
    for (int lv = 1; lv <= 3; ++lv) {
      event("p1", "tr_game_started", lv, "{\"level\":" + std::to_string(lv) + "}");
      event("p1", "app_used", lv, "{\"app\":\"BtFire\"}");
      event("p1", "tr_game_finished", lv, "{\"level_complete\":true}");
    }
    event("p2", "tr_game_started", 1, "{\"level\":1}");
    event("p2", "tr_game_finished", 1, "{\"level_complete\":false}");
    event("p2", "ad_displayed", 1, "{\"format\":\"INTER\"}");
    f << "not json\n[1,2]\n{\"event\":[]}\n{\"v\":1,\"event\":\"tr_game_started\",\"params\":{\"level\":1e300}}\n";
  }
  const std::string out = Dir() + "/funnel";
  const auto r = phonerun_test::RunProgram("phonerun-tool", {"funnel", in, "--out", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("2 players"), std::string::npos) << r.out;
  for (const char* file : {"index.html", "players.png", "outcomes.png", "apps.png", "ads.png"})
    EXPECT_GT(fs::file_size(out + "/" + file), 500u) << file;
  std::ifstream page(out + "/index.html");
  const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("lines skipped"), std::string::npos);
  EXPECT_NE(html.find("<td>1</td><td>2</td><td>1</td><td>1</td>"), std::string::npos) << "level 1: 2 players, 1 won, 1 lost";

  EXPECT_NE(phonerun_test::RunProgram("phonerun-tool", {"funnel"}).status, 0) << "no file is a usage error";
  EXPECT_NE(phonerun_test::RunProgram("phonerun-tool", {"funnel", Dir() + "/missing.jsonl", "--out", out}).status, 0);
}

}  // namespace
