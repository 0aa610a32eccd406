#pragma once

#include <stdexcept>

// A version-control tool that could not run, or that reported a failure.
class VersionControlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
