/*
 * Keeps the accounts and handles the core calls of a peer: login, entering the world, saves, moves
 * and looks. A login is checked, its password is hashed on a worker pool, and frame() finishes it
 * by creating the player record, which Enter then fills and puts in the world. Paying calls and
 * hand-overs wait in books kept per peer until a save reports them. The tables are filled from the
 * files at the start, with damaged records set aside, and staged again whenever the store
 * persists.
 */
#include "net/core/net_server.hpp"

#include <algorithm>
#include <iostream>
#include <optional>

#include "engine/crypto.hpp"
#include "engine/text.hpp"
#include "net/core/net.hpp"
#include "net/economy/economy.hpp"
#include "net/guilds/guild_calls.hpp"
#include "net/realm/realm.hpp"
#include "net/social/social_server.hpp"

namespace quelmar {

namespace {

// A missing field is accepted, a field of the wrong kind is not: an empty object passes, while a
// numeric salt or a char that is a list puts the record aside.
bool is_account_record(const Json& record) {
    if (!record.is_object()) {
        return false;
    }
    for (const char* key : {"salt", "hash"}) {
        if (const auto it = record.find(key); it != record.end() && !it->is_string()) {
            return false;
        }
    }
    const auto character = record.find("char");
    return character == record.end() || character->is_object();
}

// A record that is not of its kind stays out of play, named, and goes back to the file as it was.
void set_aside(const char* file, RecordTable& table, const std::string& key, std::string text) {
    std::cerr << "SERVIDOR " << file << ": registro \"" << key << "\" danificado ignorado (mantido no arquivo; corrija-o)\n";
    table.set_aside(key, std::move(text));
}

// The record's tile; nothing when it names one outside the map.
std::optional<TilePos> pos_of(const Json& record) {
    const Json& pos = json_list(record, "pos");
    // A pos that is missing, or is not three numbers, gives the default tile 0, 0, 7. Only three
    // numbers that lie off the map give nothing, and c_enter then refuses the call.
    if (pos.size() != 3 || !pos[0].is_number() || !pos[1].is_number() || !pos[2].is_number()) {
        return TilePos{0, 0, 7};
    }
    const std::int64_t x = as_int(pos[0], -1);
    const std::int64_t y = as_int(pos[1], -1);
    const std::int64_t z = as_int(pos[2], -1);
    if (!in_map_range(x, y, z)) {
        return std::nullopt;
    }
    return TilePos{static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
}

// Compared against when the account does not exist, so a missing account costs a wrong
// password's time.
const std::string NO_SUCH_SALT = "0";

}  // namespace

NetServer::NetServer(Net& net) : _net(net) {
    // The hook keeps this pointer, so the NetServer has to live for as long as the store may
    // persist.
    _net.store().on_persist([this] { stage_files(); });
}

NetServer::~NetServer() = default;

// Typed names go through here before they are checked or looked up: " Ana " and "ana" are one
// account, and valid_account accepts no capitals.
std::string NetServer::account_key(std::string_view typed) { return to_lower(trim(typed)); }

bool NetServer::valid_account(const std::string& acc) {
    // size() counts bytes, which here equals characters, because only ASCII letters, digits and _
    // pass.
    return acc.size() >= 3 && acc.size() <= 20 && std::all_of(acc.begin(), acc.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
           });
}

// Returns the text to show the player, or an empty string when the account may be created. The
// password is measured in characters, not bytes: "ação" counts as 4 although it takes 6 bytes.
std::string NetServer::creation_refusal(const std::string& acc, const std::string& pw) const {
    if (!valid_account(acc)) {
        return "Conta: 3 a 20 letras minúsculas, números ou _.";
    }
    const std::size_t pw_len = utf8_length(pw);
    if (pw_len < 4 || pw_len > 64) {
        return "Senha: de 4 a 64 caracteres.";
    }
    if (account_taken(acc)) {
        return "Essa conta já existe.";
    }
    return "";
}

std::string NetServer::store_account(const std::string& acc, const std::string& salt, const std::string& hash,
                                     const std::string& email) {
    // Asked again because the name may have gone while the hash was worked out: two peers can both
    // pass creation_refusal, and the second to finish is refused here.
    if (account_taken(acc)) {
        return "Essa conta já existe.";
    }
    Json record = {{"salt", salt}, {"hash", hash}, {"char", Json::object()}, {"skull", 0},
                   {"skull_until", 0.0}, {"unjust", Json::array()}, {"created", _net._now()}};
    // A blank address leaves the key out of the record instead of storing an empty one.
    if (const std::string_view mail = trim(email); !mail.empty()) {
        record["email"] = utf8_cut(mail, 120);
    }
    _net.accounts.mut(acc) = std::move(record);
    _net.persist_soon();
    return "";
}

void NetServer::register_calls() {
    using namespace protocol;
    _net.on<Login>([this](const Login& c) { c_login(c); });
    // Enter and Save are taken as non-const so that their handlers can move the character record
    // out of the call instead of copying it.
    _net.on<Enter>([this](Enter& c) { c_enter(c); });
    _net.on<Save>([this](Save& c) { c_save(c); });
    _net.on<Move>([this](const Move& c) { c_move(c); });
    _net.on<Look>([this](const Look& c) { c_look(c); });
}

// Returns the error that stops the start, or an empty string. Both files are read before either
// table is filled, so a failure in the second leaves the accounts table untouched as well.
std::string NetServer::load_files() {
    // A damaged file stops the start (the store says why): read as empty, the next write
    // would erase every account.
    std::string error;
    std::optional<Json> accounts = _net._load_json("accounts.json", &error);
    if (!accounts) {
        return error;
    }
    // Guilds keep their members in joining order, which only an ordered reading sees.
    const std::optional<Store::OrderedJson> guilds = _net.store().load_ordered("guilds.json", &error);
    if (!guilds) {
        return error;
    }
    // Filling a table starts it afresh, so the records set aside go in after.
    std::vector<std::pair<std::string, std::string>> aside;
    Json live = Json::object();
    for (auto& [acc, record] : accounts->items()) {
        if (is_account_record(record)) {
            live[acc] = std::move(record);
        } else {
            aside.emplace_back(acc, to_compact_json(record));
        }
    }
    _net.accounts.assign(std::move(live));
    for (auto& [acc, text] : aside) {
        set_aside("accounts.json", _net.accounts, acc, std::move(text));
    }
    aside.clear();
    live = Json::object();
    for (const auto& [name, stored] : guilds->items()) {
        if (std::optional<Json> record = GuildStore::from_file(stored)) {
            live[name] = std::move(*record);
        } else {
            // Bytes that are not valid UTF-8 are replaced, because dump() would otherwise throw on
            // them and one bad guild would stop the whole load.
            aside.emplace_back(name, stored.dump(-1, ' ', false, Store::OrderedJson::error_handler_t::replace));
        }
    }
    _net.guilds.assign(std::move(live));
    for (auto& [name, text] : aside) {
        set_aside("guilds.json", _net.guilds, name, std::move(text));
    }
    return "";
}

// Drops the books without running their on_lost handlers, unlike forget_peer.
void NetServer::reset() {
    _logins.clear();
    _books.clear();
}

void NetServer::start_ticks() {
    // A second start must not add the handlers again, or houses and saves would run twice on each
    // tick.
    if (_ticks_started) {
        return;
    }
    _ticks_started = true;
    Ticks& ticks = _net.ticks();
    ticks.on(Ticks::Slot::SECOND, [this](double) {
        drop_idle_connections();
        _net.store().report_failures();
    });
    ticks.on(Ticks::Slot::HOUSES, [this](double) { _net.eco().tick_houses(); });
    ticks.on(Ticks::Slot::PERSIST, [this](double) { _net._persist(); });
}

// A record set aside still holds its name. Otherwise a new account could take the key of a damaged
// one that is being kept in the file for repair.
bool NetServer::account_taken(const std::string& acc) const {
    return _net.accounts.contains(acc) || _net.accounts.is_aside(acc);
}

// Both tables are staged in the same callback, so a change that touches an account and a guild is
// not split between two writes.
void NetServer::stage_files() {
    _net.store().stage("accounts.json", _net.accounts.snapshot());
    _net.store().stage("guilds.json", _net.guilds.snapshot());
    _net.eco().persist();
    _net.realm().persist();
}

void NetServer::peer_connected(int peer) {
    _connected.insert(peer);
    // The transport keeps one slot beyond the limit: the newcomer is told and let go.
    if (_net.transport().peer_count() > Net::MAX_CLIENTS) {
        std::cout << "SERVIDOR cheio: conexão recusada (peer " << peer << ")" << std::endl;
        send_login_result(peer, false, "Servidor cheio.", Json::object());
        _net.transport().disconnect_peer(peer);
        return;
    }
    // Starts the login deadline that drop_idle_connections checks. A peer turned away above gets
    // no entry, since it is already being let go.
    _awaiting_login[peer] = _net._now();
}

// Clears what is tied to the connection itself; with the pending login gone, frame() cannot log in
// a peer that has left. The books are not touched here, as forget_peer closes them.
void NetServer::peer_disconnected(int peer) {
    _connected.erase(peer);
    _awaiting_login.erase(peer);
    _logins.erase(peer);
    _failed_logins.erase(peer);
    _looks_changed.erase(peer);
    _budget.forget(peer);
}

// Closes a peer's books. Paying calls still waiting are dropped without running, because no save
// has reported their cost; hand-overs that no save has confirmed run on_lost.
void NetServer::forget_peer(int peer) {
    const auto it = _books.find(peer);
    if (it == _books.end()) {
        return;
    }
    // Taken out of the map before any handler runs, so a handler that books something for the same
    // peer does not change the list being walked.
    Books books = std::move(it->second);
    _books.erase(it);
    for (HandOver& handed : books.hand_overs) {
        if (handed.on_lost) {
            handed.on_lost();
        }
    }
}

// Returns whether the call may be handled. Both the bytes and the time count towards the peer's
// budget.
bool NetServer::admit(int peer, std::size_t bytes) {
    switch (_budget.admit(peer, bytes, _net.clock().ticks_ms())) {
        case PeerBudget::Verdict::TAKEN:
            return true;
        case PeerBudget::Verdict::DROPPED:
            return false;
        case PeerBudget::Verdict::DROPPED_AND_TOLD:
            std::cout << "NET peer " << peer << " acima do limite: " << _budget.take_untold(peer)
                      << " chamadas descartadas" << std::endl;
            return false;
        case PeerBudget::Verdict::DISCONNECT:
            std::cout << "NET peer " << peer << " desconectado: acima do limite por "
                      << PeerBudget::OVER_LIMIT_MS / 1000 << " s" << std::endl;
            _net.transport().disconnect_peer(peer);
            _budget.forget(peer);
            return false;
    }
    // Reached only by a verdict not listed above, which then counts as a refusal.
    return false;
}

// Holds a paying call until a save shows that the hero has paid for it. The first call gets number
// 1, and the numbers must keep step with the client's own count, so each paying call is to be
// queued exactly once.
void NetServer::queue_paying(int peer, std::function<void()> run) {
    Books& books = _books[peer];
    books.paying.emplace_back(++books.paying_received, std::move(run));
}

// Numbered like the paying calls, but in a series of its own. At most one of the two handlers
// runs: on_saved when a save reports the number as taken, on_lost when the peer is forgotten
// before that.
void NetServer::book_hand_over(int peer, std::function<void()> on_saved, std::function<void()> on_lost) {
    Books& books = _books[peer];
    books.hand_overs.push_back(HandOver{++books.handed, std::move(on_saved), std::move(on_lost)});
}

// Runs what a save has made good, in order of number. With paying calls 1, 2 and 3 waiting, a save
// that reports 2 paid runs 1 and 2; call 3 stays, because its cost is not in the saved hero yet.
void NetServer::settle(int peer, std::uint64_t paid, std::uint64_t taken) {
    const auto it = _books.find(peer);
    if (it == _books.end()) {
        return;
    }
    // Moved out one at a time: a handler may pay or hand over again.
    while (!it->second.paying.empty() && it->second.paying.front().first <= paid) {
        const std::function<void()> run = std::move(it->second.paying.front().second);
        it->second.paying.pop_front();
        run();
        // The handler may have led to the peer being forgotten. Its books are then gone and the
        // iterator with them, so the map is asked again after each handler.
        if (!_books.contains(peer)) {
            return;
        }
    }
    while (!it->second.hand_overs.empty() && it->second.hand_overs.front().number <= taken) {
        const std::function<void()> saved = std::move(it->second.hand_overs.front().on_saved);
        it->second.hand_overs.pop_front();
        if (saved) {
            saved();
        }
        if (!_books.contains(peer)) {
            return;
        }
    }
}

// Made at the first login that needs it. Two threads mean that at most two passwords are hashed at
// once, while frame() goes on without waiting for them.
ThreadPool& NetServer::hashers() {
    if (!_hashers) {
        _hashers = std::make_unique<ThreadPool>(2);
    }
    return *_hashers;
}

void NetServer::drop_idle_connections() {
    const double now = _net._now();
    for (auto it = _awaiting_login.begin(); it != _awaiting_login.end();) {
        // A logged-in peer no longer has a deadline. One whose hash is still running is not among
        // the players yet, so its time goes on counting.
        if (_net.players.contains(it->first)) {
            it = _awaiting_login.erase(it);
        } else if (now - it->second >= Net::LOGIN_DEADLINE) {
            _net.transport().disconnect_peer(it->first);
            it = _awaiting_login.erase(it);
        } else {
            ++it;
        }
    }
}

void NetServer::send_login_result(int peer, bool ok, const std::string& msg, const Json& char_data) {
    _net.send(peer, protocol::LoginResult{ok, msg, char_data});
}

// The first half of a login: it refuses whatever needs no hash, then starts the hash and returns.
// The answer to a login that gets that far comes from finish_login in a later frame.
void NetServer::c_login(const protocol::Login& call) {
    const int peer = _net._sender();
    const std::string acc = account_key(call.acc.value);
    const std::string& pw = call.pw.value;

    if (call.version.value != Net::PROTOCOL_VERSION) {
        send_login_result(peer, false, "Versão do jogo diferente do servidor.", Json::object());
        return;
    }
    // One login per connection: a second one must not swap the account under a live session.
    if (_net.players.contains(peer)) {
        send_login_result(peer, false, "Já conectado.", Json::object());
        return;
    }
    // The hash is the expensive step a peer can trigger: one at a time.
    if (_logins.contains(peer)) {
        _net.refuse_call("login já em andamento");
        return;
    }
    // Applies to logging in and creating alike, so a malformed name or a short password never
    // reaches the pool. Creating an account adds the upper limit of 64 and the test for a taken
    // name.
    if (!valid_account(acc) || utf8_length(pw) < 4) {
        send_login_result(peer, false, "Conta: 3 a 20 letras/números. Senha: 4+ caracteres.", Json::object());
        return;
    }
    PendingLogin pending;
    pending.acc = acc;
    pending.create = call.create.value;
    std::string salt;
    if (pending.create) {
        if (const std::string refusal = creation_refusal(acc, pw); !refusal.empty()) {
            send_login_result(peer, false, refusal, Json::object());
            return;
        }
        salt = Net::_new_salt();
        // Kept with the pending login because the record must store the very salt that the hash
        // was made with.
        pending.pw_salt = salt;
    } else {
        const Json* account = _net.accounts.find(acc);
        salt = account == nullptr ? NO_SUCH_SALT : json_text(*account, "salt");
    }
    // Captured by value: pw is a reference into the call, which may be gone by the time a worker
    // runs this.
    pending.hash = hashers().submit([salt, pw] { return Net::_hash(salt, pw); });
    _logins.emplace(peer, std::move(pending));
}

// The second half of a login, run once the hash is ready. It stores the new account or compares
// the password, and only then lets the peer in as a player.
void NetServer::finish_login(int peer, PendingLogin& pending, const std::string& computed) {
    const std::string& acc = pending.acc;
    if (pending.create) {
        if (const std::string refusal = store_account(acc, pending.pw_salt, computed, ""); !refusal.empty()) {
            send_login_result(peer, false, refusal, Json::object());
            return;
        }
    } else {
        const Json* account = _net.accounts.find(acc);
        // Looked up afresh, as the table may have changed while the hash ran. The comparison takes
        // the same time wherever the texts differ, so its duration does not show how much of the
        // hash matched.
        if (account == nullptr || !constant_time_equal(json_text(*account, "hash"), computed)) {
            // Counted per connection; a successful login or a disconnect clears the count. The
            // peer is told of the last failure before it is cut off.
            const int tries = ++_failed_logins[peer];
            send_login_result(peer, false, "Conta ou senha incorreta.", Json::object());
            if (tries >= LOGIN_TRIES) {
                std::cout << "SERVIDOR peer " << peer << " desconectado: " << tries << " senhas erradas" << std::endl;
                _net.transport().disconnect_peer(peer);
            }
            return;
        }
    }
    // Comes after the password check, so that only someone who knows the password learns that the
    // account is in use. Two logins to one account may be hashing at the same time; the first to
    // finish gets in and the other stops here.
    for (const auto& [other, record] : _net.players) {
        if (record.acc == acc) {
            send_login_result(peer, false, "Essa conta já está conectada.", Json::object());
            return;
        }
    }
    PeerRecord record;
    record.acc = acc;
    // Holds just the account for now. c_enter fills in the rest and sets in_world, which c_save
    // and c_move require.
    _net.players[peer] = std::move(record);
    _net.known[peer].clear();
    // New books number from 1 again, matching the client, whose counts go back to 0 when it
    // connects.
    _books[peer] = Books{};
    _failed_logins.erase(peer);
    std::cout << "SERVIDOR login: " << acc << " (peer " << peer << ")" << std::endl;
    send_login_result(peer, true, "", json_object(_net.accounts.get(acc), "char"));
}

void NetServer::frame() {
    for (auto it = _logins.begin(); it != _logins.end();) {
        // A wait of zero only asks whether the hash is done, so a slow one does not hold up the
        // frame.
        if (it->second.hash.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        const int peer = it->first;
        // Moved out and erased before it is finished, because finish_login may disconnect the
        // peer, which can come back to erase from _logins. The iterator already stands on the next
        // entry by then.
        PendingLogin pending = std::move(it->second);
        it = _logins.erase(it);
        finish_login(peer, pending, pending.hash.get());
    }
    send_changed_looks();
}

// Blocks until the hashes under way are done, so that the frame() after it finishes all of those
// logins in one pass.
void NetServer::settle_logins() {
    for (auto& [peer, pending] : _logins) {
        pending.hash.wait();
    }
    frame();
}

std::string NetServer::free_name_for(const std::string& wanted, const std::string& acc) const {
    // A name also counts as free for the account that owns it, so a returning hero keeps its own.
    auto free = [&](const std::string& name) {
        const auto it = _net.name_owner.find(name);
        return it == _net.name_owner.end() || it->second == acc;
    };
    if (free(wanted)) {
        return wanted;
    }
    // With "Ana" and "Ana 2" owned by others, the answer is "Ana 3". The account that owns "Ana 2"
    // gets it back when it asks for "Ana".
    for (int n = 2;; ++n) {
        const std::string candidate = wanted + " " + std::to_string(n);
        if (free(candidate)) {
            return candidate;
        }
    }
}

void NetServer::c_enter(protocol::Enter& call) {
    const int peer = _net._sender();
    PeerRecord* record = _net._p(peer);
    if (record == nullptr) {
        return;
    }
    Json d = std::move(call.character.value);
    // Checked before anything is changed, so a refused Enter leaves the account and the name
    // owners as they were.
    const std::optional<TilePos> pos = pos_of(d);
    if (!pos) {
        _net.refuse_call("pos fora do mapa");
        return;
    }
    const std::string asked = utf8_cut(trim(remove_control_chars(json_text(d, "name", "Aventureiro"))), 20);
    // A name must not pass for the game masters' label in chat.
    const bool plain = !asked.empty() && !SocialServer::fakes_gm_label(asked);
    const std::string name = free_name_for(plain ? asked : "Aventureiro", record->acc);
    // Written into the record before it is stored, so the account and the other players agree on
    // the name.
    d["name"] = name;
    if (name != asked) {
        _net.send(peer, protocol::Renamed{name});
    }
    _net.name_owner[name] = record->acc;
    Json& account = _net.accounts.mut(record->acc);
    account["char"] = d;

    record->name = name;
    record->in_world = true;
    record->cls = json_text(d, "cls", "guerreiro");
    record->level = json_int(d, "level", 1);
    record->pos = *pos;
    record->dir = 2;
    record->hp = json_int(d, "hp", 100);
    // The current hp stands in as the maximum until the first Look brings the real one.
    record->max_hp = record->hp;
    record->app = Json::object();
    record->guild.clear();
    // Membership goes by hero name, so the guild can only be looked up once the name is settled.
    // The first guild that lists the name is taken.
    for (const auto& [guild_name, guild] : _net.guilds) {
        if (GuildStore::has_member(guild, name)) {
            record->guild = guild_name;
            break;
        }
    }
    // The mark still running, not the stored one: an expired red shows no more.
    record->skull = _net.social_server()._skull_of(record->acc);
    record->white_until = 0.0;
    record->attacked.clear();

    _net.send(peer, protocol::GuildInfo{});
    _net.eco().send_mail_count(peer);
    _net.realm().send_login_state(peer);
    _net.send(peer, protocol::SkullSelf{record->skull, record->guild});
    _net._update_vis(peer);
    _net._broadcast_chat("sistema", "", name + " entrou no mundo.", true, 0);
}

void NetServer::c_save(protocol::Save& call) {
    const int peer = _net._sender();
    PeerRecord* record = _net._p(peer);
    if (record == nullptr || !record->in_world) {
        return;
    }
    Json d = std::move(call.character.value);
    // The name settled at Enter replaces whatever the save carries, so a save cannot rename the
    // hero.
    d["name"] = record->name;
    record->level = json_int(d, "level", record->level);
    _net.accounts.mut(record->acc)["char"] = std::move(d);
    // Runs after the record is stored: the handlers may then rely on the account already showing
    // what was paid and taken.
    settle(peer, static_cast<std::uint64_t>(call.paid.value), static_cast<std::uint64_t>(call.taken.value));
}

void NetServer::c_move(const protocol::Move& call) {
    const int peer = _net._sender();
    PeerRecord* record = _net._p(peer);
    if (record == nullptr || !record->in_world) {
        return;
    }
    // Set before _update_vis, which is given only the peer and has to find the new tile in the
    // record.
    record->pos = call.tile.pos;
    record->dir = call.dir.value;
    _net._update_vis(peer);
}

void NetServer::c_look(const protocol::Look& call) {
    const int peer = _net._sender();
    PeerRecord* record = _net._p(peer);
    if (record == nullptr) {
        return;
    }
    record->app = call.app.value;
    record->level = call.level.value;
    record->hp = call.hp.value;
    record->max_hp = call.max_hp.value;
    // Relayed once a frame: a newer look replaces one not yet sent.
    _looks_changed.insert(peer);
}

void NetServer::send_changed_looks() {
    // The set is emptied before the sending starts, so a look marked during it waits for the next
    // frame and does not disturb this loop.
    for (const int peer : std::exchange(_looks_changed, {})) {
        // The peer may have stopped being a player since its look was marked.
        if (_net._p(peer) == nullptr) {
            continue;
        }
        const std::set<int>& knowers = _net.known[peer];
        _net.send_many(std::vector<int>(knowers.begin(), knowers.end()), protocol::Player{peer, _net._public(peer)});
    }
}

}  // namespace quelmar
