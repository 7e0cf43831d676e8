#include "app/services.hpp"

#include <iostream>

#include "data/items.hpp"
#include "engine/crypto.hpp"
#include "engine/files.hpp"
#include "game/music_port.hpp"
#include "game/sfx_port.hpp"
#include "map/things_item_images.hpp"

namespace quelmar {

class Services::SfxLink final : public SfxPort {
public:
    explicit SfxLink(Sfx& sfx) : _sfx(sfx) {}
    void set_muted(bool muted) override { _sfx.muted = muted; }
    void set_volume_db(double volume_db) override { _sfx.volume_db = volume_db; }

private:
    Sfx& _sfx;
};

class Services::MusicLink final : public MusicPort {
public:
    explicit MusicLink(Music& music) : _music(music) {}
    void set_volume(double volume) override { _music.set_volume(volume); }

private:
    Music& _music;
};

namespace {

// Per-frame work of the services that are not nodes themselves.
class ServiceTicker final : public Node {
public:
    ServiceTicker(Music& music, Things& things) : Node("Services"), _music(music), _things(things) {}

protected:
    void process(double dt) override {
        _music.update();
        _things.process(dt);
    }

private:
    Music& _music;
    Things& _things;
};

}  // namespace

Services::Services(const UserArgs& args, const Clock& clock, SceneTree& tree)
    : _tree(tree),
      _server(args.has("--server")),
      _audio(!_server),  // the server never opens an audio device
      _game(args),
      _sfx(_audio.mixer(), clock, Rng(secure_random_u32()), Sfx::default_sounds_dir()),
      _music(_audio.mixer(), clock, tree.main_queue(), Music::pool_spawn(_pool, tree.main_queue()),
             Music::default_cache_dir()) {
    if (const std::string error = _things.load(data_dir(), !_server, &_pool); !error.empty()) {
        std::cerr << "quelmar: sprite catalogue not loaded: " << error << '\n';
    }
    if (!_server) {
        Items::set_image_source(std::make_shared<ThingsItemImages>(_things));
    }
    _sfx_link = std::make_unique<SfxLink>(_sfx);
    _music_link = std::make_unique<MusicLink>(_music);
    _settings.attach(_sfx_link.get(), _music_link.get(), nullptr);

    _ticker = tree.root().add<ServiceTicker>(_music, _things);
    _net = tree.root().add<Net>(args, clock, &_game, &_settings);
    _net->item_flags = &_things;
    _game.set_net(_net);
    // Settings reach the audio once every service exists.
    tree.call_deferred([this] { _settings.apply(); });
}

void Services::attach_platform(PlatformPort* platform) {
    _settings.attach(_sfx_link.get(), _music_link.get(), platform);
}

Services::~Services() {
    // Scenes lean on the services, so every scene goes first, then the service nodes: also a
    // scene whose entry threw, which is a child of the root without being the current one yet.
    std::vector<Node*> scenes;
    for (const auto& child : _tree.root().children()) {
        if (child.get() != _net && child.get() != _ticker) {
            scenes.push_back(child.get());
        }
    }
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) {
        _tree.root().remove_child(*it);
    }
    _tree.root().remove_child(_net);
    _tree.root().remove_child(_ticker);
    Items::set_image_source(nullptr);
    _game.set_net(nullptr);
}

}  // namespace quelmar
