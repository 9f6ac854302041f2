#pragma once
// A multipart/form-data body (RFC 7578): form fields and file parts in the order appended, separated by a
// random boundary.

#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Value.h"
#include "Net/HeaderList.h"

namespace net {

class MultipartFormData {
public:
    MultipartFormData();

    // A file part: Content-Disposition with name and file name, and Content-Type.
    void appendPartWithFileData(const ns::Data& data, std::string_view name, std::string_view fileName,
                                std::string_view mimeType);
    // A plain form field.
    void appendPartWithFormData(const ns::Data& data, std::string_view name);
    // A part with headers of the caller's own.
    void appendPartWithHeaders(HeaderList headers, const ns::Data& body);

    const std::string& boundary() const { return boundary_; }
    // "multipart/form-data; boundary=…"
    std::string contentType() const;
    // The whole body, closing boundary included.
    ns::Data body() const;
    std::size_t partCount() const { return parts_.size(); }

private:
    struct Part {
        HeaderList headers;
        ns::Data body;
    };
    std::string boundary_;
    std::vector<Part> parts_;
};

}  // namespace net
