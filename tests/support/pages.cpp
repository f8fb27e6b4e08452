// SPDX-FileCopyrightText: 2026 The bricoles authors
// SPDX-License-Identifier: MIT

#include "pages.hpp"

#include "child.hpp"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace pages {

std::optional<std::vector<Section>> rendered(std::string const& path)
{
	std::optional<child::ToolResult> const ran
	    = child::run_tool({"mandoc", "-T", "utf8", "-O", "width=1000", path});
	if (!ran)
		return std::nullopt;
	if (ran->status != 0)
		throw std::runtime_error("mandoc " + path + " failed: " + ran->output);
	std::string text;
	for (char const c : ran->output) {
		if (c != '\b') {
			text += c;
			continue;
		}
		// An overstruck character: drop what it overstrikes, a whole UTF-8
		// sequence.
		while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
			text.pop_back();
		if (!text.empty())
			text.pop_back();
	}
	std::string spaced;
	for (size_t i = 0; i < text.size(); i++) {
		bool replaced = false;
		for (std::string_view const space : {"\u00a0", "\u202f", "\u2009"})
			if (std::string_view(text).substr(i, space.size()) == space) {
				spaced += ' ';
				i += space.size() - 1;
				replaced = true;
				break;
			}
		if (!replaced)
			spaced += text[i];
	}
	text = std::move(spaced);
	std::vector<std::string> lines;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);) {
		while (!line.empty() && line.back() == ' ')
			line.pop_back();
		lines.push_back(line);
	}
	while (!lines.empty() && lines.back().empty())
		lines.pop_back();
	if (lines.size() < 2)
		throw std::runtime_error("mandoc " + path + " rendered no page: " + ran->output);
	std::vector<Section> sections;
	for (size_t i = 1; i + 1 < lines.size(); i++) {
		std::string const& line = lines[i];
		if (line.empty())
			continue;
		if (std::ranges::count_if(line, [](char c) { return (c & 0xC0) != 0x80; }) > 900)
			throw std::runtime_error(
			    path + ": a paragraph too long to be read on one line: " + line);
		if (line[0] != ' ')
			sections.push_back({line, {}});
		else if (sections.empty())
			throw std::runtime_error(path + ": text before the first section: " + line);
		else
			sections.back().lines.push_back(line.substr(line.find_first_not_of(' ')));
	}
	return sections;
}

std::vector<std::string> source_lines(std::string const& path)
{
	std::unique_ptr<gzFile_s, int (*)(gzFile)> const in(gzopen(path.c_str(), "rb"), gzclose);
	if (!in)
		throw std::runtime_error(path + ": cannot be read");
	std::string text;
	char buffer[4096];
	int n;
	while ((n = gzread(in.get(), buffer, sizeof buffer)) > 0)
		text.append(buffer, static_cast<size_t>(n));
	if (n < 0)
		throw std::runtime_error(path + ": cannot be read: " + gzerror(in.get(), &n));
	std::vector<std::string> lines;
	for (size_t start = 0; start < text.size();) {
		size_t const end = text.find('\n', start);
		lines.push_back(text.substr(start, end - start));
		start = end == std::string::npos ? text.size() : end + 1;
	}
	return lines;
}

} // namespace pages
