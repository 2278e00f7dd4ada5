// TStrings: the list of texts behind list boxes, combo boxes, radio groups and
// memos, and TStringList, a plain list of the same shape.
#pragma once

#include <vector>

#include "platform/Strings.h"

namespace platform {

class TStrings {
  public:
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    virtual UnicodeString Strings(int index) const = 0;
    virtual void Put(int index, const UnicodeString& text) = 0;
    virtual void Insert(int index, const UnicodeString& text) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;

    // Adds at the end and returns the new index.
    int Add(const UnicodeString& text);
    // Swaps two entries.
    virtual void Exchange(int first, int second);
    // Index of the first entry equal to text, or -1.
    int IndexOf(const UnicodeString& text) const;
    // All entries, each followed by CR LF, as the platform's Text gives them.
    UnicodeString Text() const;
    // Replaces the entries by the lines of text (split at CR LF, LF or CR).
    void SetText(const UnicodeString& text);
    std::vector<UnicodeString> ToVector() const;
    void Assign(const std::vector<UnicodeString>& lines);

    // Out-of-range indices raise this (the platform's list index error).
    [[noreturn]] static void IndexError(int index);
};

class TStringList : public TStrings {
  public:
    TStringList() = default;
    explicit TStringList(std::vector<UnicodeString> lines) : lines_(std::move(lines)) {}

    int Count() const override { return static_cast<int>(lines_.size()); }
    UnicodeString Strings(int index) const override;
    void Put(int index, const UnicodeString& text) override;
    void Insert(int index, const UnicodeString& text) override;
    void Delete(int index) override;
    void Clear() override { lines_.clear(); }

  private:
    std::vector<UnicodeString> lines_;
};

}  // namespace platform
