#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quelmar {

class Gm;
class Net;
struct PeerRecord;

// The game masters' server half: their accounts, read from the operator's file at start, and
// the "/" commands of the chat.
class GmServer {
public:
    static constexpr std::int64_t KICK_DELAY_MS = 500;
    static constexpr std::size_t FOUND_MAX = 15;
    static constexpr std::int64_t MONSTERS_MAX = 20;
    static constexpr std::size_t NEW_NAME_MIN = 3;
    static constexpr std::size_t NEW_NAME_MAX = 16;

    explicit GmServer(Gm& owner);
    GmServer(const GmServer&) = delete;
    GmServer& operator=(const GmServer&) = delete;

    void register_calls();
    // Reads each place that holds the file, in order, then prints how many game masters there are.
    void load_accounts(const std::vector<std::filesystem::path>& places);
    void start_ticks();
    void peer_left(int peer);
    bool command(int peer, const std::string& text);

    // The catalogue's monster a typed name means: itself, else the first equal ignoring case,
    // else the first that begins with it ignoring case; "" for none (an empty name too).
    static std::string monster_named(const std::string& typed);
    // Whether a typed name may become a character's name.
    static bool valid_new_name(const std::string& name);
    // How a kicked player's connection is dropped.
    std::function<void(int peer)> drop_connection;

private:
    struct Kick {
        int peer = 0;
        std::string acc;
        std::int64_t due_ms = 0;
    };

    Net& _net() const;
    void _load_file(const std::filesystem::path& path);
    void _rename(int peer, const std::string& wanted, bool any_name);
    void _run(int peer, const std::string& word, const std::vector<std::string>& args);
    // The player a game master names, the game master himself for an empty name; 0, with the
    // notice said, when that player is not online.
    int _target(int gm, const std::string& name);
    void _notice(int peer, const std::string& text);
    void _drop_kicked();

    Gm& _owner;
    std::vector<Kick> _kicks;
    bool _ticks_started = false;
};

}  // namespace quelmar
