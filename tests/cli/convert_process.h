#pragma once
// Runs the built kolvane-convert as a child process, with the user's configuration folder moved
// into a test folder so that a real settings file is never read.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <Magick++.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

extern char** environ;

namespace kolvane::test {

struct ProcessResult {
  int exitStatus = -1;  // 128 + signal when the child was killed
  bool killed = false;  // by a signal, as opposed to ending by itself
  std::string out;
  std::string err;
};

class ConvertProcess {
 public:
  explicit ConvertProcess(const std::filesystem::path& home) : home_(home) {}

  // Starts the program; `input` is its standard input (never a terminal).
  pid_t Start(const std::vector<std::string>& args, const std::string& input = {}) {
    WriteText(home_ / ".stdin", input);
    std::vector<std::string> argv{KOLVANE_CONVERT_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env{"HOME=" + home_.string(), "XDG_CONFIG_HOME=" + (home_ / ".config").string()};
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_CONFIG_HOME=")) env.push_back(entry);
    }
    const pid_t pid = fork();
    if (pid == 0) {
      Redirect((home_ / ".stdin").c_str(), STDIN_FILENO, O_RDONLY);
      Redirect((home_ / ".stdout").c_str(), STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
      Redirect((home_ / ".stderr").c_str(), STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
      std::vector<char*> argp, envp;
      for (std::string& a : argv) argp.push_back(a.data());
      for (std::string& e : env) envp.push_back(e.data());
      argp.push_back(nullptr);
      envp.push_back(nullptr);
      execve(argp[0], argp.data(), envp.data());
      _exit(127);
    }
    return pid;
  }

  ProcessResult Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    ProcessResult result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.killed = WIFSIGNALED(status);
    result.out = ReadText(home_ / ".stdout");
    result.err = ReadText(home_ / ".stderr");
    return result;
  }

  ProcessResult Run(const std::vector<std::string>& args, const std::string& input = {}) {
    return Wait(Start(args, input));
  }

  // The default settings file the program reads when no -s is given.
  std::filesystem::path DefaultSettingsFile() const { return home_ / ".config" / "Kolvane" / "settings.atg"; }

 private:
  static void Redirect(const char* path, int fd, int flags) {
    const int opened = open(path, flags, 0644);
    dup2(opened, fd);
    close(opened);
  }

  std::filesystem::path home_;
};

// "800x600": the size of the picture in the file.
inline std::string ImageSizeOf(const std::filesystem::path& path) {
  Magick::Image image;
  image.ping(path.string());
  return std::to_string(image.columns()) + "x" + std::to_string(image.rows());
}

}  // namespace kolvane::test
