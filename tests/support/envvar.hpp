// Test support: an environment variable set (or removed, for null) for one test, and its
// old value given back when the guard ends, also when an assertion leaves the test early.
#pragma once

#include <cstdlib>
#include <string>

namespace marvex::testing {

class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name)
    {
        if (const char* had = std::getenv(name)) saved_ = had, had_ = true;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar()
    {
        if (had_) {
            ::setenv(name_.c_str(), saved_.c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    std::string name_, saved_;
    bool had_ = false;
};

}  // namespace marvex::testing
