#pragma once
// The object tags the game reacts to. The tag string on the object stays the name scenes and tools use;
// contact handlers switch on the kind instead of comparing strings one by one.
#include <cstdint>
#include <string_view>

namespace game {

enum class Tag : uint8_t {
    Other,  // any tag the game does not react to, "Untagged" among them
    Player,
    Enemy,
    Dead,
    PlayerBullet,
    EnemyBullet,
    Shield,
    Envi,
    DmgZone,
    Mine,
    Coin,
    FireBall,
    Meteor,
    Riffle,
};

inline constexpr struct {
    std::string_view name;
    Tag tag;
} kTagNames[] = {
    {"Player", Tag::Player},
    {"Enemy", Tag::Enemy},
    {"Dead", Tag::Dead},
    {"PlayerBullet", Tag::PlayerBullet},
    {"EnemyBullet", Tag::EnemyBullet},
    {"Shield", Tag::Shield},
    {"Envi", Tag::Envi},
    {"DmgZone", Tag::DmgZone},
    {"Mine", Tag::Mine},
    {"Coin", Tag::Coin},
    {"FireBall", Tag::FireBall},
    {"Meteor", Tag::Meteor},
    {"Riffle", Tag::Riffle},
};

constexpr Tag TagOf(std::string_view name) {
    for (const auto& t : kTagNames)
        if (t.name == name) return t.tag;
    return Tag::Other;
}

}  // namespace game
