// hold_display PIDFILE: keeps one connection to the X display ($DISPLAY) open in
// the background while the tests run, then returns. Xvfb resets when its last
// client goes and drops whatever connects meanwhile, so window tests that come and
// go in parallel would now and then find no display; with this client there is
// always one. The holder goes when PIDFILE no longer names it (the suite's last
// step removes it), when the display goes, or after two hours at most.
// Without $DISPLAY there is nothing to hold: it returns at once.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

bool StillNamed(const char* pidFile) {
    std::ifstream in(pidFile);
    long pid = 0;
    return in >> pid && pid == static_cast<long>(::getpid());
}

// A dropped connection (the server reset while it was being made, or the server
// went away) ends the holder.
int Dropped(Display*) { std::_Exit(3); }

// The child: connects, makes one round trip (a connection made while the server
// was resetting is dropped before it gets any answer), tells the parent, holds.
[[noreturn]] void Hold(const char* pidFile, int tell) {
    ::setsid();
    if (const int null = ::open("/dev/null", O_RDWR); null >= 0) {
        // The tests' output pipes are not this process's to keep open.
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (null > STDERR_FILENO) ::close(null);
    }
    XSetIOErrorHandler(Dropped);
    Display* display = XOpenDisplay(nullptr);
    if (!display) std::_Exit(1);
    XSync(display, False);
    const char ok = 1;
    if (::write(tell, &ok, 1) != 1) std::_Exit(1);
    ::close(tell);
    // The parent writes the pid file after the byte: wait for it, then hold while it names this process.
    for (int i = 0; i < 50 && !StillNamed(pidFile); ++i) ::usleep(100 * 1000);
    for (int i = 0; i < 2 * 60 * 60 * 5 && StillNamed(pidFile); ++i) {
        XSync(display, True);  // and drops any events
        ::usleep(200 * 1000);
    }
    XCloseDisplay(display);
    std::_Exit(0);
}

// A holder that is connected, or -1 after `tries` attempts.
pid_t StartHolder(const char* pidFile, int tries) {
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt) ::usleep(100 * 1000);
        int fds[2];
        if (::pipe(fds) != 0) return -1;
        const pid_t child = ::fork();
        if (child < 0) return -1;
        if (child == 0) {
            ::close(fds[0]);
            Hold(pidFile, fds[1]);
        }
        ::close(fds[1]);
        char ok = 0;
        const bool heard = ::read(fds[0], &ok, 1) == 1 && ok == 1;
        ::close(fds[0]);
        if (heard) return child;
        ::waitpid(child, nullptr, 0);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hold_display PIDFILE\n");
        return 2;
    }
    const char* pidFile = argv[1];
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        std::remove(pidFile);
        std::printf("no DISPLAY: nothing to hold\n");
        return 0;
    }
    const pid_t holder = StartHolder(pidFile, 20);
    if (holder < 0) {
        std::remove(pidFile);
        // Not a failure of the suite: the window tests say for themselves what they lack.
        std::printf("the display %s could not be opened: nothing held\n", name);
        return 0;
    }
    std::ofstream(pidFile) << holder << "\n";
    std::printf("holding the display %s (pid %d)\n", name, static_cast<int>(holder));
    return 0;
}
