#pragma once

#include <string>
#include <string_view>

namespace quelmar {

// A registration as the site's thread read it: the form's three texts and, for a well-formed
// one, the salt and hash computed there, so the main loop only checks and stores.
struct SiteRegistration {
    bool well_formed = false;
    std::string acc;
    std::string pw;
    std::string email;
    std::string salt;
    std::string hash;

    // Only a JSON object sent as "application/json" (a page of another site cannot send that
    // type without asking first, and the site never agrees), whose "conta", "senha" and
    // "email" are texts where present.
    static SiteRegistration parse(std::string_view content_type, std::string_view body);
    // One "@" with something before it, no white space, and after it a "." that is neither its
    // first nor its last character.
    static bool valid_email(std::string_view email);
};

}  // namespace quelmar
