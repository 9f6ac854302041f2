/*
 * Converts between JSON text and Value trees in both directions. Reading feeds the parser's events
 * into ValueBuilder, which keeps a stack of open containers and attaches each finished value to
 * the container on top, refusing nesting past kMaxNesting. JSONObjectWithData then turns the
 * builder's state into a 3840 error in NSCocoaErrorDomain or a result. Writing goes the other way:
 * toJson walks the Value recursively into an ordered nlohmann document under the same depth limit,
 * and dump serialises it, so members keep dictionary order. Either direction reports failure as an
 * empty optional plus an optional Error.
 */
#include "Foundation/JSONSerialization.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace ns {

namespace {

using json = nlohmann::ordered_json;

// The deepest nesting of arrays and objects a document may have, as for property lists. Real replies nest a
// few levels; a deeper one is refused while it is read, before anything of it is built.
constexpr std::size_t kMaxNesting = 512;

// Builds values straight from the parser's events, keeping document order.
class ValueBuilder : public nlohmann::json_sax<json> {
public:
    // Each scalar event goes through put, which makes the value the whole result when nothing is
    // open or adds it to the top container; returning true lets the parser continue.
    bool null() override { return put(Value::null()); }
    bool boolean(bool v) override { return put(Value(v)); }
    bool number_integer(number_integer_t v) override { return put(Value(static_cast<long long>(v))); }
    bool number_unsigned(number_unsigned_t v) override {
        // An unsigned number too big for a signed 64-bit integer is kept as a real and loses
        // precision: 18446744073709551615 becomes a double near 1.8e19 rather than being cast to
        // -1.
        if (v > static_cast<number_unsigned_t>(INT64_MAX)) return put(Value(static_cast<double>(v)));
        return put(Value(static_cast<long long>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override { return put(Value(v)); }
    bool string(string_t& v) override { return put(Value(std::move(v))); }
    bool binary(binary_t&) override { return false; }
    // Containers open empty and fill as their members arrive; the key read just before is copied
    // into the frame so the finished container can be stored under it.
    bool start_object(std::size_t) override { return open(Value(Dictionary{})); }
    // The key is held until its value arrives; inner keys of a nested container overwrite it
    // meanwhile, which is why open saves a copy.
    bool key(string_t& k) override {
        pendingKey_ = std::move(k);
        return true;
    }
    bool end_object() override { return pop(); }
    bool start_array(std::size_t) override { return open(Value(Array{})); }
    bool end_array() override { return pop(); }
    // Records where the text went wrong and stops parsing; the position goes into the error
    // message.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        errorPosition_ = position;
        return false;
    }

    // Set once the outermost value is complete and left empty when the parse stops early. tooDeep
    // marks a stop made by open rather than by bad text, so the caller can report it separately.
    std::optional<Value> result;
    std::size_t errorPosition_ = 0;
    bool tooDeep = false;

private:
    // One open container and the key under which it goes into its parent when closed; the key is
    // ignored when the parent is an array.
    struct Frame {
        Value container;
        std::string keyInParent;
    };

    // The check comes before the push, so at most kMaxNesting containers are ever open: with 512
    // open, the next [ or { sets tooDeep and returns false, which ends the parse before anything
    // deeper is built.
    bool open(Value container) {
        if (stack_.size() >= kMaxNesting) {
            tooDeep = true;
            return false;
        }
        stack_.push_back(Frame{std::move(container), pendingKey_});
        return true;
    }
    // With nothing open the value is the whole document, either a top-level scalar or the
    // outermost container just closed. Otherwise it goes into the top container, under pendingKey_
    // for a dictionary or appended for an array.
    bool put(Value v) {
        if (stack_.empty()) {
            result = std::move(v);
            return true;
        }
        Frame& top = stack_.back();
        if (auto d = top.container.dictionary())
            d->set(pendingKey_, std::move(v));
        else
            top.container.array()->push_back(std::move(v));
        return true;
    }
    // Restores pendingKey_ to the key the container was opened under before storing it, since keys
    // inside it replaced pendingKey_. For {"a":{"b":1}} the inner object is stored under "a", not
    // "b".
    bool pop() {
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        pendingKey_ = frame.keyInParent;
        return put(std::move(frame.container));
    }

    std::vector<Frame> stack_;
    std::string pendingKey_;
};

// Read failures keep the specific reason in NSDebugDescription and show a fixed localized
// description; writeError below uses the reason for both.
Error readError(const std::string& reason) {
    Dictionary info;
    info.set("NSDebugDescription", reason);
    info.set(NSLocalizedDescriptionKey,
             "The data couldn\xe2\x80\x99t be read because it isn\xe2\x80\x99t in the correct format.");
    return Error(NSCocoaErrorDomain, 3840, std::move(info));
}

Error writeError(const std::string& reason) {
    Dictionary info;
    info.set("NSDebugDescription", reason);
    info.set(NSLocalizedDescriptionKey, reason);
    return Error(NSCocoaErrorDomain, 3840, std::move(info));
}

// Converts recursively and counts depth, so a container at depth kMaxNesting or deeper is refused,
// matching the reader's limit. why keeps the first failure and conversion stops there.
bool toJson(const Value& value, json& out, std::string& why, std::size_t depth = 0) {
    if ((value.isArray() || value.isDictionary()) && depth >= kMaxNesting) {
        why = "Nesting too deep in JSON write";
        return false;
    }
    switch (value.kind()) {
        case Value::Kind::Null:
            out = nullptr;
            return true;
        case Value::Kind::Bool:
            out = *value.boolean();
            return true;
        case Value::Kind::Integer:
            out = *value.integer();
            return true;
        // JSON has no form for NaN or infinity, so one such real fails the whole write.
        case Value::Kind::Double: {
            double d = *value.number();
            if (!std::isfinite(d)) {
                why = "Invalid number value (NaN or infinity) in JSON write";
                return false;
            }
            out = d;
            return true;
        }
        case Value::Kind::Text:
            out = *value.textPtr();
            return true;
        case Value::Kind::Array: {
            out = json::array();
            for (const auto& element : *value.array()) {
                json child;
                if (!toJson(element, child, why, depth + 1)) return false;
                out.push_back(std::move(child));
            }
            return true;
        }
        case Value::Kind::Dictionary: {
            out = json::object();
            for (const auto& [key, element] : *value.dictionary()) {
                json child;
                if (!toJson(element, child, why, depth + 1)) return false;
                // Assigning by key into the ordered document keeps the dictionary's iteration
                // order in the output.
                out[key] = std::move(child);
            }
            return true;
        }
        // Kinds with no JSON form, such as data, dates, objects and missing values, land here.
        default:
            why = "Invalid type in JSON write";
            return false;
    }
}

}  // namespace

// Checks run in order: NUL scan, parse, depth, then top-level shape.
std::optional<Value> JSONSerialization::JSONObjectWithData(std::string_view text, unsigned options,
                                                           Error* error) {
    // The JSON library's reader takes a 0x00 byte for the end of its input and would accept whatever
    // follows one; a raw NUL is never part of a JSON text, in a string or outside one.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        if (error) *error = readError("JSON text holds a NUL byte at byte " + std::to_string(nul));
        return std::nullopt;
    }
    ValueBuilder builder;
    // The final true makes the parser require the input to end after one value, so trailing text
    // is a parse error.
    bool ok =
        json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true);
    // Tested before ok, because a depth stop also makes sax_parse return false and would otherwise
    // get the generic message.
    if (builder.tooDeep) {
        if (error)
            *error = readError("JSON text nests arrays and objects deeper than " +
                               std::to_string(kMaxNesting) + " levels.");
        return std::nullopt;
    }
    // A failed parse, or one that produced no value, reports the last recorded error position,
    // which is 0 when the parser recorded none.
    if (!ok || !builder.result) {
        if (error)
            *error = readError("JSON text did not parse near byte " + std::to_string(builder.errorPosition_));
        return std::nullopt;
    }
    // Without NSJSONReadingAllowFragments only an array or object may be the top value; "5" or
    // "true" is refused even though it parsed.
    if (!(options & NSJSONReadingAllowFragments) && !builder.result->isArray() &&
        !builder.result->isDictionary()) {
        if (error)
            *error = readError(
                "JSON text did not start with array or object and option to allow fragments not set.");
        return std::nullopt;
    }
    return std::move(builder.result);
}

