/*
 * Runs a program with a given input, collects its standard output and standard error, and gives
 * back its exit status. run_command makes three pipes, has spawn start the child on their far
 * ends, closes its own copies of those ends, and lets exchange move the bytes until both outputs
 * have ended. Only then does it wait for the child.
 */
#include "platform/commands.hpp"

#include "platform/descriptor.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace nivex::platform {

namespace {

constexpr std::size_t most_output = std::size_t{1} << 20;

// Both ends of a pipe, each closed with its handle.
struct Pipe {
    FileHandle ends[2];
    Pipe() {
        int fds[2];
        // Close-on-exec keeps these descriptors out of the child, whose copies on 0 to 2 don't
        // carry the flag. On failure both handles stay unopened, which run_command tests through
        // ends[0].
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        ends[0] = FileHandle{fds[0]};
        ends[1] = FileHandle{fds[1]};
    }
    void close_end(int end) { ends[end] = FileHandle{}; }
};

// A reader that has gone must not end this process.
struct PipeSignalIgnored {
    struct sigaction before {};
    PipeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &before);
    }
    ~PipeSignalIgnored() { ::sigaction(SIGPIPE, &before, nullptr); }
    PipeSignalIgnored(const PipeSignalIgnored&) = delete;
    PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;
};

// The input written and both outputs read together, so that no pipe fills
// while another waits.
void exchange(Pipe& in, Pipe& out_pipe, Pipe& err_pipe, std::string_view input, std::string& out,
              std::string& err) {
    std::array<pollfd, 3> ends{{{in.ends[1].fd(), POLLOUT, 0},
                                {out_pipe.ends[0].fd(), POLLIN, 0},
                                {err_pipe.ends[0].fd(), POLLIN, 0}}};
    std::string* into[3] = {nullptr, &out, &err};
    if (input.empty()) {
        // Closing the write end at once gives the child end of file instead of a wait for input.
        in.close_end(1);
        ends[0].fd = -1;
    }
    while (ends[1].fd >= 0 || ends[2].fd >= 0) {
        if (::poll(ends.data(), ends.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (ends[0].fd >= 0 && ends[0].revents != 0) {
            const ssize_t put = ::write(ends[0].fd, input.data(), input.size());
            if (put > 0) input.remove_prefix(static_cast<std::size_t>(put));
            // A child that stops reading its input is no failure: the rest is dropped and its
            // outputs are still read.
            if ((put < 0 && errno != EINTR && errno != EAGAIN) || input.empty()) {
                in.close_end(1);
                ends[0].fd = -1;
            }
        }
        for (std::size_t i = 1; i < ends.size(); ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0) continue;
            char piece[4096];
            const ssize_t got = ::read(ends[i].fd, piece, sizeof piece);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                // End of file or a read error retires this entry: poll skips negative descriptors,
                // and the loop ends once both outputs are at -1.
                ends[i].fd = -1;
                continue;
            }
            // Past the limit, output is still read but dropped, so the child can't stall on a full
            // pipe. The size is tested before the append: 1048575 bytes plus a piece of 4096 gives
            // 1052671.
            if (into[i]->size() < most_output)
                into[i]->append(piece, static_cast<std::size_t>(got));
        }
    }
}

pid_t spawn(std::span<const std::string> argv, const std::string& home, Pipe& in, Pipe& out,
            Pipe& err) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, in.ends[0].fd(), 0);
    ::posix_spawn_file_actions_adddup2(&actions, out.ends[1].fd(), 1);
    ::posix_spawn_file_actions_adddup2(&actions, err.ends[1].fd(), 2);
    std::vector<char*> words;
    for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    std::string home_entry = "HOME=" + home;
    std::string path_entry = "PATH=/usr/local/bin:/usr/bin:/bin";
    std::string lang_entry = "LANG=C";
    // The child gets these three variables and nothing of this process's own environment.
    char* environment[] = {home_entry.data(), path_entry.data(), lang_entry.data(), nullptr};
    pid_t child = -1;
    if (::posix_spawnp(&child, words[0], &actions, nullptr, words.data(), environment) != 0)
        child = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    return child;
}

} // namespace

int run_command(std::span<const std::string> argv, const std::string& home, std::string_view input,
                std::string& out, std::string& err) {
    out.clear();
    err.clear();
    Pipe in;
    Pipe out_pipe;
    Pipe err_pipe;
    if (!in.ends[0] || !out_pipe.ends[0] || !err_pipe.ends[0] || argv.empty()) return -1;
    const PipeSignalIgnored ignored;
    const pid_t child = spawn(argv, home, in, out_pipe, err_pipe);
    if (child < 0) return -1;
    // While this process held a write end of an output pipe, its reader would never see end of
    // file and exchange would not return.
    in.close_end(0);
    out_pipe.close_end(1);
    err_pipe.close_end(1);
    exchange(in, out_pipe, err_pipe, input, out, err);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A child ended by a signal gives -1, as a failed start does, though `out` and `err` may then
    // hold text.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace nivex::platform
