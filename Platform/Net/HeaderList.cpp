/*
 * Stores HTTP header fields as an ordered vector of name/value pairs and finds them by a linear,
 * ASCII case-insensitive name comparison. Every insertion goes through set or add, so a name
 * occurs at most once and value returns that single entry. remove drops every entry with the name.
 */
#include "Net/HeaderList.h"

#include <algorithm>

namespace net {

bool sameFieldName(std::string_view a, std::string_view b) {
    // Sizes are compared first so std::equal never reads past b; bytes go in as unsigned char so
    // tolower never sees a negative value.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

HeaderList::HeaderList(std::initializer_list<Field> fields) {
    for (const Field& field : fields) {
        set(field.first, field.second);
    }
}

std::vector<HeaderList::Field>::iterator HeaderList::find(std::string_view name) {
    return std::find_if(fields_.begin(), fields_.end(),
                        [&](const Field& f) { return sameFieldName(f.first, name); });
}

std::vector<HeaderList::Field>::const_iterator HeaderList::find(std::string_view name) const {
    return std::find_if(fields_.begin(), fields_.end(),
                        [&](const Field& f) { return sameFieldName(f.first, name); });
}

std::optional<std::string> HeaderList::value(std::string_view name) const {
    const auto found = find(name);
    if (found == fields_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void HeaderList::set(std::string_view name, std::string value) {
    const auto found = find(name);
    if (found != fields_.end()) {
        found->second = std::move(value);
    } else {
        fields_.emplace_back(std::string(name), std::move(value));
    }
}

void HeaderList::add(std::string_view name, std::string_view value) {
    const auto found = find(name);
    if (found != fields_.end()) {
        // Adding Accept: b to an existing Accept: a gives Accept: a, b.
        found->second += ", ";
        found->second += value;
    } else {
        fields_.emplace_back(std::string(name), std::string(value));
    }
}

void HeaderList::remove(std::string_view name) {
    // Erase-remove drops all matches in one pass and keeps the other fields in order.
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(),
                                 [&](const Field& f) { return sameFieldName(f.first, name); }),
                  fields_.end());
}

}  // namespace net
