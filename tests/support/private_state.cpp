// Every test program keeps the game's files in a folder of its own, made
// before any test runs, emptied before each test and removed at the end:
// no test reads or writes a real person's saved game or results, and no
// game started by a test finds a saved game another test left.
#include <gtest/gtest.h>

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

class EmptiedBeforeEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(state.folder, ignored)) {
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
};

const bool emptied = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new EmptiedBeforeEachTest);
    return true;
}();

}  // namespace
