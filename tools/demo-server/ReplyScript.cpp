/*
 * Loads a reply script, a JSON array of objects that each name a "path", into a DemoServer. Each
 * item becomes a ScriptedReply whose fields fall back to defaults when absent, and it is handed to
 * the server through setReply or pushReply depending on "repeat". Loading stops at the first bad
 * item with a message naming the script and the item's index; items before it have already reached
 * the server.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Foundation/JSONSerialization.h"
#include "tools/demo-server/DemoServer.h"

namespace demo {

namespace {

// Stores the message only when the caller asked for one, and returns false so a caller can return
// its result directly.
bool fail(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return false;
}

// Binary mode keeps body files byte for byte; nullopt when the file cannot be opened, an empty
// file gives an empty string.
std::optional<std::string> readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

bool loadScript(DemoServer& server, const std::string& scriptPath, std::string* error) {
    const auto text = readWhole(scriptPath);
    if (!text) {
        return fail(error, "cannot read " + scriptPath);
    }
    ns::Error parseError;
    const auto document = ns::JSONSerialization::JSONObjectWithData(*text, 0, &parseError);
    if (!document || !document->array()) {
        return fail(error, scriptPath + ": expected a JSON array of replies");
    }
    // bodyFile names are resolved against the script's own folder, not the working directory.
    const std::filesystem::path folder = std::filesystem::path(scriptPath).parent_path();
    std::size_t index = 0;
    for (const ns::Value& item : *document->array()) {
        // Indexes count from 0: the third item is reported as "<script> #2".
        const std::string where = scriptPath + " #" + std::to_string(index++);
        const auto path = item["path"].text();
        if (!item.dictionary() || !path) {
            return fail(error, where + ": every reply needs a \"path\"");
        }
        ScriptedReply reply;
        reply.status = static_cast<int>(item["status"].integer().value_or(200));
        if (const auto type = item["contentType"].text()) {
            reply.contentType = *type;
        }
        // An inline "body" wins when both "body" and "bodyFile" are given; with neither, the body
        // keeps its default.
        if (const auto body = item["body"].text()) {
            reply.body = *body;
        } else if (const auto bodyFile = item["bodyFile"].text()) {
            const auto bytes = readWhole(folder / *bodyFile);
            if (!bytes) {
                return fail(error, where + ": cannot read " + *bodyFile);
            }
            reply.body = *bytes;
        }
        if (const ns::Array* parts = item["generate"].array()) {
            for (const ns::Value& part : *parts) {
                const auto times = part["times"].integer().value_or(1);
                // "times" defaults to 1; a negative count is refused before it could be cast to a
                // huge unsigned value.
                if (!part["text"].text() || times < 0) {
                    return fail(error,
                                where + ": each generated part needs a \"text\" and \"times\" of 0 or more");
                }
                reply.generatedBody.push_back({*part["text"].text(), static_cast<std::uint64_t>(times)});
            }
        }
        if (const ns::Dictionary* headers = item["headers"].dictionary()) {
            for (const auto& [name, value] : *headers) {
                reply.headers.emplace_back(name, value.description());
            }
        }
        reply.delay = item["delay"].number().value_or(0);
        reply.holdUntil = item["hold"].text().value_or("");
        reply.drop = item["drop"].boolean().value_or(false);
        reply.gzip = item["gzip"].boolean().value_or(false);
        reply.chunked = item["chunked"].boolean().value_or(false);
        reply.closeDelimited = item["closeDelimited"].boolean().value_or(false);
        reply.pass = item["pass"].boolean().value_or(false);
        // An absent or negative truncateAfter leaves the reply's default untouched.
        if (const auto truncate = item["truncateAfter"].integer(); truncate && *truncate >= 0) {
            reply.truncateAfter = static_cast<std::size_t>(*truncate);
        }
        if (const ns::Dictionary* match = item["match"].dictionary()) {
            for (const auto& [name, value] : *match) {
                // Non-string match values are kept as their description text, so a number is
                // matched by its printed form.
                reply.match[name] = value.text().value_or(value.description());
            }
        }
        reply.armedBy = item["armedBy"].text().value_or("");
        // An absent or non-boolean "repeat" counts as false, so the reply goes through pushReply.
        if (item["repeat"].boolean().value_or(false)) {
            server.setReply(*path, std::move(reply));
        } else {
            server.pushReply(*path, std::move(reply));
        }
    }
    return true;
}

}  // namespace demo