std::optional<Value> JSONSerialization::JSONObjectWithData(const Data& data, unsigned options, Error* error) {
    // The bytes are viewed as text in place, without a copy.
    return JSONObjectWithData(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                              options, error);
}

std::optional<std::string> JSONSerialization::stringWithJSONObject(const Value& value, unsigned options,
                                                                   Error* error) {
    // The whole tree is converted first, so an unsupported kind fails before any text is produced.
    json j;
    std::string why;
    if (!toJson(value, j, why)) {
        if (error) *error = writeError(why);
        return std::nullopt;
    }
    // The strict handler makes dump throw on text that is not valid UTF-8, and that exception
    // becomes an error here. Pretty printing indents by 2 spaces; -1 gives compact output with no
    // added whitespace.
    try {
        if (options & NSJSONWritingPrettyPrinted) return j.dump(2, ' ', false, json::error_handler_t::strict);
        return j.dump(-1, ' ', false, json::error_handler_t::strict);
    } catch (const json::exception&) {
        if (error) *error = writeError("Invalid UTF-8 text in JSON write");
        return std::nullopt;
    }
}

std::optional<Data> JSONSerialization::dataWithJSONObject(const Value& value, unsigned options,
                                                          Error* error) {
    // Any error comes from stringWithJSONObject unchanged.
    auto text = stringWithJSONObject(value, options, error);
    if (!text) return std::nullopt;
    return dataFromString(*text);
}

std::string JSONSerialization::stringWithJSONObjectOrThrow(const Value& value, unsigned options) {
    Error error;
    auto text = stringWithJSONObject(value, options, &error);
    // writeError puts the reason in the localized description, so the exception message names the
    // specific problem.
    if (!text) throw Exception(NSInvalidArgumentException, error.localizedDescription());
    return *text;
}

bool JSONSerialization::isValidJSONObject(const Value& value) {
    // Valid only for a top-level array or dictionary whose whole tree converts; the built JSON is
    // thrown away.
    if (!value.isArray() && !value.isDictionary()) return false;
    json j;
    std::string why;
    return toJson(value, j, why);
}

}  // namespace ns
