#pragma once
// Why the packer refuses its input; main prints the message and exits non-zero.

#include <stdexcept>
#include <string>

class PackError : public std::runtime_error {
public:
    explicit PackError(const std::string& message) : std::runtime_error(message) {}
};
