#pragma once
// What the battle scene's builder files share: the field's bounds, small object helpers, the templates and
// the pieces each file builds.
#include <array>
#include <string>

#include "battle/battle_controller.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "scenes/battle_fx.h"
#include "scenes/scene_parts.h"

namespace game::battle_build {

using eng::Color;
using eng::GameObject;
using eng::Sprites;
using eng::Template;
using eng::Vec2;
using eng::Vec3;

inline const char* const kBiomeNames[kBiomeCount] = {"forest", "desert", "jungle", "deadland", "snow", "lava"};
inline const char* const kSetNames[5] = {"forest", "desert", "gray", "snow", "lava"};

// Field bounds: the lanes run from about y = -3.1 to 2.4.
inline constexpr float kFieldTop = 3.3f;
inline constexpr float kFieldBottom = -4.0f;
// Sprites sorted by height get -20 * 10 orders per unit up the field (about -480 at the top lane): the
// backdrop and the marks on the ground stay below all of them.
inline constexpr int kBackOrder = -2000;

using scenes::AddBox;
using scenes::AddSprite;

// Templates live as long as the program: scenes refer to them by pointer.
struct Templates {
    std::array<Template, kBiomeCount> envi, limitsUp, limitsDown;
    std::array<std::array<Template, 3>, 5> enemies;
    std::array<std::array<Template, 2>, 5> towers;
    std::array<Template, 5> bosses;
    Template gaubiza;  // the howitzer strike of towers and armed units
    Template mine, coin, heal, extraHeal, barrier, hitText, healText, bullet, extraBullet, rifle;
    // Loot the enemies drop (one pickup each) and the enemies' shell.
    Template coinDrop, gems, parts, energy, enemyBullet;
    Template fireBall, meteor;  // the ability projectiles
};

Templates& GetTemplates();

// What the HUD builder hands to the wiring of the scene.
struct Hud {
    eng::Ref<GameObject> canvas;
    eng::Ref<eng::Image> hpFill, energyFill, progressFill, shootFill, abilityFill, abilityIcon;
    eng::Ref<eng::Text> hpTxt;
    eng::Ref<eng::Button> shoot, ability, pause;
    eng::Ref<eng::VirtualJoystick> stick;
    eng::Ref<GameObject> demoStick, tutorialMove, tutorialAbility, moveNextArrow;
    eng::Ref<GameObject> pops, skillCanvas;
};

// Effects (battle_fx.cpp): a plain one to set up, or one made from a look.
eng::ParticleEffect* AddEffect(eng::Scene& s, GameObject* parent, const std::string& name, Vec3 local);
eng::ParticleEffect* AddFx(eng::Scene& s, GameObject* parent, const std::string& name, const FxLook& look,
                           Vec3 local = {});
void Explosion(eng::ParticleEffect* p);
void Sparks(eng::ParticleEffect* p, Color c);
eng::ParticleEffect* PickupSparkle(eng::Scene& s, GameObject* root, Color c);
eng::ParticleEffect* Burst(eng::Scene& s, GameObject* parent, const char* name, const char* sprite, Color from,
                           Color to, int count, float speed, float life, float size0, float size1);
eng::ParticleEffect* Wreck(eng::Scene& s, GameObject* parent, float scale);
eng::ParticleEffect* Trail(eng::Scene& s, GameObject* root, const char* sprite, Color from, Color to, float rate,
                           float life, float size0, float size1);

// The world and the looks (battle_looks.cpp).
void BuildBackgrounds(eng::Scene& s, GameObject* holder, GameObject* cam);
GameObject* BuildTankBody(eng::Scene& s, GameObject* holder, int i);
void BuildAbilityLooks(eng::Scene& s, BattleController* bc, GameObject* tank, GameObject* holder, GameObject* camObj,
                       GameObject* audio);

// The HUD and the pop-ups (battle_hud.cpp).
Hud BuildHud(eng::Scene& s);
void BuildEndPopUps(eng::Scene& s, GameObject* pops, BattleController* bc, eng::Button* pauseBtn);
void BuildSkillPopUp(eng::Scene& s, GameObject* popUp, GameObject* hud, BattleController* bc);

}  // namespace game::battle_build
