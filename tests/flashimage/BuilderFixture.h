// A builder window on a temporary bin folder, with a scripted user.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ScriptedUser.h"
#include "tool/flashimage/FlashImageBuilderWindow.h"

namespace pixmodo::testing {

std::string ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::string& bytes);
std::uint32_t BigEndian(const std::string& bytes, std::size_t at, std::size_t width);

// A project file with every module setting key and the given command lines.
std::string ProjectText(const std::vector<std::string>& commands);

class BuilderTest : public ::testing::Test {
  protected:
    BuilderTest();
    ~BuilderTest() override;

    // A Picture-like bin of R5G6B5 pictures, each w x h, with its AddrList;
    // gifLists puts a "//n" line before each group of frames as the GIF tool
    // does. Returns the bin's bytes.
    std::string AddPictureBin(const std::string& name,
                              const std::vector<std::pair<int, int>>& sizes, bool gifList = false);
    // A bin of `size` bytes of a pattern that differs from bin to bin.
    std::string AddPlainBin(const std::string& name, std::size_t size);

    // "Input Bin Files" on `bin` of the folder, then the project file.
    void InputBinFiles(const std::string& projectName = "project.ini");
    // "Make Bin" with both outputs named in the out folder.
    void MakeBin(const std::string& infoName = "UserInfo",
                 const std::string& flashName = "Pixmodo_Flash");
    std::vector<std::u16string> Lines(const platform::TListBox* list) const;

    std::filesystem::path root_;
    std::filesystem::path bins_;
    std::filesystem::path out_;
    platform::ScriptedUser user_;
    std::unique_ptr<TForm8> form_;
    int seed_ = 1;
};

}  // namespace pixmodo::testing
