#pragma once

#include <memory>

#include "audio/music.hpp"
#include "audio/sfx.hpp"
#include "engine/audio_device.hpp"
#include "engine/clock.hpp"
#include "engine/scene_tree.hpp"
#include "engine/thread_pool.hpp"
#include "engine/user_args.hpp"
#include "game/game.hpp"
#include "game/platform_port.hpp"
#include "game/settings.hpp"
#include "map/things.hpp"
#include "net/net.hpp"

namespace quelmar {

// The six process-wide services, made before any scene and handed down from here: Game,
// Settings, Sfx, Music, Things and Net, with what they stand on (the worker pool, the audio
// device) and the links between layers that only the program may make.
class Services {
public:
    Services(const UserArgs& args, const Clock& clock, SceneTree& tree);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    bool server() const { return server_; }
    Game& game() { return game_; }
    Settings& settings() { return settings_; }
    Sfx& sfx() { return sfx_; }
    Music& music() { return music_; }
    Things& things() { return things_; }
    Net& net() { return *net_; }
    ThreadPool& pool() { return pool_; }
    // The window's platform link for the settings (null: a plain desktop).
    void attach_platform(PlatformPort* platform);

private:
    class SfxLink;
    class MusicLink;

    SceneTree& tree_;
    const bool server_;
    ThreadPool pool_;
    AudioDevice audio_;
    Game game_;
    Settings settings_;
    Sfx sfx_;
    Music music_;
    Things things_;
    // These two live under the tree's root, so they run every frame before the scene.
    Node* ticker_ = nullptr;
    Net* net_ = nullptr;
    std::unique_ptr<SfxLink> sfx_link_;
    std::unique_ptr<MusicLink> music_link_;
};

}  // namespace quelmar
