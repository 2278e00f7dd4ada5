// The blocks (paragraphs) a plain text document makes of text inserted and
// removed: a memo that waits for its window's first show answers from them
// as its document would.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/Strings.h"

namespace platform {

class TTextBlocks {
  public:
    // An empty document has one empty block.
    std::size_t Count() const { return blocks_.size(); }
    const UnicodeString& Block(std::size_t index) const { return blocks_[index]; }
    // Inserts text at offset in a block. A line break (CR LF, LF, CR, the
    // paragraph separator or a frame mark) ends the block there and starts
    // the next one, as the document splits inserted text.
    void Insert(std::size_t block, std::size_t offset, const UnicodeString& text);
    // Replaces the text of a block.
    void Put(std::size_t block, const UnicodeString& text);
    // Removes a block with the break after it; the last block has none, so
    // only its text goes.
    void Remove(std::size_t block);
    void Clear() { blocks_.assign(1, UnicodeString()); }

  private:
    std::vector<UnicodeString> blocks_{UnicodeString()};
};

}  // namespace platform
