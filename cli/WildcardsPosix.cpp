#include "Wildcards.h"

// The shell expands patterns; a name that reaches the program is a name.
void ExpandWildcards(std::vector<std::string>&) {}
