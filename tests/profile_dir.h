#pragma once
// A test with a fresh directory of its own for a profile file, removed with everything in it afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace testrig {

class ProfileDirTest : public ::testing::Test {
protected:
    explicit ProfileDirTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix_ + ".XXXXXX")).string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/profile.db";
    }
    void TearDown() override {
        if (dir_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string dir_;
    std::string path_;

private:
    std::string prefix_;
};

}  // namespace testrig
