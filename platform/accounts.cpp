/*
 * Looks users up in the password database: one shared lookup copies a chosen string out of the
 * entry, and the public calls differ only in the field they pick.
 */
#include "platform/accounts.hpp"

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace nivex::platform {

namespace {

// The field `pick` takes of the entry; 0 when there is none.
template <typename Pick> int entry_field(uid_t user, Pick pick, std::string& field) {
    std::vector<char> text(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup and a missing entry both give 0 and leave `field` untouched.
    if (::getpwuid_r(user, &entry, text.data(), text.size(), &found) != 0 || !found) return 0;
    // The entry's strings point into `text`, so they are copied here.
    field = pick(entry);
    return 1;
}

} // namespace

uid_t effective_user() {
    return ::geteuid();
}

int login_shell(uid_t user, std::string& shell) {
    return entry_field(
        user, [](const passwd& e) { return std::string(e.pw_shell); }, shell);
}

int home_of(uid_t user, std::string& home) {
    return entry_field(
        user, [](const passwd& e) { return std::string(e.pw_dir); }, home);
}

std::string user_name(uid_t user) {
    std::string name;
    entry_field(
        user, [](const passwd& e) { return std::string(e.pw_name); }, name);
    return name;
}

} // namespace nivex::platform
