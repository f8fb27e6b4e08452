// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

// The one reader of the manual pages the rows check: as mandoc renders
// them, section by section, and as man reads their source.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pages {

struct Section {
	std::string name;
	std::vector<std::string> lines; // as rendered, one a paragraph
};

// The page as mandoc renders it for a terminal, without its fonts, each
// paragraph on one line of its widest, 1000 columns, its unbreakable and
// narrow spaces turned into spaces: its sections, without the header and
// footer lines. A paragraph near that width may have been broken, so it is
// an error. nullopt where mandoc is not installed.
std::optional<std::vector<Section>> rendered(std::string const& path);

// The page's lines, read as man reads an installed page: through gzip
// where it is compressed (zlib reads an uncompressed file as it is).
std::vector<std::string> source_lines(std::string const& path);

} // namespace pages
