/*
 * Hands the words after the program name to run, which never returns.
 */
#include "app/run.hpp"

int main(int argc, char** argv) {
    nivex::run({const_cast<const char* const*>(argv) + 1, static_cast<std::size_t>(argc - 1)});
}
