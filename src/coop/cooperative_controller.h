#pragma once
// The two-player level: the tank chooser, the mines and the environment, the coins, and the finish. It sits
// on the finish object, whose trigger ends the level with a win.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/effects.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace game {

class CooperativePlayer;

class CooperativeController : public eng::Behaviour {
    ENG_BEHAVIOUR(CooperativeController)
public:
    // The level's counters; reset at every level start, so a new level never starts finished.
    static inline int kills = 0;
    static inline bool gameIsOver = false;

    eng::Ref<CooperativePlayer> pl1, pl2;
    const eng::Template* minePrefab = nullptr;
    eng::Ref<eng::Text> coinsTxt, finishCoinsTxt, finishRewardADSCoinsTxt, kilsTxt;
    std::vector<eng::Ref<eng::GameObject>> envi;
    eng::Ref<eng::AudioSource> clickSound, music, winSound, loseSound;
    eng::Ref<eng::GameObject> winImage, loseImage;
    eng::Ref<eng::GameObject> PausePopUp, tankChooserPopUp, mainCanvasHolder;
    // The finish screen, and the animator that brings it in.
    eng::Ref<eng::GameObject> finishScreen;
    eng::Ref<eng::Animator> finishAnimator;
    std::vector<eng::Ref<eng::GameObject>> tanksPl1, tanksPl2, dotsPl1, dotsPl2;
    int activeTankPl1 = 0, activeTankPl2 = 0;
    int choosenTankPl1 = 0, choosenTankPl2 = 0;
    eng::Ref<eng::GameObject> lockPl1, lockPl2;
    eng::SpriteId dotUnlocked = eng::kNoSprite, dotLocked = eng::kNoSprite;  // a dot's face by its tank's lock
    eng::Ref<eng::GameObject> soundOnImage, soundOffImage;                   // the sound button's two faces
    float mineY = 6;                         // mines lie within this distance of the middle of the field
    std::vector<eng::SpriteId> mineSprites;  // the mines' look in each environment

    // What the level came to: "playing", "win" or "lose"; and the environment drawn.
    std::string result = "playing";
    int enviIndex = -1;
    int coinCredits = 0;  // how often the level's coins went to the profile (once at most)

    void Start() override;
    void Update() override;
    void OnTriggerEnter(const eng::Contact& c) override;

    void ChangeTankPl1(int _dir);
    void ChangeTankPl2(int _dir);
    void SetTanks();
    void SetMines();
    void CreateMine(float _x);
    void AddCoins();
    void FinishLevel(bool _win);
    void Lose();
    void PauseGameOn();
    void PauseGameOff();
    void SwitchSound();

    bool choosing() const;
    bool paused() const;

private:
    void ChangeTank(int dir, int& active, int& chosen, const std::vector<eng::Ref<eng::GameObject>>& tanks,
                    const std::vector<eng::Ref<eng::GameObject>>& dots, const eng::Ref<eng::GameObject>& lock);
    void Play(const eng::Ref<eng::AudioSource>& a);
    void ShowSound();
    std::vector<eng::Ref<eng::GameObject>> mines_;
};

}  // namespace game
