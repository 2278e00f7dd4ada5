// Which files the picture converter lists and how it tells their kinds.
#pragma once

#include <functional>
#include <vector>

#include "platform/Strings.h"

namespace pixmodo {

// Kinds of a picture path: 0 none, 1 PNG, 2 JPEG, 3 BMP.
enum PictureKind { kNoPicture = 0, kPngPicture = 1, kJpegPicture = 2, kBmpPicture = 3 };

// The first of ".png", ".PNG", ".jpg", ".JPG", ".jpeg", ".JPEG", ".bmp",
// ".BMP" found anywhere in the path after its first character decides, also
// inside a folder name.
int PictureKindOf(const platform::AnsiString& path);

// A name is a picture when the text after its first "." is exactly one of
// bmp, BMP, jpg, JPG, jpeg, JPEG, png, PNG. A name without "." is none.
bool IsPictureName(const platform::AnsiString& name);

// The folder part of a path, up to and including its last "/"; a path
// without "/" is taken whole.
platform::AnsiString FolderOfPicturePath(const platform::AnsiString& path);

// Names of a folder's entries in the file system's order ("." and ".."
// included or not); nothing for a folder that cannot be searched or a file.
using FolderEntries =
    std::function<std::vector<platform::AnsiString>(const platform::AnsiString& folder)>;

// The pictures directly inside the entry entryPath (no trailing "/"), as
// full paths; nothing when the entry is no folder. There is no deeper level.
std::vector<platform::AnsiString> ScanPictureSubFolder(const platform::AnsiString& entryPath,
                                                       const FolderEntries& entries);

// The pictures of folder (ending in "/") and of the entries directly inside
// it, as full paths: a folder's own pictures and the pictures of each
// sub-folder stand in the order of the search. Every entry that is not named
// like a picture is searched as a sub-folder.
std::vector<platform::AnsiString> ListPictures(const platform::AnsiString& folder,
                                               const FolderEntries& entries);

}  // namespace pixmodo
