#pragma once

#include <cstdint>
#include <string>

/// What sorbelt-cli says of `count` bytes after a file's last section:
/// that they are not part of the construction and that a save does not keep
/// them (`saved`: that the save just made did not); empty for none.
std::string TrailingBytesText(int64_t count, bool saved);

/// What sorbelt-cli says of `count` texture values that lie beyond what a
/// file holds and so are (`saved`: were) saved at that limit; empty for none.
std::string SaturatedValuesText(int count, bool saved);
