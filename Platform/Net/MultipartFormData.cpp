/*
 * Builds a multipart/form-data body from parts kept in the order they were appended. Each part is
 * a header list plus its bytes; the convenience appenders fill Content-Disposition, and
 * Content-Type for files, then hand off to appendPartWithHeaders. The boundary is chosen once at
 * construction, so contentType and body agree for the object's whole life.
 */
#include "Net/MultipartFormData.h"

#include "Foundation/Random.h"

namespace net {
namespace {

std::string randomBoundary() {
    static constexpr char digits[] = "0123456789abcdef";
    std::string boundary = "Boundary+";
    for (int i = 0; i < 16; ++i) {
        boundary += digits[ns::random(16)];
    }
    return boundary;
}

// A name or file name inside a quoted Content-Disposition parameter: a quotation mark or a line break would
// end the parameter or the header, so they are percent-escaped as RFC 7578 suggests.
std::string quotedParameter(std::string_view text) {
    std::string quoted;
    // Each quote, CR or LF becomes three characters, so a"b becomes a%22b; all other bytes,
    // non-ASCII included, pass through unchanged.
    for (char c : text) {
        if (c == '"') {
            quoted += "%22";
        } else if (c == '\r') {
            quoted += "%0D";
        } else if (c == '\n') {
            quoted += "%0A";
        } else {
            quoted += c;
        }
    }
    return quoted;
}

void append(ns::Data& data, std::string_view text) {
    data.insert(data.end(), text.begin(), text.end());
}

}  // namespace

MultipartFormData::MultipartFormData() : boundary_(randomBoundary()) {}

void MultipartFormData::appendPartWithFileData(const ns::Data& data, std::string_view name,
                                               std::string_view fileName, std::string_view mimeType) {
    HeaderList headers;
    // The header is built by hand, so the escaping is what keeps a name from closing the quoted
    // parameter early.
    headers.set("Content-Disposition", "form-data; name=\"" + quotedParameter(name) + "\"; filename=\"" +
                                           quotedParameter(fileName) + "\"");
    headers.set("Content-Type", std::string(mimeType));
    appendPartWithHeaders(std::move(headers), data);
}

void MultipartFormData::appendPartWithFormData(const ns::Data& data, std::string_view name) {
    HeaderList headers;
    headers.set("Content-Disposition", "form-data; name=\"" + quotedParameter(name) + "\"");
    appendPartWithHeaders(std::move(headers), data);
}

void MultipartFormData::appendPartWithHeaders(HeaderList headers, const ns::Data& body) {
    parts_.push_back({std::move(headers), body});
}

std::string MultipartFormData::contentType() const {
    return "multipart/form-data; boundary=" + boundary_;
}

ns::Data MultipartFormData::body() const {
    ns::Data data;
    // Each part is "--boundary" CRLF, its header lines, a blank line, the bytes and a CRLF; one
    // field a with data x gives "--B\r\nContent-Disposition: form-data; name="a"\r\n\r\nx\r\n".
    for (const Part& part : parts_) {
        append(data, "--" + boundary_ + "\r\n");
        for (const auto& [name, value] : part.headers) {
            append(data, name + ": " + value + "\r\n");
        }
        append(data, "\r\n");
        data.insert(data.end(), part.body.begin(), part.body.end());
        append(data, "\r\n");
    }
    // The closing delimiter adds "--" after the boundary; with no parts the body is only this
    // line.
    append(data, "--" + boundary_ + "--\r\n");
    return data;
}

}  // namespace net
