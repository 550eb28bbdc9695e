#pragma once
#include <stdexcept>
#include <string>

namespace discbook {

// A print job that cannot be done: the printer cannot be asked or started, the output
// cannot be written, or there is nothing to print.
class EPrintError : public std::runtime_error {
public:
    explicit EPrintError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace discbook
