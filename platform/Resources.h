// Resources carried inside the executable, found by (name, type) like the
// named resources of a program file. The bytes are embedded at build time by
// pendix_embed_resources (resources/EmbedResources.cmake), whose generated
// code registers them before main runs. Names and types match ignoring case.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

struct EResourceNotFound : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TResource {
    const unsigned char* Data = nullptr;
    std::size_t Size = 0;
};

// Called by the generated code; the bytes must live as long as the program.
void RegisterResource(const char* name, const char* type, const unsigned char* data,
                      std::size_t size);

// Raises EResourceNotFound naming the resource when it is not embedded.
TResource FindResourceData(const std::string& name, const std::string& type);
bool HasResource(const std::string& name, const std::string& type);
