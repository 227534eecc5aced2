#pragma once
// The programs' own error: what a failed operation raises, with a text for the user.

#include <stdexcept>

class QuorvaneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
