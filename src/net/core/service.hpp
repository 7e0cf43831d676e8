#pragma once

#include <optional>
#include <string>

#include "engine/json_util.hpp"
#include "engine/node.hpp"

namespace quelmar {

class Net;
struct PeerRecord;

// One online service under `Net`: a node of the same name on both sides, with a server half
// and a client half that register their own calls. The frame calls the hooks below.
class NetService : public Node {
public:
    using Node::Node;
    Net* net() const;

    // Registers the calls of both halves; `Net` calls it once, in the children's order.
    virtual void register_calls() {}
    // While the server starts: "" or why the start cannot go on.
    [[nodiscard]] virtual std::string server_start() { return ""; }
    // At every persistence point: the service hands its files to `_save`.
    virtual void persist() {}
    virtual void peer_left(int /*peer*/) {}

protected:
    // The service's file in the server's folder: an empty record when missing, nothing (and
    // *why) when it cannot be read or is not a JSON object, which stops the start.
    std::optional<Json> _load(const std::string& file, std::string* why = nullptr) const;
    // Joins the current persistence point's set.
    void _save(const std::string& file, const Json& data) const;
    double _now() const;
    PeerRecord* _p(int peer) const;
};

}  // namespace quelmar
