// Every test program keeps the game's files in a folder of its own, made
// before any test runs and removed at the end: no test reads or writes a
// real person's saved game or results, and no game started by a test finds
// a saved game to ask about.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct PrivateState {
    std::string folder;
    PrivateState() {
        std::string pattern = (std::filesystem::temp_directory_path() / "karbunga77-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
        setenv("XDG_STATE_HOME", folder.c_str(), 1);
    }
    ~PrivateState() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const PrivateState state;

}  // namespace
