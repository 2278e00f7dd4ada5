/*
 * Keeps a document as a list of blocks that is split as text is inserted and that never drops
 * below one block.
 */
#include "platform/TextBlocks.h"

namespace platform {

namespace {

bool IsBlockBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
}

}  // namespace

void TTextBlocks::Insert(std::size_t block, std::size_t offset, const UnicodeString& text) {
    // The text after the insertion point ends the last block inserted.
    const UnicodeString tail = blocks_[block].substr(offset);
    blocks_[block].erase(offset);
    std::size_t at = block;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!IsBlockBreak(c)) {
            blocks_[at] += c;
            continue;
        }
        // Skips the LF of a CR LF pair; otherwise "a\r\nb" would make three blocks instead of two.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        // Later characters go to the new block, so at ends on the one that takes the tail.
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(++at), UnicodeString());
    }
    blocks_[at] += tail;
}

void TTextBlocks::Put(std::size_t block, const UnicodeString& text) {
    blocks_[block].clear();
    Insert(block, 0, text);
}

void TTextBlocks::Remove(std::size_t block) {
    if (block + 1 < blocks_.size()) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block));
    } else {
        blocks_[block].clear();
    }
}

}  // namespace platform
