#pragma once

#include <cstddef>

namespace quorvia {

// Bounds on what one shortcut file can make the program hold and render. A real application's file
// lists a few dozen shortcuts with descriptions of a few words (the largest shipped file is well under
// 10 KB); these leave ample room above that, while a hostile file of a million rows or a megabyte of
// description is cut before it can freeze a switch to its application.
inline constexpr std::size_t kMaxShortcutFileBytes = 1024 * 1024;
// Category headings and shortcut rows together, over the whole sheet: four and a half times the largest
// shipped file (56). A sheet at both limits renders well within the time a rendering at the limits may
// take (bench/README.md).
inline constexpr std::size_t kMaxSheetLines = 250;
// Shortcut files read from one folder, in the order of its listing: eleven times the shipped folder (91
// files), some forty times what a user who writes their own has. Those beyond are skipped, and the user told.
inline constexpr std::size_t kMaxShortcutFilesPerFolder = 1000;
// Bytes of a folder's shortcut files read, all together: forty times the whole shipped folder, room for
// sixteen files at the size limit. Files beyond are skipped like those beyond the count.
inline constexpr std::size_t kMaxShortcutFolderBytes = 16 * 1024 * 1024;
// Sheets the catalogue keeps built, those of the applications shown last; another one is built again from its
// file when its application comes back to the front.
inline constexpr std::size_t kKeptSheets = 32;
// Characters (UTF-16 code units) of one title, heading, key combination or description: about three
// times the longest shipped text (a description of 69), some six lines of a description in the overlay.
inline constexpr int kMaxTextLength = 200;

} // namespace quorvia
