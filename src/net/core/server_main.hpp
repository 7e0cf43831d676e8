#pragma once

#include "engine/node.hpp"
#include "engine/user_args.hpp"

namespace quelmar {

class Net;

// The headless server scene: starts the server role of `Net`, tells the operator where the data
// lives, and writes every file when asked to close (SIGINT, SIGTERM) or destroyed.
class ServerMain : public Node {
public:
    ServerMain(Net& net, const UserArgs& args);
    ~ServerMain() override;

protected:
    void enter_tree() override;
    void process(double dt) override;

private:
    Net& _net;
    const UserArgs& _args;
};

}  // namespace quelmar
