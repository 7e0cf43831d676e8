// Persistence of a server that holds many accounts: the main loop's share of a persistence
// point (the snapshot) and the worst frame while 127 players save every 5 s through 30-s ticks,
// the writer's time per generation, and the size of the files. Run by `make bench`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/classes.hpp"
#include "data/cosmetics.hpp"
#include "data/dungeons.hpp"
#include "data/factions.hpp"
#include "data/items.hpp"
#include "data/monster_db.hpp"
#include "data/quests.hpp"
#include "engine/clock.hpp"
#include "engine/files.hpp"
#include "engine/process_memory.hpp"
#include "engine/rpc_codec.hpp"
#include "engine/rng.hpp"
#include "game/game.hpp"
#include "net/core/core_calls.hpp"
#include "net/core/net.hpp"
#include "net/fixture_map.hpp"
#include "net/quiet_server.hpp"
#include "server_frames.hpp"

namespace {

using namespace quelmar;
namespace fs = std::filesystem;
using Ms = std::chrono::duration<double, std::milli>;

using test::thread_cpu_ms;

// Also the divisor that spreads the peers over the accounts, so a run needs at least 127 accounts.
// Below that the stride accounts / PEERS is 0 and every peer would name the same account.
constexpr int PEERS = 127;
// In simulated seconds. With 127 peers this makes 25.4 saves a second, or about one save in every
// 2.4 frames.
constexpr double SAVE_EVERY = 5.0;
constexpr double RUN_SECONDS = 150.0;  // five 30-s ticks
constexpr double FRAME = 1.0 / 60.0;
// The fog cells of a hero who has walked a good part of the world, above and below ground.
constexpr int EXPLORED_CELLS = 1500;

// A hero who has done everything a player can: a full bag and full equipment of the best rarity,
// every spell of the class, every quest, monster, faction, mount, title and cosmetic.
Json fullest_honest_hero() {
    // A fixed seed gives the same rolls on each run, so the size of the hero's record stays
    // comparable between runs.
    Rng rng(3);
    Game hero;
    hero.new_game("Aventureira Completa", "guerreiro");
    hero.level = 400;
    hero.xp = Game::xp_for(400);
    hero.gold = 2'000'000'000;
    hero.promoted = true;
    hero.main_stage = 40;
    hero.play_time = 3.6e6;
    hero.pos = TilePos{10, 10, 7};
    std::vector<std::string_view> pieces;
    // Only pieces that do not stack and whose type is an equipment slot qualify, because both the
    // bag and the equipment below draw from this list.
    for (const ItemDef& item : Items::ITEMS) {
        if (!item.stack && Items::is_slot(item.type)) {
            pieces.push_back(item.key);
        }
    }
    for (std::size_t i = 0; i < hero.bag.size() && !pieces.empty(); ++i) {
        // The step of 7 mixes the kinds in neighbouring cells: with 20 pieces the bag gets pieces
        // 0, 7, 14, 1, 8 and so on. The loop condition keeps an empty list away from the modulo.
        const std::string_view key = pieces[i * 7 % pieces.size()];
        hero.bag[i] = BagEntry{std::string(key), 1, Rarity::make(key, 4, rng)};
    }
    for (const std::string_view slot : Items::SLOTS) {
        // Takes the first piece in table order whose type is this slot. A slot without a piece
        // keeps what new_game left there.
        const auto piece = std::find_if(pieces.begin(), pieces.end(),
                                        [&](std::string_view key) { return Items::get_item(key).type == slot; });
        if (piece != pieces.end()) {
            hero.equip[std::string(slot)] = std::string(*piece);
            hero.equip_extra[std::string(slot)] = Rarity::make(*piece, 4, rng);
        }
    }
    // The loop below appends, so whatever new_game put in the list would otherwise stand there
    // twice.
    hero.learned.clear();
    for (const SpellDef& spell : hero.class_data().spells) {
        hero.learned.emplace_back(spell.key);
    }
    // Bounded by both lists, since a class may have fewer spells than the hotbar has places, or
    // more.
    for (std::size_t i = 0; i < hero.hotbar.size() && i < hero.learned.size(); ++i) {
        hero.hotbar[i] = hero.learned[i];
    }
    for (const MonsterEntry& monster : MonsterDB::DEFS) {
        hero.kills[std::string(monster.name)] = 5000;
    }
    for (const QuestDef& quest : Quests::QUESTS) {
        hero.quests[std::string(quest.id)] = QuestProgress{"done", 0};
    }
    for (const DungeonDef& dungeon : Dungeons::DUNGEONS) {
        hero.bosses_killed.insert(std::string(dungeon.boss));
        hero.story_kills.insert(std::string(dungeon.boss));
        hero.boss_daily[std::string(dungeon.boss)] = "2026-01-01";
        hero.dungeon_keys.emplace_back(dungeon.key);
    }
    for (const FactionDef& faction : Factions::FACTIONS) {
        hero.rep[std::string(faction.key)] = 20000;
        if (!faction.title.empty()) {
            hero.titles.emplace_back(faction.title);
        }
    }
    for (const MountDef& mount : Factions::MOUNTS) {
        hero.mounts.emplace_back(mount.key);
    }
    for (const CosmeticDef& cosmetic : Cosmetics::ITEMS) {
        hero.owned_cosmetics.emplace_back(cosmetic.key);
    }
    for (int i = 0; i < 100; ++i) {
        hero.friends.push_back("Amiga de Longa Data " + std::to_string(i));
    }
    for (int i = 0; i < 200; ++i) {
        hero.opened.insert(std::to_string(100 + i) + "," + std::to_string(200 + i) + ",7");
    }
    for (int i = 0; i < EXPLORED_CELLS; ++i) {
        // Every fifth cell goes to floor 8 and the others to floor 7, which gives 300 and 1,200.
        // The index splits into a column and a row, so no cell repeats: i = 1234 gives x = 34 * 4
        // = 136 and y = 6 * 4 = 24 on floor 7.
        hero.explored[i % 5 == 0 ? 8 : 7].insert(CharacterRecord::cell_key(i % 200 * 4, i / 200 * 4));
    }
    return hero.to_dict();
}

// Takes the place of a network: the server still builds its outgoing calls, but none is sent, so
// the frame times hold no transport cost.
class NullSink final : public RpcSink {
public:
    bool send(int /*peer*/, const RpcCall& /*call*/, bool /*reliable*/) override { return true; }
};

// MemAvailable of /proc/meminfo in bytes; 0 where it cannot be read.
std::int64_t available_bytes() {
    // A failed read becomes an empty text, in which the search below finds nothing. The resulting
    // 0 makes the benchmark skip itself instead of loading without knowing whether the accounts
    // fit.
    const std::string text = read_file("/proc/meminfo").value_or("");
    const std::size_t at = text.find("MemAvailable:");
    // 13 is the length of the label. atoll skips the blanks after it and stops at the unit, so a
    // line with 2048 kB gives 2048 * 1024 = 2,097,152 bytes.
    return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + 13) * 1024;
}

