#pragma once
// Names each case of a parameterised test by its `name` field, so that a
// failure says which row of the table it was.

#include <string>

struct CaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return std::string(info.param.name);
  }
};
