#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

struct ConfigValue;
using ConfigList = std::vector<ConfigValue>;

// One typed value: bool, whole number, real, text or a list of values.
struct ConfigValue {
    enum class Kind { BOOL, INT, REAL, TEXT, LIST };

    Kind kind = Kind::BOOL;
    bool boolean = false;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;
    ConfigList list;

    ConfigValue() = default;
    ConfigValue(bool b) : kind(Kind::BOOL), boolean(b) {}
    ConfigValue(int i) : kind(Kind::INT), integer(i) {}
    ConfigValue(std::int64_t i) : kind(Kind::INT), integer(i) {}
    ConfigValue(double d) : kind(Kind::REAL), real(d) {}
    ConfigValue(const char* s) : kind(Kind::TEXT), text(s) {}
    ConfigValue(std::string s) : kind(Kind::TEXT), text(std::move(s)) {}
    ConfigValue(ConfigList l) : kind(Kind::LIST), list(std::move(l)) {}

    bool operator==(const ConfigValue& other) const;
};

// A settings file of sections with typed keys, read and written whole:
//   [audio]
//   music_volume=0.8
//   muted=false
//   name="Ana"
//   keys=["w", 87, true]
class ConfigFile {
public:
    // Replaces the contents with the text; a line it cannot read is skipped with a warning on
    // standard error that names `source` and the line number.
    void parse(std::string_view text, std::string_view source = "config");
    std::string to_text() const;

    // "" on success, else what failed. A missing file is an error; the contents stay empty.
    [[nodiscard]] std::string load(const std::filesystem::path& path);
    // Written whole (write_file_atomic).
    [[nodiscard]] std::string save(const std::filesystem::path& path) const;

    bool has(std::string_view section, std::string_view key) const;
    void set(std::string_view section, std::string_view key, ConfigValue value);
    void erase(std::string_view section, std::string_view key);
    const ConfigValue* get(std::string_view section, std::string_view key) const;

    // Typed readers: a missing key or another kind gives the fallback (a whole number reads as a real).
    bool get_bool(std::string_view section, std::string_view key, bool fallback = false) const;
    std::int64_t get_int(std::string_view section, std::string_view key, std::int64_t fallback = 0) const;
    double get_real(std::string_view section, std::string_view key, double fallback = 0.0) const;
    std::string get_text(std::string_view section, std::string_view key, std::string_view fallback = "") const;
    ConfigList get_list(std::string_view section, std::string_view key) const;

    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;
    void clear() { _sections.clear(); }

private:
    // Sections and keys keep the order they were first set in.
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, ConfigValue>> entries;
    };
    Section* find_section(std::string_view name);
    const Section* find_section(std::string_view name) const;

    std::vector<Section> _sections;
};

}  // namespace quelmar
