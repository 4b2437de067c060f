#include "platform/terminal.hpp"

#include "platform/descriptor.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace nivex::platform {

namespace {

// The terminal's own settings while a key wait has it in key mode, and whether
// it is in key mode now. Signal handlers read and change both, always with
// every other signal held off.
termios line_settings;
volatile std::sig_atomic_t in_key_mode = 0;

// What each signal did before the wait took it over; `taken` marks the ones
// the wait handles.
struct sigaction before_wait[NSIG];
bool taken[NSIG];
struct sigaction continue_before_wait;
sigset_t mask_before_wait;

bool stops_the_process(int signal_number) {
    return signal_number == SIGTSTP || signal_number == SIGTTIN || signal_number == SIGTTOU;
}

// Signals whose default action leaves the process running, and those no
// process can catch: nothing to put back for them.
bool leaves_the_terminal_alone(int signal_number) {
    switch (signal_number) {
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
    case SIGCONT:
    case SIGKILL:
    case SIGSTOP:
        return true;
    default:
        return false;
    }
}

// A background process that sets the terminal would be stopped by SIGTTOU;
// with it held off, the setting simply happens.
void set_terminal(const termios& settings) {
    sigset_t ttou, before;
    ::sigemptyset(&ttou);
    ::sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, &before);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Only while the wait owns the terminal: from the background, a key mode
// would be forced on the shell in front.
bool in_background() {
    const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
    return foreground > 0 && foreground != ::getpgrp();
}

// The settings are read afresh each time, so whatever was changed while the
// process was stopped is what comes back afterwards.
void enter_key_mode() {
    if (in_key_mode || in_background()) return;
    termios now;
    if (::tcgetattr(STDIN_FILENO, &now) != 0) return;
    line_settings = now;
    termios keys = now;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    in_key_mode = 1;
    set_terminal(keys);
}

void leave_key_mode() {
    if (!in_key_mode) return;
    in_key_mode = 0;
    set_terminal(line_settings);
}

void put_back_actions() {
    for (int s = 1; s < NSIG; ++s)
        if (taken[s]) ::sigaction(s, &before_wait[s], nullptr);
}

void take_default_action(int signal_number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigaction(signal_number, &action, nullptr);
}

void take_over_actions();

// The terminal is put back first; then the signal does what it would have
// done without the wait, so the exit status is that of death by it.
void restore_then_end(int signal_number) {
    leave_key_mode();
    take_default_action(signal_number);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal_number);
    ::_exit(128 + signal_number);
}

// While stopped, every signal acts as it would without the wait: the
// terminal is already back, so a kill ends the process at once.
void restore_then_stop(int signal_number) {
    const int saved_errno = errno;
    leave_key_mode();
    put_back_actions();
    take_default_action(signal_number);
    sigset_t in_handler;
    ::sigprocmask(SIG_SETMASK, &mask_before_wait, &in_handler);
    ::raise(signal_number);
    ::sigprocmask(SIG_SETMASK, &in_handler, nullptr);
    // An orphaned process group is not stopped and gets no SIGCONT: the wait
    // goes on here either way.
    take_over_actions();
    enter_key_mode();
    errno = saved_errno;
}

void resume_key_mode(int) {
    const int saved_errno = errno;
    take_over_actions();
    enter_key_mode();
    errno = saved_errno;
}

struct sigaction handler_action(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    ::sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return action;
}

void take_over_actions() {
    const struct sigaction to_end = handler_action(restore_then_end);
    const struct sigaction to_stop = handler_action(restore_then_stop);
    for (int s = 1; s < NSIG; ++s)
        if (taken[s]) ::sigaction(s, stops_the_process(s) ? &to_stop : &to_end, nullptr);
}

// A signal the caller chose to ignore stays ignored; one that cannot be
// asked about (glibc keeps a few for itself) is left alone.
void choose_signals() {
    for (int s = 1; s < NSIG; ++s) {
        taken[s] = !leaves_the_terminal_alone(s) && ::sigaction(s, nullptr, &before_wait[s]) == 0 &&
                   before_wait[s].sa_handler != SIG_IGN;
    }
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
    termios probe;
    if (::tcgetattr(STDIN_FILENO, &probe) != 0) {
        read_one_byte();
        return;
    }
    // Everything held off while the handlers and the key mode change hands.
    sigset_t all;
    ::sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &mask_before_wait);
    choose_signals();
    take_over_actions();
    const struct sigaction on_continue = handler_action(resume_key_mode);
    ::sigaction(SIGCONT, &on_continue, &continue_before_wait);
    enter_key_mode();
    ::sigprocmask(SIG_SETMASK, &mask_before_wait, nullptr);
    read_one_byte();
    ::sigprocmask(SIG_BLOCK, &all, nullptr);
    leave_key_mode();
    put_back_actions();
    ::sigaction(SIGCONT, &continue_before_wait, nullptr);
    ::sigprocmask(SIG_SETMASK, &mask_before_wait, nullptr);
}

std::optional<ScreenSize> output_screen_size() {
    if (!::isatty(STDOUT_FILENO)) return std::nullopt;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return ScreenSize{0, 0};
    return ScreenSize{size.ws_row, size.ws_col};
}

void blank_screen() {
    const int tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return;
    write_all(tty, "\x1b[H\x1b[2J");
    ::close(tty);
}

} // namespace nivex::platform
