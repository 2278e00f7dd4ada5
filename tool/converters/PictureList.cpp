/*
 * Finds pictures by name alone: no file is opened here, and folder contents come from the caller's
 * entries function. ListPictures takes the names that IsPictureName accepts and passes the rest,
 * except the dot entries, to ScanPictureSubFolder, which goes no deeper. PictureKindOf applies a
 * looser test, so the two can disagree about one path.
 */
#include "tool/converters/PictureList.h"

#include <array>
#include <string_view>

namespace pixmodo {

using platform::AnsiString;

int PictureKindOf(const AnsiString& path) {
    struct Test {
        std::string_view text;
        int kind;
    };
    static constexpr std::array<Test, 8> kTests{{{".png", kPngPicture},
                                                 {".PNG", kPngPicture},
                                                 {".jpg", kJpegPicture},
                                                 {".JPG", kJpegPicture},
                                                 {".jpeg", kJpegPicture},
                                                 {".JPEG", kJpegPicture},
                                                 {".bmp", kBmpPicture},
                                                 {".BMP", kBmpPicture}}};
    for (const Test& test : kTests) {
        // Table order decides, not position in the path: "/x.bmp/y.png" is a PNG because ".png" is
        // tried first. Mixed case such as ".Png" matches nothing.
        if (path.size() > 1 && path.find(test.text, 1) != AnsiString::npos) return test.kind;
    }
    return kNoPicture;
}

bool IsPictureName(const AnsiString& name) {
    // The first dot counts, so "a.b.png" yields "b.png" and is refused.
    const std::size_t dot = name.find('.');
    if (dot == AnsiString::npos) return false;
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    for (std::string_view word : {"bmp", "BMP", "jpg", "JPG", "jpeg", "JPEG", "png", "PNG"}) {
        if (extension == word) return true;
    }
    return false;
}

AnsiString FolderOfPicturePath(const AnsiString& path) {
    const std::size_t slash = path.rfind('/');
    return slash == AnsiString::npos ? path : path.substr(0, slash + 1);
}

namespace {

bool IsDotEntry(const AnsiString& name) { return name == "." || name == ".."; }

}  // namespace

std::vector<AnsiString> ScanPictureSubFolder(const AnsiString& entryPath,
                                             const FolderEntries& entries) {
    std::vector<AnsiString> pictures;
    for (const AnsiString& name : entries(entryPath + "/")) {
        if (!IsDotEntry(name) && IsPictureName(name)) pictures.push_back(entryPath + "/" + name);
    }
    return pictures;
}

std::vector<AnsiString> ListPictures(const AnsiString& folder, const FolderEntries& entries) {
    std::vector<AnsiString> pictures;
    for (const AnsiString& name : entries(folder)) {
        // Without this skip ".." would be searched as a sub-folder, adding the parent's pictures,
        // and "." would list this folder's own a second time.
        if (IsDotEntry(name)) continue;
        // A folder named like a picture, such as "old.png", is listed as one and never searched.
        if (IsPictureName(name)) {
            pictures.push_back(folder + name);
        } else {
            const std::vector<AnsiString> inner = ScanPictureSubFolder(folder + name, entries);
            pictures.insert(pictures.end(), inner.begin(), inner.end());
        }
    }
    return pictures;
}

}  // namespace pixmodo
