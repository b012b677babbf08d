// Start-up: from exec to the game's first menu frame, beside an empty window's first frame, both measured in
// this run as separate processes and at the same point. The game runs `--seconds 0 --screenshot`: it draws
// its first frame, reads it back, saves it and exits; the empty window (this program with --empty-window
// DIR) clears, reads the whole frame back as the game does, makes a file in DIR and exits. The headline is
// exec to that first file (the frame drawn and read back, before any PNG is encoded); exec to exit,
// teardown and encoding included, stands beside it, and so does a build's first start, before the game has
// cached its painted art. Needs a display (make bench under Xvfb, or a desktop); without one it says so and
// exits 0. Options: --game PATH (another build of the game).
#include <GLES2/gl2.h>
#include <GLFW/glfw3.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

int EmptyWindow(const char* dir) {
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    GLFWwindow* w = glfwCreateWindow(1280, 720, "empty", nullptr, nullptr);
    if (!w) {
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(w);
    glClearColor(0.1f, 0.2f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(w);
    // The whole frame read back, as the game reads its screenshot: the same work up to the same point.
    std::vector<unsigned char> px(1280u * 720u * 4u);
    glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Where the game opens its screenshot: the moment both are timed to.
    if (dir) {
        const int f = open((std::string(dir) + "/drawn").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (f >= 0) close(f);
    }
    glfwDestroyWindow(w);
    glfwTerminate();
    return 0;
}

// Milliseconds from spawn to exit, or -1 when the program failed; with watchDir, *created gets the
// milliseconds to the first file made in it (-1 when none was).
double Run(const std::vector<std::string>& args, const std::string& watchDir = {}, double* created = nullptr) {
    int watch = -1;
    if (!watchDir.empty()) {
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch >= 0 && inotify_add_watch(watch, watchDir.c_str(), IN_CREATE) < 0) close(watch), watch = -1;
    }
    if (created) *created = -1;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    auto t0 = std::chrono::steady_clock::now();
    // The game's audio complaints on a machine without a sound card are no part of the figure.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    auto since = [&t0] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); };
    if (rc != 0) {
        if (watch >= 0) close(watch);
        return -1;
    }
    int status = 0;
    for (bool exited = false; !exited;) {
        if (watch >= 0 && created && *created < 0) {
            pollfd p{watch, POLLIN, 0};
            if (poll(&p, 1, 5) > 0) {
                char buf[4096];
                if (read(watch, buf, sizeof buf) > 0) *created = since();
            }
        }
        const pid_t got = waitpid(pid, &status, watch >= 0 && created && *created < 0 ? WNOHANG : 0);
        if (got == pid) exited = true;
        else if (got < 0) break;
    }
    if (watch >= 0) close(watch);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return since();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--empty-window") return EmptyWindow(argc > 2 ? argv[2] : nullptr);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("startup_bench: no display, skipped (run it under xvfb-run -a)\n");
        return 0;
    }
    std::string self = argv[0];
    std::string dir = self.substr(0, self.find_last_of('/') + 1);
    // The game beside the benchmarks, or the one named by --game PATH (to compare two builds).
    std::string gamePath = argc > 2 && std::string(argv[1]) == "--game" ? argv[2] : dir + "../tanks";
    char tmpl[] = "/tmp/startup-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    std::string tmp = tmpl;
    const int runs = 7;
    std::vector<double> empty, emptyDrawn, menu, drawn, coldMenu, coldDrawn;
    const std::string shots = tmp + "/shots";
    // The game's cache of painted art lives in the user's cache folder: here one of the bench's own, made
    // once before the figures (every start after a build's first), and an empty one each time (the first).
    const std::string warm = tmp + "/cache";
    auto game = [&](int i, const std::string& cache, std::vector<double>& exit, std::vector<double>& drawnAt) {
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        // A fresh profile each time: the first start of a new player, the one that matters most.
        std::string prof = tmp + "/p" + std::to_string(i) + ".db";
        std::filesystem::create_directory(shots);
        double d = -1;
        double g = Run({gamePath, "--profile", prof, "--scene", "Menu", "--screen", "1280x720", "--seconds", "0",
                        "--screenshot", shots + "/menu.png"},
                       shots, &d);
        std::filesystem::remove_all(shots);
        std::filesystem::remove(prof);
        if (g >= 0) exit.push_back(g);
        if (d >= 0) drawnAt.push_back(d);
        return g >= 0;
    };
    std::vector<double> ignored;
    bool ok = game(-1, warm, ignored, ignored);
    for (int i = 0; ok && i < runs; ++i) {
        std::filesystem::create_directory(shots);
        double ed = -1;
        double e = Run({self, "--empty-window", shots}, shots, &ed);
        std::filesystem::remove_all(shots);
        if (e >= 0) empty.push_back(e);
        if (ed >= 0) emptyDrawn.push_back(ed);
        const std::string cold = tmp + "/cold" + std::to_string(i);
        ok = e >= 0 && game(i, warm, menu, drawn) && game(i, cold, coldMenu, coldDrawn);
        std::filesystem::remove_all(cold);
    }
    if (!ok) {
        std::printf("startup_bench: a run failed\n");
        return 1;
    }
    double e = Median(empty), g = Median(menu), ed = Median(emptyDrawn), d = Median(drawn);
    std::printf("%-64s %10s\n", "exec to the first frame (median)", "ms");
    std::printf("%-64s %10.1f\n", "empty GLFW window, one cleared frame drawn and read back", ed);
    std::printf("%-64s %10.1f\n", "the game, first menu frame drawn and read back", d);
    std::printf("%-64s %10.2f\n", "ratio, first frame drawn (goal: under 2, the game < 400 ms)", d / ed);
    std::printf("%-64s %10.1f\n", "the game's first start of a build (art painted and cached)", Median(coldDrawn));
    std::printf("%-64s %10.1f\n", "empty GLFW window, to exit", e);
    std::printf("%-64s %10.1f\n", "the game, first menu frame saved as PNG, to exit", g);
    std::printf("%-64s %10.2f\n", "ratio to exit", g / e);
    std::printf("%-64s %10.1f\n", "the game's first start of a build, to exit", Median(coldMenu));
    std::string cleanup = "rm -rf '" + tmp + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
