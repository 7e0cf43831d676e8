#pragma once

#include "engine/json_util.hpp"

namespace quelmar {

// The part of the online service the hero's save needs; the online layer implements it.
class NetPort {
public:
    virtual ~NetPort() = default;
    // True while the client plays online: saves then go to the server instead of the file.
    virtual bool online() const = 0;
    // Hands the whole character record to the server.
    virtual void save_character(const Json& record) = 0;
};

}  // namespace quelmar
