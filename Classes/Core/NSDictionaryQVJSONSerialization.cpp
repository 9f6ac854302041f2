/*
 * Holds the guarded JSON writer and the dictionary forms built on it. JSONStringOfValue turns the
 * writer's exception into a none result plus an optional error; guardedData and the array form
 * copy the resulting text into bytes.
 */
#include "Core/NSDictionaryQVJSONSerialization.h"

#include "Foundation/JSONSerialization.h"

namespace QVJSONSerialization {

std::optional<std::string> JSONStringOfValue(const ns::Value& value, unsigned options, ns::Error* error) {
    try {
        return ns::JSONSerialization::stringWithJSONObjectOrThrow(value, options);
    } catch (const ns::Exception& e) {
        // The domain is the exception's name and the reason goes under the failure-reason key; the
        // code is always 0, so callers tell failures apart only by domain and reason.
        if (error) *error = ns::Error(e.name(), 0, {{ns::NSLocalizedFailureReasonErrorKey, e.reason()}});
        return std::nullopt;
    }
}

}  // namespace QVJSONSerialization

namespace {

std::optional<ns::Data> guardedData(const ns::Value& value, unsigned options, ns::Error* error) {
    auto text = QVJSONSerialization::JSONStringOfValue(value, options, error);
    if (!text) return std::nullopt;
    return ns::Data(text->begin(), text->end());
}

}  // namespace

namespace NSDictionaryQVJSONSerialization {

std::optional<ns::Data> JSONDataWithOptions(const ns::Dictionary& dictionary, unsigned options,
                                            ns::Error* error) {
    return guardedData(ns::Value(dictionary), options, error);
}

std::optional<std::string> JSONStringWithOptions(const ns::Dictionary& dictionary, unsigned options,
                                                 ns::Error* error) {
    return QVJSONSerialization::JSONStringOfValue(ns::Value(dictionary), options, error);
}

}  // namespace NSDictionaryQVJSONSerialization
