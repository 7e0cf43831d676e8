#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "data/const_table.hpp"
#include "engine/clock.hpp"
#include "engine/color.hpp"
#include "engine/user_args.hpp"

namespace quelmar {

struct RankDef {
    std::int64_t from = 0;
    std::string_view name{};
};

struct FactionDef {
    std::string_view key{};
    std::string_view name{};
    std::string_view base{};  // home city, or "escondida"
    std::string_view npc{};   // who speaks for it, "" for none
    Color color{};
    std::string_view desc{};
    std::string_view shop{};   // key of Factions::SHOPS, "" for none
    std::string_view mount{};  // key of Factions::MOUNTS, "" for none
    std::string_view title{};  // "" for none
    bool enemy = false;
};

struct NpcFaction {
    std::string_view npc{};
    std::string_view faction{};
};

struct FactionShop {
    std::string_view key{};
    std::span<const std::string_view> items{};
};

struct SecretBoat {
    std::string_view from{};
    std::string_view to{};
    int price = 0;
};

struct MountDef {
    std::string_view key{};
    std::string_view name{};
    int look = 0;
    Color tint{};
    bool white = false;
    int speed = 0;
    std::string_view from{};
};

// [code, label, price in "cristal_gelo"]; the code is "mount:<key>", "title:<text>" or
// "item:<key>:<count>".
struct FestivalOffer {
    std::string_view code{};
    std::string_view label{};
    int price = 0;
};

// The six factions with their ranks and rewards, the mounts and the winter festival.
class Factions {
public:
    Factions() = delete;

    static constexpr std::array<RankDef, 6> RANKS{{
        {-1000000, "Inimigo"},
        {0, "Neutro"},
        {500, "Amigável"},
        {1500, "Honrado"},
        {4000, "Reverenciado"},
        {9000, "Exaltado"},
    }};
    static constexpr std::int64_t SHOP_RANK = 1500;
    static constexpr std::int64_t MOUNT_RANK = 4000;
    static constexpr std::int64_t TITLE_RANK = 9000;
    // The king receives heroes from this standing with "coroa".
    static constexpr std::int64_t ROYAL_RANK = 500;

    static const ConstTable<FactionDef, &FactionDef::key> FACTIONS;
    static constexpr std::array<std::string_view, 6> ORDER{"coroa", "circulo", "elfos", "clas", "mare", "veu"};
    static const std::span<const NpcFaction> NPC_FACTION;
    static constexpr std::array<std::string_view, 5> VEU_MOBS{
        "Ocultista Novato", "Ocultista", "Mestre do Véu", "Morwen, a Feiticeira", "Súcubo"};
    static const ConstTable<FactionShop, &FactionShop::key> SHOPS;
    static const std::span<const SecretBoat> SECRET_BOATS;
    static const ConstTable<MountDef, &MountDef::key> MOUNTS;

    static constexpr int FESTIVAL_REGION = 7;
    static constexpr double FESTIVAL_XP = 0.15;
    static constexpr double FESTIVAL_DROP = 0.3;
    static constexpr std::string_view FESTIVAL_TOKEN = "cristal_gelo";
    static const std::span<const FestivalOffer> FESTIVAL_SHOP;

    // Lookups: an unknown key gives an empty record, "" or an empty list.
    static const FactionDef& faction(std::string_view key);
    static std::string_view npc_faction(std::string_view npc_id);
    static bool is_veu_mob(std::string_view monster);
    static std::span<const std::string_view> shop(std::string_view key);
    // The secret routes leaving this city, in order.
    static std::span<const SecretBoat> secret_boats(std::string_view city);
    static const MountDef& mount(std::string_view key);

    // Index of the last rank whose lowest value the reputation reaches (0 below all).
    static int rank_index(std::int64_t rep);
    static std::string_view rank_name(std::int64_t rep);
    // Reputation above the rank's lowest value and the rank's width; for the lowest and the
    // highest rank the reputation itself and 0.
    static std::pair<std::int64_t, std::int64_t> rank_progress(std::int64_t rep);

    // The festival runs with "--festival", all December and on 1 to 15 January.
    static bool festival_active(const UserArgs& args, const Clock& clock);
    static bool festival_on(const DateTime& date);
};

}  // namespace quelmar
