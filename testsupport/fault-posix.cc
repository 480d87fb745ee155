// Runs with a file size limit, set in the child before the program starts.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "testsupport/fault.h"

namespace e2e {

bool FileSizeLimitsWork() { return true; }

RunResult RunWithFileSizeLimit(const WorkDir& dir, const std::string& program, long long limit,
                               const std::vector<std::string>& args, const std::string& input) {
  const std::string in_path = dir.root() + "-limited.in";  // beside the folder, never in it
  {
    std::ofstream in(in_path, std::ios::binary | std::ios::trunc);
    in.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  std::vector<std::string> argv_text{ProgramPath(program)};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // These pointers lead into argv_text, which must stay unchanged until execv(); the null pointer
  // ends the list for it.
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(&arg[0]);
  argv.push_back(nullptr);

  RunResult result;
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0) return result;
  if (pipe(err_pipe) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return result;
  }
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(in_path.c_str(), O_RDONLY);
    if (in < 0 || chdir(dir.root().c_str()) != 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    close(in);
    close(out_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[0]);
    close(err_pipe[1]);
    // An ignored signal stays ignored across execv(), so the default action is set here whatever
    // the parent had.
    signal(SIGXFSZ, SIG_DFL);
    struct rlimit rl;
    getrlimit(RLIMIT_FSIZE, &rl);
    // Only the soft limit changes; the hard one is passed back as read. The limit survives execv()
    // and passes on to programs started from there.
    rl.rlim_cur = static_cast<rlim_t>(limit);
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // If the parent kept a write end open, read() would never report the end of that stream and the
  // loop below would not finish.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (pid > 0) {
    // Both streams are read as they come, so that neither pipe fills up.
    struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open_streams = 2;
    while (open_streams > 0) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (int i = 0; i < 2; ++i) {
        // POLLHUP counts as readable because bytes may still wait in a pipe whose writers have
        // gone; read() gives 0 once it is empty.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          texts[i]->append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          // poll() passes over a negative descriptor; the pipe itself is closed after the loop.
          fds[i].fd = -1;
          --open_streams;
        }
      }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // -1 stands for a program killed by a signal and for status 127, which the child returns when
    // it can't start the program.
    result.exit_code = WIFEXITED(status) && WEXITSTATUS(status) != 127 ? WEXITSTATUS(status) : -1;
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  unlink(in_path.c_str());
  return result;
}

}  // namespace e2e