// The accounts file as a server that has run for long finds it.
std::string accounts_text(int accounts, const Json& hero) {
    const std::string salt = "12345";
    // The hash is made from the same password that the logins send later; if the two differ, the
    // peers cannot log in.
    const Json record = {{"salt", salt}, {"hash", Net::_hash(salt, "segredo")}, {"char", hero}, {"skull", 0},
                         {"skull_until", 0.0}, {"unjust", Json::array()}, {"created", 1.7e9}};
    // Serialised once and repeated as text, so only one record exists as Json here however many
    // accounts are asked for.
    const std::string value = to_compact_json(record);
    std::string text = "{";
    for (int i = 0; i < accounts; ++i) {
        text += (i > 0 ? ",\"conta" : "\"conta") + std::to_string(i) + "\":" + value;
    }
    return text + "}";
}

void PersistManyAccounts(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    const fs::path dir = fs::temp_directory_path() / "quelmar-persist";
    fs::remove_all(dir);
    setenv("QUELMAR_USER_DIR", dir.c_str(), 1);
    const Json hero = fullest_honest_hero();
    // Each account takes about seven times its text in memory (1.97 GiB at 10,000), and the
    // start needs room beyond that while it reads the file.
    const std::int64_t needed = static_cast<std::int64_t>(accounts) * to_compact_json(hero).size() * 8;
    // For a hero of 40 KiB and 50,000 accounts the need is 40,960 * 50,000 * 8 bytes, about 15.3
    // GiB. The shift by 30 in the message rounds down, so it says 15.
    if (available_bytes() < needed) {
        state.SkipWithError(("needs about " + std::to_string(needed >> 30) + " GiB of free memory").c_str());
        return;
    }

    for (auto _ : state) {
        state.PauseTiming();
        // The clock and the sink are declared before the server, so that on each early return the
        // server is destroyed first, while both still exist.
        ManualClock clock;
        NullSink sink;
        auto server = std::make_unique<Net>(UserArgs({"--testserver", "--no-web"}), clock);
        server->map_path = dir / "flat.otbm";
        test::write_flat_map(server->map_path, 64, TilePos{10, 10, 7});
        // Both helpers return an error text that is empty on success. The directory must exist
        // before the file is written into it, and the || keeps that order.
        if (make_dirs(server->save_dir()) != "" ||
            write_file_atomic(server->save_dir() / "accounts.json", accounts_text(accounts, hero)) != "") {
            state.SkipWithError("the accounts file could not be written");
            return;
        }
        // The clock runs around the whole start, so load_ms holds everything the start does
        // besides reading the accounts.
        const auto load_start = std::chrono::steady_clock::now();
        if (!test::start_quiet(*server).empty()) {
            state.SkipWithError("the server did not start");
            return;
        }
        const double load_ms = Ms(std::chrono::steady_clock::now() - load_start).count();
        server->set_sink(&sink);
        for (int p = 0; p < PEERS; ++p) {
            const int peer = 2 + p;
            // Peer ids start at 2 because 1 stands for the server. The stride spreads the logins
            // over the file: with 1,000 accounts it is 1000 / 127 = 7, so the peers take conta0,
            // conta7 and so on up to conta882.
            server->dispatch(peer, RpcCall{"Net", "c_login",
                                           protocol::encode(protocol::Login{"conta" + std::to_string(p * (accounts / PEERS)),
                                                                            "segredo", false, Net::PROTOCOL_VERSION})});
            server->dispatch(peer, RpcCall{"Net", "c_enter", protocol::encode(protocol::Enter{{hero}})});
        }
        // With fewer players the run would handle fewer saves than the figures claim, so it stops
        // here.
        if (server->players.size() != static_cast<std::size_t>(PEERS)) {
            state.SkipWithError("the peers did not log in");
            return;
        }
        // Writes caused by the logins must be finished before the count is read, or their records
        // would be charged to the first measured generation.
        server->flush_files();
        const std::size_t serialised_before = server->accounts.serialised();
        state.ResumeTiming();

        double worst_frame_ms = 0.0;
        double worst_frame_cpu_ms = 0.0;
        double total_frame_ms = 0.0;
        double worst_snapshot_ms = 0.0;
        double total_snapshot_ms = 0.0;
        double worst_snapshot_cpu_ms = 0.0;
        double total_snapshot_cpu_ms = 0.0;
        double worst_writer_ms = 0.0;
        double total_writer_ms = 0.0;
        int generations = 0;
        int ticks = 0;
        double first_writer_ms = 0.0;
        std::size_t serialised_after_first = 0;
        std::size_t serialised_after_last = 0;
        std::vector<double> next_save(PEERS);
        for (int p = 0; p < PEERS; ++p) {
            // Staggers the first saves over one interval: peer 0 saves at 0 s, peer 1 at about
            // 0.04 s, the last at about 4.96 s. With equal times, 127 saves would fall into one
            // frame.
            next_save[p] = SAVE_EVERY * p / PEERS;
        }
        Json saved = hero;
        std::uint64_t frames = 0;
        // While the writer works, frames keep the game's pace beside it, as a server's would.
        bool writer_busy = false;
        std::chrono::steady_clock::time_point writing_since{};
        std::uint64_t writing = 0;
        auto next_frame = std::chrono::steady_clock::now();
        // The time is simulated: about 9,000 frames run back to back, and only the wait for the
        // writer ties them to real time. Without that wait, simulated ticks could overtake a
        // writer that works in real time.
        for (double now = 0.0; now < RUN_SECONDS; now += FRAME) {
            if (writer_busy) {
                // The deadline moves on by a fixed 16,666 microseconds instead of being taken from
                // the present moment, so a late frame shortens the next sleep and the pace does
                // not drift.
                next_frame += std::chrono::microseconds(static_cast<int>(FRAME * 1e6));
                std::this_thread::sleep_until(next_frame);
            }
            // The clients' saves of this frame as they arrive: bytes that the server decodes.
            std::vector<std::pair<int, std::vector<std::uint8_t>>> arriving;
            for (int p = 0; p < PEERS; ++p) {
                if (now >= next_save[p]) {
                    next_save[p] += SAVE_EVERY;
                    // A new time makes each save differ from the one before, so the record really
                    // changes.
                    saved["time"] = 3.6e6 + now;
                    arriving.emplace_back(2 + p, encode_call(RpcCall{"Net", "c_save", protocol::encode(protocol::Save{{saved}, {}, {}})}));
                }
            }
            // Started after the saves are encoded, because encoding is the clients' work. Decoding
            // and dispatching them is the server's and counts in the frame.
            const auto frame_start = std::chrono::steady_clock::now();
            const double cpu_start = thread_cpu_ms();
            for (const auto& [peer, bytes] : arriving) {
                if (const std::optional<RpcCall> call = decode_call(bytes.data(), bytes.size())) {
                    server->dispatch(peer, *call);
                }
            }
            const double before_tick = server->_save_cd;
            // Read before the update, since the writer may commit at any moment after the snapshot
            // is handed over.
            const std::uint64_t before_commit = server->store().committed();
            const auto update_start = std::chrono::steady_clock::now();
            const double update_cpu_start = thread_cpu_ms();
            server->update(FRAME);
            const auto frame_end = std::chrono::steady_clock::now();
            const double update_cpu_ms = thread_cpu_ms() - update_cpu_start;
            const double frame_ms = Ms(frame_end - frame_start).count();
            worst_frame_ms = std::max(worst_frame_ms, frame_ms);
            worst_frame_cpu_ms = std::max(worst_frame_cpu_ms, thread_cpu_ms() - cpu_start);
            total_frame_ms += frame_ms;
            ++frames;
            // The countdown falls from frame to frame and jumps up when the tick resets it, so a
            // rise marks a tick. The snapshot figures cover that frame's whole update, not the
            // snapshot alone.
            if (server->_save_cd > before_tick) {  // the 30-s tick ran its persistence point
                const double snapshot_ms = Ms(frame_end - update_start).count();
                worst_snapshot_ms = std::max(worst_snapshot_ms, snapshot_ms);
                worst_snapshot_cpu_ms = std::max(worst_snapshot_cpu_ms, update_cpu_ms);
                total_snapshot_ms += snapshot_ms;
                total_snapshot_cpu_ms += update_cpu_ms;
                ++ticks;
                // If 4 generations were committed before the update, the one just handed over is
                // number 5. This counts on no earlier generation still being under way.
                writing = before_commit + 1;
                writer_busy = true;
                writing_since = frame_end;
                next_frame = frame_end;
            }
            // Looked at once a frame, so the writer's time is only as fine as the frame pace,
            // about 17 ms.
            if (writer_busy && server->store().committed() >= writing) {
                const double writer_ms = Ms(std::chrono::steady_clock::now() - writing_since).count();
                if (generations == 0) {
                    first_writer_ms = writer_ms;  // the first after the start serialises every record
                    serialised_after_first = server->accounts.serialised();
                } else {
                    worst_writer_ms = std::max(worst_writer_ms, writer_ms);
                    total_writer_ms += writer_ms;
                }
                ++generations;
                serialised_after_last = server->accounts.serialised();
                writer_busy = false;
            }
        }
        state.PauseTiming();
        // The floor under the snapshot: a persistence point with no record changed.
        server->_persist();
        // The persistence point above takes in the saves made since the last tick. Once it is
        // written, the timed one below finds no record changed.
        server->flush_files();
        const double unchanged_start = thread_cpu_ms();
        server->_persist();
        state.counters["snapshot_unchanged_cpu_ms"] = thread_cpu_ms() - unchanged_start;
        server->flush_files();
        state.counters["load_ms"] = load_ms;
        state.counters["frame_worst_ms"] = worst_frame_ms;
        state.counters["frame_worst_cpu_ms"] = worst_frame_cpu_ms;
        state.counters["frame_mean_ms"] = total_frame_ms / static_cast<double>(frames);
        state.counters["snapshot_worst_ms"] = worst_snapshot_ms;
        state.counters["snapshot_mean_ms"] = ticks > 0 ? total_snapshot_ms / ticks : 0.0;
        state.counters["snapshot_worst_cpu_ms"] = worst_snapshot_cpu_ms;
        state.counters["snapshot_mean_cpu_ms"] = ticks > 0 ? total_snapshot_cpu_ms / ticks : 0.0;
        state.counters["writer_worst_ms"] = worst_writer_ms;
        // The first generation is kept out of the sum, so the divisor leaves it out too: five
        // generations give a mean over four.
        state.counters["writer_mean_ms"] = generations > 1 ? total_writer_ms / (generations - 1) : 0.0;
        state.counters["writer_first_ms"] = first_writer_ms;
        state.counters["generations"] = generations;
        state.counters["records_serialised_first"] = static_cast<double>(serialised_after_first - serialised_before);
        state.counters["records_serialised_per_generation"] =
            generations > 1 ? static_cast<double>(serialised_after_last - serialised_after_first) / (generations - 1) : 0.0;
        state.counters["hero_record_kib"] = static_cast<double>(to_compact_json(hero).size()) / 1024.0;
        state.counters["accounts_json_mib"] =
            static_cast<double>(file_size_bytes(server->save_dir() / "accounts.json")) / (1024.0 * 1024.0);
        state.counters["guilds_json_kib"] = static_cast<double>(file_size_bytes(server->save_dir() / "guilds.json")) / 1024.0;
        state.counters["write_failures"] = static_cast<double>(server->write_failures());
        // Read while the server is still alive, so the figure includes its accounts.
        state.counters["process_rss_mib"] = static_cast<double>(resident_bytes()) / (1024.0 * 1024.0);
        // The server lets go of the sink before it is destroyed. After that only its save
        // directory goes, so a further iteration would start without old files.
        server->set_sink(nullptr);
        server.reset();
        fs::remove_all(dir / "server_test");
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}

// Real time is reported because the writer works beside this thread and the paced frames sleep,
// which this thread's CPU time would not show.
BENCHMARK(PersistManyAccounts)->Arg(1000)->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
