#pragma once

#include <string>
#include <string_view>

/// A manual page in roff (man macros) made from a manual text in the form
/// --help prints: section headings at the start of a line, their text
/// indented by four spaces. NAME becomes the one-line "name \- summary" that
/// whatis reads; every other section keeps its lines as they stand. The
/// footer shows `source` ("Sorbelt 1.0.0") and `date`.
std::string ManPage(std::string_view manual, std::string_view title, int section, std::string_view source,
                    std::string_view date);
