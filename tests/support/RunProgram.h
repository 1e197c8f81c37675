// Runs one of the built programs (build/bin/<name>) with an argument vector and extra
// environment, and gives back its exit status and what it printed. For the tests
// that pin what a user sees at the command line.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

extern char** environ;

namespace phonerun_test {

struct ProgramResult {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

inline ProgramResult RunProgram(const std::string& name, const std::vector<std::string>& args,
                                const std::vector<std::string>& extraEnv = {}) {
  ProgramResult r;
  char dirTemplate[] = "/tmp/phonerun-run-XXXXXX";
  if (!mkdtemp(dirTemplate)) return r;
  const std::string dir = dirTemplate;
  const std::string outPath = dir + "/out", errPath = dir + "/err";
  const std::string program = std::string(PHONERUN_BIN_DIR) + "/" + name;

  // The programs' saves go to a folder of this run, never the user's; `extraEnv`
  // replaces variables of the same name.
  std::vector<std::string> overrides = extraEnv;
  auto overridden = [&](std::string_view entry) {
    for (const std::string& o : overrides)
      if (entry.substr(0, entry.find('=') + 1) == std::string_view(o).substr(0, o.find('=') + 1)) return true;
    return false;
  };
  if (!overridden("PHONERUN_DATA_DIR=")) overrides.push_back("PHONERUN_DATA_DIR=" + dir + "/data");
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!overridden(*e)) env.emplace_back(*e);
  env.insert(env.end(), overrides.begin(), overrides.end());
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  }
  auto slurp = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  r.out = slurp(outPath);
  r.err = slurp(errPath);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return r;
}

}  // namespace phonerun_test
