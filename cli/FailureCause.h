#pragma once

#include <string>

#include "LoadFailure.h"
#include "SaveFailure.h"

/// What made a load fail, in plain English, from the cause the loader kept
/// beside its message (with the system's error where it refused the open
/// or a read) and the number of points the document held when it stopped;
/// empty when there is no known cause.
std::string LoadFailureCause(const LoadFailure& failure, int pointCount);

/// What made a save fail, in plain English, from the cause the save kept
/// and the errno value of the call that failed; empty when neither names
/// one.
std::string SaveFailureCause(const SaveFailure& failure);

/// "not loaded: CAUSE", or "not loaded" when no cause is known.
std::string NotLoadedText(const LoadFailure& failure, int pointCount);

/// "not saved: CAUSE", or "not saved" when no cause is known.
std::string NotSavedText(const SaveFailure& failure);
