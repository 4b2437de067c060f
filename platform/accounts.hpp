#pragma once

#include <string>
#include <sys/types.h>

// Who runs the tool, from the password database.
namespace nivex::platform {

uid_t effective_user();

// The login shell and the home directory of the user's password entry; 0
// when the user has none.
int login_shell(uid_t user, std::string& shell);
int home_of(uid_t user, std::string& home);

// The user's name, or empty when there is no entry.
std::string user_name(uid_t user);

} // namespace nivex::platform
