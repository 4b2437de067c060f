#include "platform/terminal.hpp"

#include "platform/descriptor.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace nivex::platform {

namespace {

// The terminal settings to put back if Ctrl-C arrives during a key wait.
termios saved_settings;
volatile std::sig_atomic_t settings_changed = 0;

constexpr int stop_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

void restore_terminal() {
    if (settings_changed) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
    settings_changed = 0;
}

void restore_and_stop(int signal_number) {
    restore_terminal();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void read_one_byte() {
    char key;
    while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
}

} // namespace

void write_stdout(std::string_view bytes) {
    write_all(STDOUT_FILENO, bytes);
}

void write_stdout_buffered(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

void read_key() {
    if (::tcgetattr(STDIN_FILENO, &saved_settings) != 0) {
        read_one_byte();
        return;
    }
    termios raw = saved_settings;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    using Handler = void (*)(int);
    Handler previous[std::size(stop_signals)];
    for (std::size_t i = 0; i < std::size(stop_signals); ++i) {
        previous[i] = std::signal(stop_signals[i], restore_and_stop);
        // A signal the caller chose to ignore stays ignored.
        if (previous[i] == SIG_IGN) std::signal(stop_signals[i], SIG_IGN);
    }
    settings_changed = 1;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    read_one_byte();
    restore_terminal();
    for (std::size_t i = 0; i < std::size(stop_signals); ++i)
        std::signal(stop_signals[i], previous[i]);
}

void blank_screen() {
    const int tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return;
    write_all(tty, "\x1b[H\x1b[2J");
    ::close(tty);
}

} // namespace nivex::platform
