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
    explicit SfxLink(Sfx& sfx) : sfx_(sfx) {}
    void set_muted(bool muted) override { sfx_.muted = muted; }
    void set_volume_db(double volume_db) override { sfx_.volume_db = volume_db; }

private:
    Sfx& sfx_;
};

class Services::MusicLink final : public MusicPort {
public:
    explicit MusicLink(Music& music) : music_(music) {}
    void set_volume(double volume) override { music_.set_volume(volume); }

private:
    Music& music_;
};

namespace {

// Per-frame work of the services that are not nodes themselves.
class ServiceTicker final : public Node {
public:
    ServiceTicker(Music& music, Things& things) : Node("Services"), music_(music), things_(things) {}

protected:
    void process(double dt) override {
        music_.update();
        things_.process(dt);
    }

private:
    Music& music_;
    Things& things_;
};

}  // namespace

Services::Services(const UserArgs& args, const Clock& clock, SceneTree& tree)
    : tree_(tree),
      server_(args.has("--server")),
      audio_(!server_),  // the server never opens an audio device
      game_(args),
      sfx_(audio_.mixer(), clock, Rng(secure_random_u32()), Sfx::default_sounds_dir()),
      music_(audio_.mixer(), clock, tree.main_queue(), Music::pool_spawn(pool_, tree.main_queue()),
             Music::default_cache_dir()) {
    if (const std::string error = things_.load(data_dir(), !server_); !error.empty()) {
        std::cerr << "quelmar: sprite catalogue not loaded: " << error << '\n';
    }
    if (!server_) {
        Items::set_image_source(std::make_shared<ThingsItemImages>(things_));
    }
    sfx_link_ = std::make_unique<SfxLink>(sfx_);
    music_link_ = std::make_unique<MusicLink>(music_);
    settings_.attach(sfx_link_.get(), music_link_.get(), nullptr);

    ticker_ = tree.root().add<ServiceTicker>(music_, things_);
    net_ = tree.root().add<Net>(args, clock, &game_, &settings_);
    net_->item_flags = &things_;
    game_.set_net(net_);
    // Settings reach the audio once every service exists.
    tree.call_deferred([this] { settings_.apply(); });
}

void Services::attach_platform(PlatformPort* platform) {
    settings_.attach(sfx_link_.get(), music_link_.get(), platform);
}

Services::~Services() {
    // Scenes lean on the services, so every scene goes first, then the service nodes: also a
    // scene whose entry threw, which is a child of the root without being the current one yet.
    std::vector<Node*> scenes;
    for (const auto& child : tree_.root().children()) {
        if (child.get() != net_ && child.get() != ticker_) {
            scenes.push_back(child.get());
        }
    }
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) {
        tree_.root().remove_child(*it);
    }
    tree_.root().remove_child(net_);
    tree_.root().remove_child(ticker_);
    Items::set_image_source(nullptr);
    game_.set_net(nullptr);
}

}  // namespace quelmar
