#include "net/social/social_server.hpp"

namespace quelmar {

void SocialServer::register_calls() {}

}  // namespace quelmar
