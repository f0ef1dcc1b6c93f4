// Measures a windowed program from the outside, as a player meets it, under an X server with no
// window manager (a virtual one): the same yardstick for the game, its floors and other programs.
//   mz_xprobe [--settle S] [--drag X Y S] [--rest S] -- PROGRAM [ARGS...]
// Starts PROGRAM and prints, one figure a line:
//   first-frame MS  from the launch to the first drawing in its first large window (XDamage)
//   drag-cpu PCT    (--drag) CPU of the window's process, in % of one core, while the left button
//                   holds the point (X, Y) of the window and moves it around a circle at 60 Hz
//                   for S seconds
//   rest-cpu PCT    (--rest) the same, untouched, over S seconds
//   peak-kib K      the window's process's peak resident memory (VmHWM), just before closing
//   helpers-kib K N the peaks of the N other processes started with it (a session bus, helpers)
//   close-exit MS   from the close request (WM_DELETE_WINDOW, as a window manager sends it) to
//                   the exit of the window's process
// --settle waits S seconds after the first frame (default 2) before the rest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// CPU time of a process, every thread, in seconds (utime + stime).
double cpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(s.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; rest >> field; ++i) {
        if (i == 14) utime = std::atof(field.c_str());
        if (i == 15) {
            stime = std::atof(field.c_str());
            break;
        }
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A process that is gone or a zombie has exited.
bool exited(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t close = s.rfind(')');
    return close == std::string::npos || s.size() < close + 3 || s[close + 2] == 'Z' ||
           s[close + 2] == 'X';
}

long statusKib(pid_t pid, const char* key) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

pid_t parentOf(pid_t pid) {
    return static_cast<pid_t>(statusKib(pid, "PPid:"));
}

// Every process descended from `root`, `root` included.
std::set<pid_t> family(pid_t root) {
    std::set<pid_t> all{root};
    std::vector<pid_t> pids;
    if (DIR* d = opendir("/proc")) {
        while (dirent* e = readdir(d))
            if (const pid_t p = static_cast<pid_t>(std::atoi(e->d_name)); p > 0) pids.push_back(p);
        closedir(d);
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (pid_t p : pids)
            if (!all.count(p) && all.count(parentOf(p))) {
                all.insert(p);
                grew = true;
            }
    }
    return all;
}

pid_t windowPid(Display* d, Window w) {
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                           &data) == Success &&
        data && n == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

void sleepSeconds(double s) {
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

// Handles the events in the queue (the damage reports), so that they do not pile up.
void drain(Display* d) {
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

// A window gone before it was watched, or one that takes no drawing (input only): not the one.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    double settle = 2, dragSeconds = 0, restSeconds = 0;
    int dragX = 0, dragY = 0;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (!std::strcmp(argv[i], "--settle") && i + 1 < argc) {
            settle = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--drag") && i + 3 < argc) {
            dragX = std::atoi(argv[++i]);
            dragY = std::atoi(argv[++i]);
            dragSeconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--rest") && i + 1 < argc) {
            restSeconds = std::atof(argv[++i]);
        } else {
            break;
        }
    }
    if (i >= argc || std::strcmp(argv[i], "--") != 0 || i + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: mz_xprobe [--settle S] [--drag X Y S] [--rest S] -- PROGRAM ...\n");
        return 2;
    }
    char** program = argv + i + 1;

    Display* d = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0, a, b, c, e;
    if (!d || !XDamageQueryExtension(d, &damageEvent, &damageError) ||
        !XTestQueryExtension(d, &a, &b, &c, &e)) {
        std::fprintf(stderr, "mz_xprobe: needs an X server with DAMAGE and XTEST\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const Clock::time_point launched = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(program[0], program);
        std::perror(program[0]);
        _exit(127);
    }
    // Each top-level window is watched from its creation; the first large one to be drawn on
    // while mapped is the program's.
    std::set<Window> mapped;
    Window window = 0;
    while (!window) {
        if (msSince(launched) > 30000 || waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "mz_xprobe: no window drawn\n");
            return 1;
        }
        if (!XPending(d)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == CreateNotify && !ev.xcreatewindow.override_redirect) {
            XDamageCreate(d, ev.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (ev.type == MapNotify) {
            mapped.insert(ev.xmap.window);
        } else if (ev.type == damageEvent + XDamageNotify) {
            const auto& dn = reinterpret_cast<const XDamageNotifyEvent&>(ev);
            if (mapped.count(dn.drawable) && dn.geometry.width >= 200 && dn.geometry.height >= 200)
                window = dn.drawable;
        }
    }
    std::printf("first-frame %.1f\n", msSince(launched));
    std::fflush(stdout);
    XSelectInput(d, root, 0);
    pid_t pid = windowPid(d, window);
    if (pid <= 0) pid = child;

    sleepSeconds(settle);
    drain(d);
    if (dragSeconds > 0) {
        int x0 = 0, y0 = 0;
        Window unused;
        XTranslateCoordinates(d, window, root, dragX, dragY, &x0, &y0, &unused);
        XTestFakeMotionEvent(d, -1, x0, y0, 0);
        XTestFakeButtonEvent(d, 1, True, 0);
        XFlush(d);
        sleepSeconds(0.3);
        const double cpu0 = cpuSeconds(pid);
        const Clock::time_point start = Clock::now();
        // Round and round a circle of 60 pixels, a turn a second, one step every 60th of one.
        const int steps = static_cast<int>(std::lround(dragSeconds * 60));
        for (int k = 1; k <= steps; ++k) {
            const double t = k / 60.0;
            XTestFakeMotionEvent(
                d, -1, x0 + static_cast<int>(std::lround(60 * std::sin(2 * M_PI * t))),
                y0 - 60 + static_cast<int>(std::lround(60 * std::cos(2 * M_PI * t))), 0);
            XFlush(d);
            drain(d);
            std::this_thread::sleep_until(start + std::chrono::microseconds(1000000 * k / 60));
        }
        const double wall = msSince(start) / 1000;
        const double cpu = cpuSeconds(pid) - cpu0;
        XTestFakeMotionEvent(d, -1, x0, y0, 0);
        XTestFakeButtonEvent(d, 1, False, 0);
        XFlush(d);
        std::printf("drag-cpu %.1f\n", 100 * cpu / wall);
        std::fflush(stdout);
        sleepSeconds(1.5);
    }
    if (restSeconds > 0) {
        const double cpu0 = cpuSeconds(pid);
        const Clock::time_point start = Clock::now();
        sleepSeconds(restSeconds);
        drain(d);
        std::printf("rest-cpu %.1f\n", 100 * (cpuSeconds(pid) - cpu0) / (msSince(start) / 1000));
    }
    long helpers = 0;
    int helperCount = 0;
    for (pid_t p : family(child))
        if (p != pid && p != child) {
            helpers += statusKib(p, "VmHWM:");
            ++helperCount;
        }
    std::printf("peak-kib %ld\nhelpers-kib %ld %d\n", statusKib(pid, "VmHWM:"), helpers,
                helperCount);
    std::fflush(stdout);

    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    const Clock::time_point asked = Clock::now();
    XSendEvent(d, window, False, NoEventMask, &close);
    XFlush(d);
    while (!exited(pid)) {
        if (msSince(asked) > 10000) {
            std::fprintf(stderr, "mz_xprobe: still running 10 s after the close request\n");
            kill(child, SIGKILL);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    std::printf("close-exit %.1f\n", msSince(asked));
    // A session bus started with the program goes with it.
    for (pid_t p : family(child))
        if (p != child) kill(p, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(d);
    return 0;
}
