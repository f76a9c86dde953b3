// The registry of embedded resources, keyed by upper-cased type and name.
#include "platform/Resources.h"

#include <cctype>
#include <map>
#include <utility>

namespace {

using TKey = std::pair<std::string, std::string>;

std::map<TKey, TResource>& Registry() {
    // Built on first use: the generated registrars run during static
    // initialisation, in no particular order relative to this file.
    static std::map<TKey, TResource> registry;
    return registry;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

TKey KeyOf(const std::string& name, const std::string& type) {
    return {Upper(type), Upper(name)};
}

} // namespace

void RegisterResource(const char* name, const char* type, const unsigned char* data,
                      std::size_t size) {
    Registry()[KeyOf(name, type)] = TResource{data, size};
}

TResource FindResourceData(const std::string& name, const std::string& type) {
    const auto found = Registry().find(KeyOf(name, type));
    if (found == Registry().end()) {
        throw EResourceNotFound("Resource " + name + " of type " + type + " not found");
    }
    return found->second;
}

bool HasResource(const std::string& name, const std::string& type) {
    return Registry().count(KeyOf(name, type)) != 0;
}
