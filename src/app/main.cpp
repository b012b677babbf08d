// The game's executable: command line, profile commands, and the headless and windowed main loops.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/profile_cli.h"
#include "app/report.h"
#include "app/run.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "scenes/art.h"
#include "scenes/game_scenes.h"
#include "shell/notice.h"

// Sorts the command line into an early exit or a run of the game. A bad argument or an unknown
// scene ends with status 2, help and version with 0, and a profile command with its own status
// before a single scene is registered. Registration has to come before HasScene, which decides
// whether the chosen first scene is accepted.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto opt = game::ParseOptions(args, error);
    if (!opt) {
        std::fprintf(stderr, "tanks: %s\n", error.c_str());
        return 2;
    }
    if (opt->help) {
        std::fputs(game::UsageText(), stdout);
        std::string names;
        for (const std::string& n : game::GameSceneNames()) names += (names.empty() ? "" : ", ") + n;
        std::printf("scenes: %s\n", names.c_str());
        return 0;
    }
    if (opt->version) {
        std::printf("tanks %s\n", TANKS_VERSION);
        return 0;
    }
    std::string profilePath = opt->profilePath.empty() ? eng::ProfileStore::DefaultPath() : opt->profilePath;
    // Without --profile the path is already the default one here, so the command edits the same
    // file a plain run opens.
    if (opt->profileCommand) return RunProfileCommand(opt->profileArgs, profilePath);

    game::RegisterAllScenes();
    std::string first = opt->scene.empty() ? game::FirstScene() : opt->scene;
    if (!eng::Engine::HasScene(first)) {
        std::fprintf(stderr, "tanks: unknown scene \"%s\"\n", first.c_str());
        return 2;
    }
    return game::Run(*opt, profilePath, first);
}
