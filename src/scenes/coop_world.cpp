// The two-player level is drawn as one of the classic run's four stage environments (forest, desert, snow
// and lava: the campaign's backdrops of those biomes), at this level's wider zoom.
#include "scenes/coop_world.h"

#include <string>

#include "scenes/parallax.h"
#include "scenes/scene_parts.h"

namespace game {

namespace {

constexpr float kK = 2.2f;  // the campaign's backdrop, scaled to this level's zoom
constexpr int kBack = -2000;
const char* const kBiomes[kCoopEnvironments] = {"forest", "desert", "snow", "lava"};

eng::SpriteRenderer* Sprite(eng::GameObject* o, const std::string& name, int order, eng::Vec2 size) {
    auto* r = scenes::AddSprite(o, name, order);
    r->size = size;
    return r;
}

}  // namespace

const char* CoopEnvironmentBiome(int index) { return kBiomes[index < 0 || index >= kCoopEnvironments ? 0 : index]; }

eng::GameObject* BuildCoopEnvironment(eng::Scene& s, eng::GameObject* parent, eng::GameObject* camera, int index) {
    const std::string bn = CoopEnvironmentBiome(index);
    eng::GameObject* env = s.Create("Envi_" + bn, parent);
    env->SetActive(false);
    eng::GameObject* sky = s.Create("Sky", env);
    Sprite(sky, "bg_sky_" + bn, kBack, {60 * kK, 20 * kK});
    auto* sp = sky->AddComponent<Parallax>();
    sp->cameraObj = camera;
    sp->factor = 0;
    sp->tileWidth = 60 * kK;
    sp->y = 3 * kK;
    sp->tiles = {sky};
    eng::GameObject* far = s.Create("Far", env);
    auto* fp = far->AddComponent<Parallax>();
    fp->cameraObj = camera;
    fp->factor = 0.25f;
    fp->tileWidth = 40 * kK;
    fp->y = 15.5f;
    for (int i = 0; i < 3; ++i) {
        eng::GameObject* tile = s.Create("FarTile", far);
        Sprite(tile, "bg_far_" + bn, kBack + 10, {40 * kK + 0.05f, 10 * kK});
        fp->tiles.push_back(tile);
    }
    // The ground, fixed to the world along the whole level.
    for (float x = -60; x < 340; x += 25 * kK) {
        eng::GameObject* g = s.Create("Ground", env);
        g->SetPosition({x, -3.2f, 0});
        Sprite(g, "ground_" + bn, kBack + 20, {25 * kK + 0.05f, 14 * kK});
    }
    // The field's edges: trees or rocks above, the near bank below.
    for (float x = -60; x < 340; x += 52) {
        eng::GameObject* up = s.Create("BorderUp", env);
        up->SetPosition({x, 11.6f, 0});
        Sprite(up, "border_up_" + bn, kBack + 40, {52.05f, 3.4f * 1.6f});
        eng::GameObject* down = s.Create("BorderDown", env);
        down->SetPosition({x, -12.4f, 0});
        Sprite(down, "border_down_" + bn, 600, {52.05f, 4.4f * 1.6f});
    }
    return env;
}

}  // namespace game
