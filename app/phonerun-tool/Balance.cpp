/*
 * Plays a range of levels through child processes and boils their printed lines down to win rates,
 * times and stopping places. Balance queues one job per level and player, and Start forks each one
 * with its standard output on a pipe. A single poll loop gathers the text, and Parse reads a job's
 * text only once its pipe has ended. The tallies then become the CSV, the console summary and the
 * input of the plotting script.
 */
#include "Balance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/platform/CommandLine.h"

namespace phonerun_tool {

namespace {

constexpr const char* kBalanceUsage = "usage: phonerun-tool balance [--levels A-B] [--runs N] [--out DIR] [--workers W]";
constexpr const char* kBalancePlayers[] = {"novice", "casual", "expert"};
constexpr int BALANCE_MAX_LEVEL = 100000;

// Start fills pid and fd in the parent; out grows piece by piece until the pipe ends, since one
// read may stop in the middle of a line.
struct Job {
  int level = 0;
  const char* player = nullptr;
  pid_t pid = -1;
  int fd = -1;
  std::string out;
};

// winTimes holds one entry per win. lossZ can be shorter than the number of losses, because a run
// that never started prints no stopping place.
struct Tally {
  int runs = 0, wins = 0;
  std::vector<float> winTimes;
  std::vector<float> lossZ;
  std::map<std::string, int> taps;
};

// One run's lines from `autoplay`: "level 3: win in 18.40 s, apps BtFire x2, hash ..."
// and, when it was not won, "  the phone stopped at x 0.50, z 140.2".
void Parse(const std::string& text, Tally& t) {
  std::istringstream in(text);
  std::string line;
  // Ties a stop line to the loss before it; once used it is cleared, so one loss adds at most one
  // place.
  bool lastLost = false;
  while (std::getline(in, line)) {
    int level = 0;
    char end[16] = {};
    float seconds = 0, x = 0, z = 0;
    if (std::sscanf(line.c_str(), "level %d: %15s in %f s", &level, end, &seconds) == 3) {
      ++t.runs;
      lastLost = std::strcmp(end, "win") != 0;
      if (!lastLost) {
        ++t.wins;
        t.winTimes.push_back(seconds);
      }
      const size_t a = line.find(", apps "), h = line.find(", hash ");
      // The 7 is the length of ", apps ". From "apps BtFire x2, hash" the piece "BtFire x2" is
      // left, which adds 2 to BtFire.
      if (a != std::string::npos && h != std::string::npos && h > a) {
        std::istringstream apps(line.substr(a + 7, h - a - 7));
        std::string item;
        while (std::getline(apps, item, ',')) {
          std::istringstream one(item);
          std::string name, count;
          if (one >> name >> count && name != "none" && count.size() > 1 && count[0] == 'x')
            t.taps[name] += std::atoi(count.c_str() + 1);
        }
      }
    } else if (lastLost && std::sscanf(line.c_str(), "  the phone stopped at x %f, z %f", &x, &z) == 2) {
      t.lossZ.push_back(z);
      lastLost = false;
    }
  }
}

// Takes a copy, so sorting leaves the caller's order alone. It interpolates between neighbours:
// for 10, 20, 30, 40 and q 0.5, at is 1.5 and the result 25. A level with no wins gives 0.
float Quantile(std::vector<float> v, float q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const float at = q * static_cast<float>(v.size() - 1);
  const size_t i = static_cast<size_t>(at);
  const float f = at - static_cast<float>(i);
  return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

// True means only that the fork worked. A program that fails to execute shows up later as exit
// status 127 with no runs played.
bool Start(Job& j, const char* self, int runs) {
  int p[2];
  if (pipe(p) != 0) return false;
  const std::string level = std::to_string(j.level), n = std::to_string(runs);
  const pid_t pid = fork();
  if (pid < 0) {
    close(p[0]);
    close(p[1]);
    return false;
  }
  if (pid == 0) {
    dup2(p[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);  // the workers' warnings (no sound card) would bury the bar
    close(p[0]);
    close(p[1]);
    // The seed is fixed at 1, so each job plays seeds 1 to N and players and levels are compared
    // over the same seeds.
    execl(self, self, "autoplay", "--level", level.c_str(), "--player", j.player, "--seed", "1", "--runs", n.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent must drop its write end: while any copy is open the read never reports the end, and
  // workers forked later would inherit it too.
  close(p[1]);
  j.pid = pid;
  j.fd = p[0];
  return true;
}

void Bar(int done, int total) {
  constexpr int WIDTH = 30;
  // Integer division rounds down: 40 of 120 jobs fills 10 of the 30 places.
  const int filled = total ? done * WIDTH / total : WIDTH;
  std::fprintf(stderr, "\rbalance [%s%s] %d/%d", std::string(filled, '#').c_str(), std::string(WIDTH - filled, '.').c_str(),
               done, total);
  std::fflush(stderr);
}

}  // namespace

// Lost runs alone still return 0; 1 means the folder, the CSV, the charts or at least one job
// failed.
int Balance(const std::vector<std::string_view>& args, const char* self) {
  std::string range = "1-40", out = "balance-out";
  int runs = 50, workers = 3;
  engine::CommandLine cl("phonerun-tool balance", kBalanceUsage, args);
  while (cl.Next()) {
    if (cl.Is("--levels")) cl.Text(range);
    else if (cl.Is("--runs")) cl.Int(runs, 1, 10000);
    else if (cl.Is("--out")) cl.Text(out);
    else if (cl.Is("--workers")) cl.Int(workers, 1, 64);
    else cl.Unknown();
  }
  int first = 0, last = 0;
  // Catches trailing text: "1-40x" converts three fields instead of two and is refused.
  char tail = 0;
  if (!cl.failed() && (std::sscanf(range.c_str(), "%d-%d%c", &first, &last, &tail) != 2 || first < 1 || last < first ||
                       last > BALANCE_MAX_LEVEL))
    cl.Fail("--levels: a range of levels such as 1-40, not " + range);
  if (!cl.failed() && out.empty()) cl.Fail("--out: a folder is required");
  if (cl.failed()) return engine::CommandLine::kBadUsage;
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "phonerun-tool balance: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }

  std::vector<Job> todo;
  for (int l = first; l <= last; ++l)
    for (const char* p : kBalancePlayers) {
      Job j;
      j.level = l;
      j.player = p;
      todo.push_back(j);
    }
  // Sorted by level, then player name, so CSV rows don't depend on which worker ends first.
  std::map<std::pair<int, std::string>, Tally> tallies;
  std::vector<Job> running;
  size_t next = 0;
  int done = 0, failed = 0;
  const int total = static_cast<int>(todo.size());
  Bar(0, total);
  while (next < todo.size() || !running.empty()) {
    while (next < todo.size() && static_cast<int>(running.size()) < workers) {
      Job j = todo[next++];
      if (!Start(j, self, runs)) {
        std::fprintf(stderr, "\nphonerun-tool balance: could not start a worker: %s\n", std::strerror(errno));
        ++failed;
        // Counted as done as well, so the bar still reaches the total.
        ++done;
        continue;
      }
      running.push_back(std::move(j));
    }
    // Rebuilt on every pass in the order of running, so index i means the same job in both.
    std::vector<pollfd> fds;
    for (const Job& j : running) fds.push_back({j.fd, POLLIN, 0});
    // With nothing to watch, a poll without a timeout would wait forever.
    if (fds.empty()) break;
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    // Goes backwards because erasing entry i shifts only later ones, which were already handled.
    for (size_t i = running.size(); i-- > 0;) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Job& j = running[i];
      char buf[4096];
      const ssize_t n = read(j.fd, buf, sizeof buf);
      // One read per ready pipe and pass keeps a talkative worker from holding up the others. Zero
      // or an error falls through and finishes the job.
      if (n > 0) {
        j.out.append(buf, static_cast<size_t>(n));
        continue;
      }
      close(j.fd);
      int status = 0;
      waitpid(j.pid, &status, 0);
      // Each level and player pair is queued once, so this tally starts empty and its runs can be
      // checked against the number asked for.
      Tally& t = tallies[{j.level, j.player}];
      Parse(j.out, t);
      // Exit status 1 only says a run was lost; anything else is a worker that broke.
      if (!WIFEXITED(status) || WEXITSTATUS(status) > 1 || t.runs != runs) {
        std::fprintf(stderr, "\nphonerun-tool balance: level %d as %s: the worker played %d of %d runs\n", j.level,
                     j.player, t.runs, runs);
        ++failed;
      }
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      Bar(++done, total);
    }
  }
  std::fprintf(stderr, "\n");

  const std::string csv = out + "/balance.csv";
  std::ofstream f(csv);
  f << "level,player,runs,wins,win_rate,median_s,p10_s,p90_s,apps,loss_z\n";
  char num[64];
  for (const auto& [key, t] : tallies) {
    f << key.first << ',' << key.second << ',' << t.runs << ',' << t.wins << ',';
    std::snprintf(num, sizeof num, "%.3f,%.2f,%.2f,%.2f", t.runs ? static_cast<float>(t.wins) / t.runs : 0.0f,
                  Quantile(t.winTimes, 0.5f), Quantile(t.winTimes, 0.1f), Quantile(t.winTimes, 0.9f));
    f << num << ',';
    bool firstApp = true;
    // Semicolons here and spaces between the loss places keep both lists inside one
    // comma-separated column, as in "BtElec:1;BtFire:2".
    for (const auto& [app, n] : t.taps) f << (firstApp ? "" : ";") << app << ':' << n, firstApp = false;
    f << ',';
    for (size_t i = 0; i < t.lossZ.size(); ++i) {
      std::snprintf(num, sizeof num, "%s%.0f", i ? " " : "", t.lossZ[i]);
      f << num;
    }
    f << '\n';
  }
  // Closed before the test because buffered rows may fail only when flushed; a file that never
  // opened is caught here too.
  f.close();
  if (!f) {
    std::fprintf(stderr, "phonerun-tool balance: could not write %s\n", csv.c_str());
    return 1;
  }
  std::printf("balance: %d levels x %zu players x %d runs: %s\n", last - first + 1, std::size(kBalancePlayers), runs,
              csv.c_str());
  for (const auto& [key, t] : tallies)
    std::printf("  level %d %-6s %3d/%d won\n", key.first, key.second.c_str(), t.wins, t.runs);

  // The charts: drawn by the plotting script, run as a program of its own (no shell).
  const std::string script = std::string(PHONERUN_ASSETS_DIR) + "/../tools/balance/plot.py";
  const pid_t pid = fork();
  if (pid == 0) {
    // Debian's own python3 first: its matplotlib is the one scripts/setup.sh installs.
    execl("/usr/bin/python3", "python3", script.c_str(), csv.c_str(), out.c_str(), static_cast<char*>(nullptr));
    // Reached only when the first exec failed, since a successful one does not return.
    execlp("python3", "python3", script.c_str(), csv.c_str(), out.c_str(), static_cast<char*>(nullptr));
    // Leaves without flushing, so summary lines still buffered from the parent are not printed
    // twice.
    _exit(127);
  }
  int status = 0;
  // pid is tested first because waitpid with -1 would wait for any child.
  if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "phonerun-tool balance: the charts were not drawn (python3 %s); the CSV is kept\n",
                 script.c_str());
    return 1;
  }
  std::printf("balance: %s/balance.html\n", out.c_str());
  return failed ? 1 : 0;
}

}  // namespace phonerun_tool
