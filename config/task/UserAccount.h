#pragma once
// The account the configuration program runs under, as the logon task names it.

#include <cstdint>
#include <functional>
#include <string>

// The name of the account the program runs under, without its domain;
// "Administrator" when the system does not tell it.
std::string GetLoggedUserName();
// The same, from a query shaped like GetUserNameA (tests choose its answer).
std::string LoggedUserNameFrom(const std::function<bool(char* buffer, std::uint32_t* size)>& query);
// The running user's account ("DOMAIN\\name") and SID string; each empty when
// it cannot be determined.
void GetUserAccountAndSid(std::string& account, std::string& sid);
