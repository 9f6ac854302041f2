#pragma once
// HTTP header fields in order, names compared without regard to case.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

class HeaderList {
public:
    using Field = std::pair<std::string, std::string>;

    HeaderList() = default;
    HeaderList(std::initializer_list<Field> fields);

    std::optional<std::string> value(std::string_view name) const;
    bool contains(std::string_view name) const { return value(name).has_value(); }
    // Replaces the value in place, keeping the field's position and the name's first spelling; a new name
    // goes last.
    void set(std::string_view name, std::string value);
    // Appends to an existing value with ", " (as the phone merges repeated fields), else adds the field.
    void add(std::string_view name, std::string_view value);
    void remove(std::string_view name);

    const std::vector<Field>& fields() const { return fields_; }
    std::size_t size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }
    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

    friend bool operator==(const HeaderList& a, const HeaderList& b) { return a.fields_ == b.fields_; }

private:
    std::vector<Field>::iterator find(std::string_view name);
    std::vector<Field>::const_iterator find(std::string_view name) const;
    std::vector<Field> fields_;
};

// Whether two header names are the same field (ASCII case-insensitive).
bool sameFieldName(std::string_view a, std::string_view b);

}  // namespace net
