/*
 * Reads the game's fixed settings from JSON, checks each value and keeps one current copy for the
 * process. Load reads the file and passes its text to Parse, which walks the kFields table and
 * collects problems instead of stopping at the first. Current loads on first use, unless
 * SetCurrent has already filled the slot. The two address checks stand apart: the looser one
 * guards Parse, the stricter one also turns down reserved host names.
 */
#include "engine/services/Settings.h"

#include <cctype>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/FileRead.h"
#include "engine/services/AdNetwork.h"

namespace dl {
namespace {
// Selects both the check a value must pass and the wording of its error.
enum class FieldKind { AppKey, Url };
struct FieldSpec {
    const char* name;
    std::string Settings::*member;
    FieldKind kind;
};
// Parse fills only members listed here and reports other keys as unknown, so a new setting needs a
// row. A new address must also be added to ListsUrl, which does not use this table.
constexpr FieldSpec kFields[] = {
    {"adAppKeyAndroid", &Settings::adAppKeyAndroid, FieldKind::AppKey},
    {"adAppKeyOther", &Settings::adAppKeyOther, FieldKind::AppKey},
    {"termsOfServiceUrl", &Settings::termsOfServiceUrl, FieldKind::Url},
    {"privacyPolicyUrl", &Settings::privacyPolicyUrl, FieldKind::Url},
    {"androidStoreUrl", &Settings::androidStoreUrl, FieldKind::Url},
    {"iosStoreUrl", &Settings::iosStoreUrl, FieldKind::Url},
};

// Escapes quotes and control characters, so a bad value cannot break up the log line; invalid
// UTF-8 is replaced instead of throwing.
std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Null means nothing has been loaded or set yet.
std::unique_ptr<Settings>& CurrentSlot() {
    static std::unique_ptr<Settings> current;
    return current;
}
}  // namespace

bool IsWebAddress(std::string_view url) {
    std::size_t rest = 0;
    // Only the url's side is lower-cased, so the scheme passed in must be lower case already. On a
    // match, rest is the index where the host begins.
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        rest = scheme.size();
        return true;
    };
    if (!startsWith("https://") && !startsWith("http://")) return false;
    if (rest >= url.size() || url[rest] == '/') return false;  // no host
    // Works whether char is signed or not: a byte beyond ASCII is either negative and below the
    // space, or above '~'.
    for (char c : url)
        if (c <= ' ' || c > '~') return false;  // spaces, controls, bytes beyond ASCII
    return true;
}

bool IsRealWebAddress(std::string_view url) {
    if (!IsWebAddress(url)) return false;
    // The host, lower-cased: after the scheme, up to a port, path, query or fragment.
    std::size_t start = url.find("://") + 3;
    if (std::size_t at = url.find('@', start); at != std::string_view::npos && at < url.find('/', start)) start = at + 1;
    std::string host;
    for (std::size_t i = start; i < url.size() && url[i] != '/' && url[i] != ':' && url[i] != '?' && url[i] != '#'; ++i)
        host += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    while (!host.empty() && host.back() == '.') host.pop_back();
    // The character before the suffix must be a dot, so "myexample.com" is not taken for a
    // subdomain of example.com. The size test keeps that index in range.
    auto isOrUnder = [&host](std::string_view name) {
        return host == name || (host.size() > name.size() && host.ends_with(name) && host[host.size() - name.size() - 1] == '.');
    };
    // Names kept for examples and tests, which no real page can have (RFC 2606, RFC 6761).
    for (std::string_view reserved : {"example", "invalid", "test", "localhost", "example.com", "example.net", "example.org"})
        if (isOrUnder(reserved)) return false;
    return !host.empty();
}

const std::string& Settings::AdAppKey(PlatformKind kind) const {
    return kind == PlatformKind::Android ? adAppKeyAndroid : adAppKeyOther;
}

// Unset addresses are empty strings, so without this test an empty url would match them. The
// comparison is exact: a different case or a trailing slash makes another address.
bool Settings::ListsUrl(std::string_view url) const {
    if (url.empty()) return false;
    return url == termsOfServiceUrl || url == privacyPolicyUrl || url == androidStoreUrl || url == iosStoreUrl;
}

Settings Settings::Parse(std::string_view text, const std::string& source, std::vector<std::string>& errors) {
    Settings settings;
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // syntax errors, and numbers out of range
        errors.push_back(source + ": not valid JSON (" + e.what() + "); every setting is left empty");
        return settings;
    }
    if (!root.is_object()) {
        errors.push_back(source + ": expected a JSON object of settings; every setting is left empty");
        return settings;
    }
    // A bad field is reported and skipped, so the others still load.
    for (const FieldSpec& field : kFields) {
        auto it = root.find(field.name);
        if (it == root.end()) {
            errors.push_back(source + ": the field \"" + field.name + "\" is missing; it is left empty");
            continue;
        }
        if (!it->is_string()) {
            errors.push_back(source + ": the field \"" + field.name + "\" must be a text; it is left empty");
            continue;
        }
        const std::string value = it->get<std::string>();
        const bool ok = field.kind == FieldKind::AppKey ? IsWellFormedAppKey(value) : IsWebAddress(value);
        if (!ok) {
            errors.push_back(source + ": the field \"" + field.name + "\" is " + Quoted(value) + ", not " +
                             (field.kind == FieldKind::AppKey ? "8 hexadecimal digits" : "an http(s) address") +
                             "; it is left empty");
            continue;
        }
        settings.*field.member = value;
    }
    // A misspelt key therefore gives two messages: the expected field is missing, and the one
    // found is unknown.
    for (auto it = root.begin(); it != root.end(); ++it) {
        bool known = false;
        for (const FieldSpec& field : kFields) known = known || it.key() == field.name;
        if (!known) errors.push_back(source + ": unknown field " + Quoted(it.key()) + " is ignored");
    }
    return settings;
}

Settings Settings::Load(const std::string& path) {
    std::string text, why;
    if (!ReadRegularFile(path, kMaxFileBytes, text, why)) {
        Log::Error(path + ": cannot read the settings file (" + why + "); no ads start and no web page opens");
        return {};
    }
    std::vector<std::string> errors;
    Settings settings = Parse(text, path, errors);
    for (const std::string& e : errors) Log::Error(e);
    return settings;
}

const Settings& Settings::Current() {
    auto& slot = CurrentSlot();
    // A failed load is stored too, as empty settings, so the file is not tried again on later
    // calls.
    if (!slot) slot = std::make_unique<Settings>(Load(Platform::ContentFolder() + "/settings.json"));
    return *slot;
}

// Destroys the previous object, so references obtained earlier from Current must not be used
// afterwards.
void Settings::SetCurrent(Settings settings) { CurrentSlot() = std::make_unique<Settings>(std::move(settings)); }

}  // namespace dl
