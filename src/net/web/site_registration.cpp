/*
 * Turns the body of a registration request into its texts and checks the shape of an email
 * address. Each refusal in parse returns early with well_formed still false and the texts empty,
 * so callers must look at that flag first.
 */
#include "net/web/site_registration.hpp"

#include <algorithm>
#include <cctype>

#include "engine/json_util.hpp"
#include "engine/text.hpp"

namespace quelmar {

SiteRegistration SiteRegistration::parse(std::string_view content_type, std::string_view body) {
    SiteRegistration registration;
    const std::string media = to_lower(trim(content_type.substr(0, content_type.find(';'))));
    if (media != "application/json") {
        return registration;
    }
    const std::optional<Json> value = parse_json(body);
    if (!value || !value->is_object()) {
        return registration;
    }
    // A missing key passes this check, but one holding a number or null refuses the whole form.
    for (const char* key : {"conta", "senha", "email"}) {
        if (value->contains(key) && !(*value)[key].is_string()) {
            return registration;
        }
    }
    registration.acc = json_text(*value, "conta");
    registration.pw = json_text(*value, "senha");
    registration.email = json_text(*value, "email");
    registration.well_formed = true;
    return registration;
}

bool SiteRegistration::valid_email(std::string_view email) {
    if (std::count(email.begin(), email.end(), '@') != 1 ||
        std::any_of(email.begin(), email.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; })) {
        return false;
    }
    const std::size_t at = email.find('@');
    const std::string_view domain = email.substr(at + 1);
    if (at == 0 || domain.size() < 3) {
        return false;
    }
    // Both end characters are cut off before the search: "b.c" leaves "." and passes, ".bc" leaves
    // "b" and fails.
    return domain.substr(1, domain.size() - 2).find('.') != std::string_view::npos;
}

}  // namespace quelmar
